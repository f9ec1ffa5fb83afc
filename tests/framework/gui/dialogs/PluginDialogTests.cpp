/*
 * Drives PluginDialog through its whole life on a real X server: shown modally over an owner,
 * scaled with it, moved by clicks on other windows, and closed by its button, by an editor or by
 * the end of the process. Each dialog is opened with showDialog and found again by its title,
 * because the call hands back nothing the tests use. Sizes and centres in server pixels come from
 * xdotool, the rest from the toolkit's own objects. Closing takes effect through the message loop,
 * so the tests pump before they expect a dialog or its content to be gone.
 */
#include "DesktopWindows.h"
#include "GuiTestCore.h"
#include "MessageLoop.h"
#include "SyntheticInput.h"

#include "framework/gui/dialogs/PluginDialog.h"
#include "framework/gui/editor/PluginEditorComponent.h"
#include "framework/gui/looks/SnowWhiteTheme.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace vx;
using namespace vx::test;

namespace
{
PluginDialog* findDialog (const juce::String& title)
{
    return findTopLevelWindow<PluginDialog> (title);
}

// The caller gives the result to showDialog and does not delete it; the dialog deletes its content
// when it goes.
juce::Component* contentOfSize (int w, int h)
{
    auto* content = new juce::Component ("content");
    content->setSize (w, h);
    return content;
}

/** The dialog as the X server shows it: exactly one window of that name. */
juce::Rectangle<int> shownGeometry (const juce::String& title)
{
    juce::StringArray ids;
    // The predicate itself fills ids, so the list checked below is the one from the last poll.
    // Mapping a window takes the server some time, hence the wait of up to three seconds.
    EXPECT_TRUE (pumpUntil ([&] { return ! (ids = desktop::findWindows (title)).isEmpty(); }, 3000));
    EXPECT_EQ (ids.size(), 1);
    return ids.isEmpty() ? juce::Rectangle<int>() : desktop::geometry (ids[0]);
}

::testing::AssertionResult near (juce::Point<int> actual, juce::Point<int> expected, int tolerance = 2)
{
    // A few pixels are allowed because halving odd sizes and scaling both round.
    if (actual.getDistanceFrom (expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toString() << " is not near " << expected.toString();
}
} // namespace

TEST (PluginDialog, ShowsItsContentModallyOverTheParentAndTheCloseButtonAnswersZero)
{
    OwnerWindow parent ({ 200, 150, 800, 600 });
    // A SafePointer turns null when the component is deleted, which is how the end of the test
    // sees that the dialog disposed of its content.
    juce::Component::SafePointer<juce::Component> content (contentOfSize (300, 200));
    // Starts at a value other than the expected answer, so that a callback that never runs cannot
    // pass for 0.
    int result = -1;
    const auto before = juce::Time::currentTimeMillis();
    PluginDialog::showDialog ("Dialog under test", 4, content, 7, &parent.owner,
                              juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }));

    auto* dialog = findDialog ("Dialog under test");
    ASSERT_NE (dialog, nullptr);
    // With false the question is whether the dialog is modal at all, not whether it is the
    // foremost modal component.
    EXPECT_TRUE (dialog->isCurrentlyModal (false));
    EXPECT_EQ (dialog->getContentComponent(), content.getComponent());
    EXPECT_EQ ((int) dialog->getProperties()["vx_modalId"], 7);
    EXPECT_EQ (&dialog->getLookAndFeel(), SnowWhiteTheme::getInstance());
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_FALSE (dialog->isAccessible());
    EXPECT_EQ (dialog->getDesktopScaleFactor(), 1.0f);
    EXPECT_GE (dialog->getShownTime(), before);
    EXPECT_EQ (dialog->getBounds().getWidth(), 300) << "no border around the content";

    const auto shown = shownGeometry ("Dialog under test");
    EXPECT_EQ (shown.getWidth(), 300);
    EXPECT_EQ (shown.getHeight(), 200);
    // The owner's centre: 200 + 800 / 2 = 600 and 150 + 600 / 2 = 450.
    EXPECT_TRUE (near (shown.getCentre(), { 600, 450 }));

