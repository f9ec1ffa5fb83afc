/*
 * Checks one look-and-feel class by painting its tooltips, button icons, alerts and document
 * windows and reading back pixels and bounds. Most cases share a fixture that loads the staged
 * repository and builds the look from it. Tables pair each input with its expected layout, and
 * small hue tests tell the painted parts apart without knowing exact colours. The last case leaves
 * the fixture aside and gets its look from the product's factory instead.
 */
#include "Painting.h"
#include "ProductSession.h"
#include "WindowManagerAtoms.h"

#include "framework/gui/widgets/DrawableButton.h"
#include "product/core/resources/Resources.h"
#include "product/editor/looks/AppLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
class AppLook : public ::testing::Test
{
protected:
    // Must be declared before the look, which is built from its raw pointer: members are made in
    // this order and destroyed in reverse, so the repository outlives the look.
    std::unique_ptr<vx::StuffRepository> repository = vx::test::loadStagedRepository();
    AppLookAndFeel lookAndFeel { repository.get() };
};

// Glyph edges blend into the grey background, so colours are told apart by their hue, not their exact value.
bool isOrange (juce::Colour c)
{
    // Blending with grey shrinks both differences by the same factor, so their ratio survives.
    // Orange (255, 128, 0) has chroma 255 and green 128, inside 76 to 178. Mixed half with grey
    // 245 it is about (250, 186, 122), giving 128 and 64, still inside 38 to 89.
    const int chroma = c.getRed() - c.getBlue(), green = c.getGreen() - c.getBlue();
    return chroma > 100 && green > chroma * 3 / 10 && green < chroma * 7 / 10;
}

bool isRed (juce::Colour c)
{
    // Red needs green below a fifth of the chroma and orange above three tenths, so no pixel
    // counts as both.
    const int chroma = c.getRed() - c.getBlue(), green = c.getGreen() - c.getBlue();
    return chroma > 100 && green < chroma / 5;
}

bool isDark (juce::Colour c)
{
    // Brightness is the largest channel, so dark means no channel above 89. Orange and red need a
    // red channel above 100, which keeps the three tests apart.
    return c.getBrightness() < 0.35f;
}
} // namespace

TEST_F (AppLook, TooltipsSplitIntoTitleTextAndExtraLineEachInItsColour)
{
    struct Case
    {
        const char* tip;
        const char* title;
        const char* text;
        const char* extra;
    };
    // A title needs a star as the very first character and a second one to close it; otherwise the
    // stars stay in the text, as does a leading space. The first bar alone splits off the extra
    // line, so "left | right | more" keeps its second bar in the extra part. The parts around a
    // title or bar are trimmed.
    const Case cases[] = {
        { "*Title* text|note", "Title", "text", "note" },
        { "*Title text", "", "*Title text", "" },
        { "plain words", "", "plain words", "" },
        { " *Title* text", "", " *Title* text", "" },
        { "*  Spaced  *  body  |  extra  ", "Spaced", "body", "extra" },
        { "left | right | more", "", "left", "right | more" },
        { "*Only*", "Only", "", "" },
    };

    for (const auto& c : cases)
    {
        const auto parts = AppLookAndFeel::parseTooltip (c.tip);
        EXPECT_EQ (parts.title, c.title) << c.tip;
        EXPECT_EQ (parts.text, c.text) << c.tip;
        EXPECT_EQ (parts.extra, c.extra) << c.tip;

        // The given point lies well inside the 1000 x 1000 area, so the tip is expected to start
        // exactly there.
        const auto bounds = lookAndFeel.getTooltipBounds (c.tip, { 40, 30 }, { 0, 0, 1000, 1000 });
        EXPECT_EQ (bounds.getPosition(), juce::Point<int> (40, 30)) << c.tip;
        ASSERT_GT (bounds.getWidth(), 16) << c.tip;
        ASSERT_GT (bounds.getHeight(), 16) << c.tip;

        const auto image = vx::test::paintInto (
            bounds.getWidth(), bounds.getHeight(),
            [&] (juce::Graphics& g) { lookAndFeel.drawTooltip (g, c.tip, bounds.getWidth(), bounds.getHeight()); });
        // Each colour must appear exactly when its part has words, so a missing part and a part
        // drawn in the wrong colour both fail.
        EXPECT_EQ (vx::test::countPixels (image, isOrange) > 0, juce::String (c.title).isNotEmpty()) << c.tip;
        EXPECT_EQ (vx::test::countPixels (image, isRed) > 0, juce::String (c.extra).isNotEmpty()) << c.tip;
        EXPECT_EQ (vx::test::countPixels (image, isDark) > 0, juce::String (c.text).isNotEmpty()) << c.tip;
        EXPECT_EQ (vx::test::argbAt (image, 0, 0), juce::Colour::greyLevel (0.96f).getARGB()) << c.tip;
    }

    // The two tips differ only in the extra part, so any gain in height comes from it. Only the
    // sizes matter here, hence the empty position and area.
    const auto one = lookAndFeel.getTooltipBounds ("*Title* text", {}, {});
    const auto two = lookAndFeel.getTooltipBounds ("*Title* text|note", {}, {});
    EXPECT_GT (two.getHeight(), one.getHeight()) << "the extra line goes below";
    EXPECT_LE (lookAndFeel.getTooltipBounds (juce::String::repeatedString ("word ", 200), {}, {}).getWidth(), 300 + 16)
        << "long tips wrap at 300 pixels";
}

