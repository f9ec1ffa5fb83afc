#include "AppScenario.h"
#include "ManagedDesktop.h"

#include "product/editor/toolbar/ToolbarLayout.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace vx::test;

namespace
{
// The product's menus: a 2-pixel border around items 24 pixels high (the 18-pixel menu font).
constexpr int menuBorder = 2, menuItemHeight = 24;

/** Where the toolbar's buttons are in the window's client area at 100 %. */
ToolbarLayout toolbarLayout()
{
    ToolbarLayout::Settings settings;
    settings.presetsMenuWidth = 260;
    return ToolbarLayout::compute (680, 40, settings);
}

bool isLitPowerSwitch (juce::Colour c)
{
    return c.getRed() > 180 && c.getRed() > c.getBlue() + 80;
}

/** The names of the first bank's presets as sqlite3 reads them from the user database. */
juce::StringArray firstBankNames (const AppRun& app)
{
    const auto database = app.getUserFolder().getChildFile ("presets.db").getFullPathName();
    return juce::StringArray::fromLines (runCommand ({ "sqlite3", "-readonly", database,
                                                       "SELECT p.name FROM presets p JOIN banks b USING (bankid) "
                                                       "WHERE b.bankindex = 0 ORDER BY p.presetindex" })
                                             .trim());
}

/** Answers the window of that title as a user does: waits for it to show and for the window manager to make it the
    active window, types the text into whatever has the focus, presses Return, and waits for the window to go. */
::testing::AssertionResult answer (const ManagedDesktop& desktop, const juce::String& title, const juce::String& text)
{
    const auto window = desktop.waitForWindow (title);
    if (window.isEmpty())
        return ::testing::AssertionFailure() << "\"" << title << "\" does not show";
    if (! desktop.waitUntilActive (window))
        return ::testing::AssertionFailure() << "\"" << title << "\" is never made active";
    desktop.type (text);
    desktop.key ("Return");
    if (! desktop.waitUntilGone (title))
        return ::testing::AssertionFailure() << "\"" << title << "\" stays after Return";
    return ::testing::AssertionSuccess();
}

/** The accent's orange, in which a menu draws the item under the pointer. */
bool isAccent (juce::Colour c)
{
    return c.getRed() > 180 && c.getRed() > c.getBlue() + 80;
}

/** The middle of a menu's item at index counted from the top, or from the bottom when negative. */
juce::Point<int> menuItem (const ManagedDesktop& desktop, const juce::String& menu, int index)
{
    const int height = desktop.clientArea (menu).getHeight();
    const int top = index >= 0 ? menuBorder + index * menuItemHeight : height - menuBorder + index * menuItemHeight;
    return { 40, top + menuItemHeight / 2 };
}

/** Points at the menu's item and, once the menu draws it highlighted, clicks it. A menu takes no click in its first
    quarter of a second, which nothing on the screen tells: while the menu stays open, the user clicks again. */
::testing::AssertionResult chooseMenuItem (const ManagedDesktop& desktop, const juce::String& menu, int index)
{
    const auto item = menuItem (desktop, menu, index);
    desktop.pointAt (menu, item);
    if (! desktop.waitForPixel (menu, { 4, item.y }, isAccent, 10000))
        return ::testing::AssertionFailure() << "the item at " << index << " is never highlighted";
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        desktop.click (menu, item);
        if (desktop.waitUntilHidden (menu, 1000))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the menu stays open";
}

/** Clicks a toolbar button and waits for the menu it opens; the menu window, empty when none showed. */
juce::String openMenu (const ManagedDesktop& desktop, const juce::String& window, juce::Point<int> button)
{
    desktop.click (window, button);
    return desktop.waitForWindow ("menu", 10000);
}
} // namespace

TEST (ManagedPrompts, UnderAWindowManagerTypedNamesAndPathsGoWhereTheUserTypesThem)
{
    ManagedDesktop desktop;
    ASSERT_TRUE (desktop.isReady());
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    const auto exported = app.root.getChildFile ("exports/Exported Lift.vrp");
    ASSERT_TRUE (exported.getParentDirectory().createDirectory());

    auto program = desktop.startProgram (app, server);
    const auto window = desktop.waitForWindow ("Kest Arvel");
    ASSERT_TRUE (window.isNotEmpty());
    ASSERT_TRUE (desktop.waitUntilActive (window));
    ASSERT_TRUE (desktop.waitForPixel (window, { 20, 20 }, isLitPowerSwitch)) << "the editor is drawn";
    const auto toolbar = toolbarLayout();

    // SAVE AS proposes a name; typing replaces it.
    desktop.click (window, toolbar.saveAs.getCentre());
    ASSERT_TRUE (answer (desktop, "New preset", "My Lift"));
    EXPECT_TRUE (eventually ([&] { return firstBankNames (app).contains ("My Lift"); }, 10000))
        << firstBankNames (app).joinIntoString (" / ");

    // "Rename", the presets menu's first item, proposes the preset's name; typing replaces it.
    const auto presetsMenu = openMenu (desktop, window, toolbar.presets.getCentre());
    ASSERT_TRUE (presetsMenu.isNotEmpty());
    ASSERT_TRUE (chooseMenuItem (desktop, presetsMenu, 0));
    ASSERT_TRUE (answer (desktop, "Rename preset", "Lifted"));
    EXPECT_TRUE (eventually (
        [&]
        {
            const auto names = firstBankNames (app);
            return names.contains ("Lifted") && ! names.contains ("My Lift");
        },
        10000))
        << firstBankNames (app).joinIntoString (" / ");

    // "Export..." (second from the bottom of the burger menu) opens its sub-menu under the pointer; its first item,
    // "Current state", asks for a file: a full path typed into the chooser's name field.
    const auto burgerMenu = openMenu (desktop, window, toolbar.burger.getCentre());
    ASSERT_TRUE (burgerMenu.isNotEmpty());
    desktop.pointAt (burgerMenu, menuItem (desktop, burgerMenu, -2));
    const auto exportMenu = desktop.waitForWindow ("menu", 10000, { burgerMenu });
    ASSERT_TRUE (exportMenu.isNotEmpty());
    ASSERT_TRUE (chooseMenuItem (desktop, exportMenu, 0));
    ASSERT_TRUE (answer (desktop, "Choose destination file", exported.getFullPathName()));
    ASSERT_TRUE (eventually ([&] { return exported.existsAsFile(); }, 10000));

    // "Import preset(s)", the burger menu's last item: the same file's full path typed into the chooser.
    const auto burgerAgain = openMenu (desktop, window, toolbar.burger.getCentre());
    ASSERT_TRUE (burgerAgain.isNotEmpty());
    ASSERT_TRUE (chooseMenuItem (desktop, burgerAgain, -1));
    ASSERT_TRUE (answer (desktop, "Choose preset files to import", exported.getFullPathName()));
    EXPECT_TRUE (eventually ([&] { return firstBankNames (app).contains ("Exported Lift"); }, 10000))
        << firstBankNames (app).joinIntoString (" / ");

    program->signal (SIGINT);
    EXPECT_EQ (program->waitForExit (quitTimeoutMs), 0);
}