    // What the window system does when its close button is pressed.
    dialog->userTriedToCloseWindow();
    EXPECT_TRUE (
        pumpUntil ([&] { return result == 0 && content == nullptr && findDialog ("Dialog under test") == nullptr; }))
        << "the close button answers 0 and deletes dialog and content";
}

TEST (PluginDialog, TakesTheZoomOfAParentInsideAScaledView)
{
    // At zoom 2 the view is 500 × 400 logical pixels and still fills the 1000 × 800 window. The
    // dialog has to find the factor from its parent's place in that view, since showDialog is not
    // told it.
    OwnerWindow parent ({ 100, 100, 1000, 800 }, 2.0f);
    juce::Component::SafePointer<juce::Component> content (contentOfSize (300, 200));
    PluginDialog::showDialog ("Zoomed dialog", 4, content, 1, &parent.owner, nullptr);
    auto* dialog = findDialog ("Zoomed dialog");
    ASSERT_NE (dialog, nullptr);
    EXPECT_FLOAT_EQ (dialog->getDesktopScaleFactor(), 2.0f);

    const auto shown = shownGeometry ("Zoomed dialog");
    // The 300 × 200 content counts in logical pixels and doubles on the screen. The centre stays
    // the owner's: 100 + 500 = 600 and 100 + 400 = 500.
    EXPECT_EQ (shown.getWidth(), 600);
    EXPECT_EQ (shown.getHeight(), 400);
    EXPECT_TRUE (near (shown.getCentre(), { 600, 500 }));

    dialog->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([&] { return content == nullptr; }));
}

TEST (PluginDialog, OnlyALateClickOnAWindowItDoesNotOverlapBringsItThere)
{
    for (const float zoom : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (zoom);
        OwnerWindow parent ({ 0, 0, 400, 300 }, zoom);
        // Far enough from the first window that a dialog centred on either one cannot overlap the
        // other, even at zoom 2, where it is 200 × 120 pixels.
        OwnerWindow other ({ 1000, 600, 400, 300 });
        SyntheticInput onOther (other.window), onParent (parent.window);
        PluginDialog::showDialog ("Wandering dialog", 4, contentOfSize (100, 60), 1, &parent.owner, nullptr);
        auto* dialog = findDialog ("Wandering dialog");
        ASSERT_NE (dialog, nullptr);
        const auto start = dialog->getScreenBounds();
        EXPECT_TRUE (near (start.getCentre(), { 200, 150 }));

        onOther.click ({ 200, 150 });
        pumpFor (20);
        EXPECT_EQ (dialog->getScreenBounds(), start) << "within the first second it only comes to the front";

        // Waits out the first second since the dialog was shown. The same click as before now has
        // to move it, so time is the only difference between the two.
        pumpFor (1050);
        onOther.click ({ 200, 150 });
        pumpFor (20);
        // The centre of the other window: 1000 + 200 = 1200 and 600 + 150 = 750.
        EXPECT_TRUE (near (dialog->getScreenBounds().getCentre(), { 1200, 750 }));
        EXPECT_EQ (dialog->getScreenBounds().getWidth(), start.getWidth()) << "it keeps its size";

        const auto moved = dialog->getScreenBounds();
        // The point lies outside the dialog, which now sits in the middle of this window. What
        // keeps it in place is the overlap of the two windows, not the spot clicked.
        onOther.click ({ 10, 10 });
        pumpFor (20);
        EXPECT_EQ (dialog->getScreenBounds(), moved) << "a click on a window it overlaps leaves it";

        onParent.click ({ 10, 10 });
        pumpFor (20);
        // The dialog goes to the middle of the clicked window and not to the click at (10, 10).
        EXPECT_TRUE (near (dialog->getScreenBounds().getCentre(), { 200, 150 }));

        dialog->exitModalState (0);
        EXPECT_TRUE (pumpUntil ([] { return findDialog ("Wandering dialog") == nullptr; }));
    }
}