TEST_F (AppLook, ButtonsPlaceTheIconTheirPropertiesName)
{
    // The tick drawings are 16 x 16; the "on" one alone has orange in it.
    const juce::String off = "/vector/icons/buttons/tick-off", on = "/vector/icons/buttons/tick-on";
    struct Case
    {
        const char* what;
        juce::NamedValueSet properties;
        bool toggledOn;
        // The box around everything painted, in the 50 x 30 area; empty when nothing may be drawn.
        juce::Rectangle<int> ink;
        bool orange;
    };
    auto props = [&] (std::initializer_list<std::pair<const char*, juce::var>> values)
    {
        juce::NamedValueSet set;
        for (const auto& [name, value] : values)
            set.set (name, value);
        return set;
    };
    // Without a position an icon is centred: (50 - 16) / 2 = 17 and (30 - 16) / 2 = 7. A negative
    // position counts back from the far edge: x -4 with width 10 gives 50 - 10 - 4 = 36, and y -1
    // gives 30 - 16 - 1 = 13. A negative size is taken off the area: width -30 gives 20 and height
    // -10 gives 20, centred at (15, 5).
    const Case cases[] = {
        { "centred at its own size", props ({ { "drawableIcon", off } }), false, { 17, 7, 16, 16 }, false },
        { "the on drawing while on",
          props ({ { "drawableIcon", off }, { "drawableIconOn", on } }),
          true,
          { 17, 7, 16, 16 },
          true },
        { "the off drawing while off",
          props ({ { "drawableIcon", off }, { "drawableIconOn", on } }),
          false,
          { 17, 7, 16, 16 },
          false },
        { "no on drawing: the same in both states",
          props ({ { "drawableIcon", off } }),
          true,
          { 17, 7, 16, 16 },
          false },
        { "from the right edge",
          props ({ { "drawableIcon", off }, { "xIcon", -4 }, { "wIcon", 10 }, { "hIcon", 10 } }),
          false,
          { 36, 10, 10, 10 },
          false },
        { "at a position",
          props ({ { "drawableIcon", off }, { "xIcon", 3 }, { "yIcon", 2 } }),
          false,
          { 3, 2, 16, 16 },
          false },
        { "sizes taken from the area",
          props ({ { "drawableIcon", on }, { "wIcon", -30 }, { "hIcon", -10 } }),
          false,
          { 15, 5, 20, 20 },
          true },
        { "from the bottom edge",
          props ({ { "drawableIcon", off }, { "yIcon", -1 } }),
          false,
          { 17, 13, 16, 16 },
          false },
        { "nothing named", props ({}), false, {}, false },
        { "a missing drawing", props ({ { "drawableIcon", "/vector/icons/none" } }), false, {}, false },
    };

    for (const auto& c : cases)
    {
        // The button only carries the properties and the toggle state; the icon is drawn by a
        // direct call, so no button background gets into the ink.
        juce::TextButton button;
        button.setSize (50, 30);
        button.getProperties() = c.properties;
        button.setToggleState (c.toggledOn, juce::dontSendNotification);

        const auto image = vx::test::paintInto (50, 30,
                                                [&] (juce::Graphics& g) {
                                                    lookAndFeel.drawIcon (g, button, { 0.0f, 0.0f, 50.0f, 30.0f });
                                                });
        EXPECT_EQ (vx::test::inkBounds (image), c.ink) << c.what;
        EXPECT_EQ (vx::test::countPixels (image, isOrange) > 0, c.orange) << c.what;
    }
}