TEST (PluginDialog, OpeningOrClosingAnEditorDismissesItWithZero)
{
    OwnerWindow parent ({ 100, 100, 400, 300 });
    GuiTestCore core;
    std::vector<int> results;
    // Both dialogs share one title, so the later wait for findDialog to return null covers the two
    // of them together.
    const auto show = [&]
    {
        PluginDialog::showDialog ("Dismissed dialog", 4, contentOfSize (100, 60), 5, &parent.owner,
                                  juce::ModalCallbackFunction::create ([&results] (int r) { results.push_back (r); }));
    };

    show();
    // Constructing the editor dismisses the first dialog. The second is opened while the editor is
    // up and is dismissed by its destruction, so results gets one 0 from each.
    auto editor = std::make_unique<PluginEditorComponent> (core);
    show();
    editor.reset();
    EXPECT_TRUE (pumpUntil ([] { return findDialog ("Dismissed dialog") == nullptr; }));
    EXPECT_EQ (results, std::vector<int> ({ 0, 0 }));
}

TEST (PluginDialog, ADialogStillOpenWhenTheProgramEndsGoesBeforeTheTheme)
{
    // The process's shutdown deletes the shared theme; a dialog still up then must go before it. The end of a
    // process is seen from outside: the case runs itself again in a child, which leaves a dialog open at its end,
    // and reads what the child's dialog content says as it goes.
    const char* const childVariable = "KEST_TEST_DIALOG_OPEN_AT_EXIT";
    // This branch runs in the child alone; the parent process does not have the variable set and
    // goes on below.
    if (juce::SystemStats::getEnvironmentVariable (childVariable, {}) == "1")
    {
        struct Content : juce::Component
        {
            ~Content() override
            {
                // Asks without creating, because an ordinary getInstance() would bring a deleted
                // theme back and hide the wrong order. The std::endl flushes at once, so the line
                // reaches the pipe however late in the shutdown it is written.
                std::cout << "content goes, the theme "
                          << (SnowWhiteTheme::getInstanceWithoutCreating() != nullptr ? "still there" : "gone")
                          << std::endl;
            }
        };
        OwnerWindow parent ({ 100, 100, 400, 300 });
        PluginDialog::showDialog ("Open at exit", 4, contentOfSize (100, 60), 5, &parent.owner, nullptr);
        ASSERT_NE (findDialog ("Open at exit"), nullptr);
        // Nothing pumps messages after this, so the process ends with one dialog cancelled but
        // perhaps not yet cleared away and a second one fully open. Only the second has a Content,
        // so one line is expected.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        auto* content = new Content();
        content->setSize (100, 60);
        PluginDialog::showDialog ("Open at exit", 4, content, 5, &parent.owner, nullptr);
        ASSERT_NE (findDialog ("Open at exit"), nullptr);
        // Leaving here destroys the owner window while the dialog is still open.
        return;
    }

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::ChildProcess child;
    // Going through env sets the variable for the child and leaves this process's environment
    // alone. The filter keeps the child to this one case.
    ASSERT_TRUE (child.start (juce::StringArray { "/usr/bin/env", juce::String (childVariable) + "=1", self,
                                                  "--gtest_filter=PluginDialog.ADialogStillOpenWhenTheProgramEnds*" }));
    // Reading to the end comes before waiting: a child whose output filled the pipe would block
    // and never finish.
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000)) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    // A filter that matches nothing also ends with exit code 0, so the count shows that the case
    // really ran in the child.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    int goneBeforeTheTheme = 0;
    // Compares whole lines and counts them, so that content deleted twice or not at all fails as
    // well.
    for (const auto& line : juce::StringArray::fromLines (output))
        goneBeforeTheTheme += line == "content goes, the theme still there" ? 1 : 0;
    EXPECT_EQ (goneBeforeTheTheme, 1) << "the dialog left open went, before the theme: " << output;
    EXPECT_FALSE (output.contains ("content goes, the theme gone")) << output;
    EXPECT_FALSE (output.contains ("Leaked objects detected")) << output;
    EXPECT_FALSE (output.contains ("JUCE Assertion failure")) << output;
}