TEST_F (AppLook, AlertsAreDrawnByItWithTheirButtonsInHoles)
{
    vx::test::announceWindowManagerAtoms();
    // The caller owns the returned window. It is destroyed before the fixture's look, which it
    // uses.
    std::unique_ptr<juce::AlertWindow> alert (lookAndFeel.createAlertWindow (
        "Title", "Message", "One", "Two", "Three", juce::MessageBoxIconType::NoIcon, 3, nullptr));
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (&alert->getLookAndFeel(), &lookAndFeel);
    int buttons = 0;
    for (auto* child : alert->getChildren())
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
        {
            ++buttons;
            EXPECT_TRUE (AppLookAndFeel::isDrawnWithHole (*child)) << child->getName();
        }
    EXPECT_EQ (buttons, 3);
    EXPECT_FALSE (AppLookAndFeel::isDrawnWithHole (*alert));
}

TEST_F (AppLook, DocumentWindowsGetOnlyTheCloseDrawingCentredAtTheTitleBarsEnd)
{
    // All three buttons are asked for, so the missing minimise and maximise buttons are the look's
    // doing.
    juce::DocumentWindow window ("Window", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    window.setLookAndFeel (&lookAndFeel);
    window.setTitleBarHeight (26);
    window.setSize (300, 200);

    EXPECT_EQ (window.getMinimiseButton(), nullptr);
    EXPECT_EQ (window.getMaximiseButton(), nullptr);
    auto* close = dynamic_cast<vx::DrawableButton*> (window.getCloseButton());
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getName(), "closeButton");
    // The close drawings are 14 x 14; the title bar is (1, 1, 298, 26) inside the 1-pixel border.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (1 + 298 - 6 - 14, 1 + 6, 14, 14));
    EXPECT_EQ (close->getImageBounds(), close->getLocalBounds().reduced (close->getEdgeIndent()).toFloat());
    // An indent of 10 on both sides of 14 pixels would leave -6, so the size has to stop at zero
    // while the position still follows the indent.
    close->setEdgeIndent (10);
    EXPECT_TRUE (close->getImageBounds().isEmpty()) << "never below an empty size";
    EXPECT_EQ (close->getImageBounds().getPosition(), juce::Point<float> (10.0f, 10.0f));

    // This call makes the title bar buttons anew, so the earlier close pointer must not be used
    // after it and the button is fetched again.
    window.setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, true);
    EXPECT_EQ (window.getCloseButton()->getPosition(), juce::Point<int> (1 + 6, 1 + 6)) << "or at its start";
    window.setLookAndFeel (nullptr);
}

TEST (AppLookInstances, TheProductsResourcesMakeOneForTheirRepository)
{
    const auto factory = Resources::getInterfaceFactory();
    ASSERT_NE (factory, nullptr);
    // Declared before the look made from it, so that it is destroyed after it.
    auto repository = vx::test::loadStagedRepository();
    auto made = factory (*repository);
    EXPECT_NE (dynamic_cast<AppLookAndFeel*> (made.get()), nullptr);

    vx::test::ProductSession session;
    EXPECT_NE (session.core, nullptr) << "a start with it in the repository";
}
