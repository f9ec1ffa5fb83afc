/*
 * Checks the product's look and feel classes by drawing real JUCE components off screen and
 * reading back pixels, or the fonts used for each glyph. Most tests share a fixture that loads a
 * resource repository, and each builds its own look and feel from a raw pointer to it. The look
 * and feel therefore has to go before the repository, and components are detached from it or
 * destroyed first. The last test instead opens a product session and checks the shared instances.
 */
#include "Painting.h"
#include "ProductSession.h"
#include "WindowManagerAtoms.h"

#include "product/editor/looks/KestAlertWindowLookAndFeel.h"
#include "product/editor/looks/KestButtonLookAndFeel.h"
#include "product/editor/looks/KestCheckBoxLookAndFeel.h"
#include "product/editor/looks/KestColours.h"
#include "product/editor/looks/KestComboBoxLookAndFeel.h"
#include "product/editor/looks/KestDocumentWindowLookAndFeel.h"
#include "product/editor/looks/KestPopupMenuLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Members are destroyed after the test body's locals, so the repository outlives every look and
// feel a test makes from it.
class KestLooks : public ::testing::Test
{
protected:
    std::unique_ptr<vx::StuffRepository> repository = vx::test::loadStagedRepository();
    // Declared after the repository because its initialiser reads it. It can be null when the
    // typeface is not found, so tests that compare with it assert it first.
    juce::Typeface::Ptr regular = repository->getTypeface ("Myriad Pro Regular");
};

// A bar across the middle of the design square, thick enough to read its colour at the button's centre.
juce::Path bar()
{
    // The path has no area of its own. Stroked at width 20, it covers y from 20 to 40 of the
    // 60-unit square, which leaves the button's corners free to show the fill.
    juce::Path p;
    p.startNewSubPath (0.0f, 30.0f);
    p.lineTo (60.0f, 30.0f);
    return p;
}
} // namespace

// The pop-up menu and the combo box must give the same sizes, so both run through one table.
TEST_F (KestLooks, IdealPopupItemSizesFollowTheMenuFont)
{
    ASSERT_NE (regular, nullptr);
    KestPopupMenuLookAndFeel menu (repository.get());
    KestComboBoxLookAndFeel combo (repository.get());
    const auto font = menu.getPopupMenuFont();
    EXPECT_EQ (font.getTypefacePtr().get(), regular.get());
    EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
    // Measured with the menu's own font, so the expected widths follow the typeface instead of
    // repeating its metrics.
    const int saveWidth = font.getStringWidth ("Save");

    struct Case
    {
        const char* text;
        bool separator;
        int standardHeight, width, height;
    };
    // A separator is 30 wide and takes the standard height, or 10 when that is 0. A text item is
    // at least 24 high: a standard height of 12 still gives 24, while 30 gives 30. Its width is
    // the text plus an allowance that grows with the row, 30 at height 24 and 37 at height 30,
    // plus 11. Empty text still gets 30 + 11 = 41.
    const Case cases[] = {
        { "", true, 0, 30, 10 },
        { "", true, 22, 30, 22 },
        { "Save", false, 0, saveWidth + 30 + 11, 24 },
        { "Save", false, 12, saveWidth + 30 + 11, 24 },
        { "Save", false, 30, saveWidth + 37 + 11, 30 },
        { "", false, 0, 30 + 11, 24 },
    };
    // The casts give the list one element type, and the calls then go through the base class as
    // JUCE's menus make them.
    for (juce::LookAndFeel* lookAndFeel : { (juce::LookAndFeel*) &menu, (juce::LookAndFeel*) &combo })
        for (const auto& c : cases)
        {
            // Negative starting values make an output that was never written fail the comparison.
            int width = -1, height = -1;
            lookAndFeel->getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);
            EXPECT_EQ (width, c.width) << c.text << " " << c.separator << " " << c.standardHeight;
            EXPECT_EQ (height, c.height) << c.text << " " << c.separator << " " << c.standardHeight;
        }
}

// The accent fill means "on": a toggling button shows it when toggled on, a plain one only while
// pressed. Mouse over changes nothing, and disabled overrides both.
TEST_F (KestLooks, ButtonFillsAndIconsFollowTheOnStateNotTheMouseOver)
{
    using State = juce::Button::ButtonState;
    struct Case
    {
        const char* what;
        bool clickingToggles, toggledOn, enabled, withIcon;
        State state;
        juce::Colour fill, ink;
    };
    const auto& fill = KestColours::buttonFill;
    const auto& accent = KestColours::accent;
    // The pairs that are easy to confuse are here on purpose: a plain button with its toggle state
    // set stays unlit, and so does a toggling button that is pressed but off. Without an icon, the
    // ink expected at the centre is simply the fill.
    const Case cases[] = {
        { "plain, off", false, false, true, true, State::buttonNormal, fill, KestColours::text },
        { "plain, mouse over", false, false, true, true, State::buttonOver, fill, KestColours::text },
        { "plain, pressed", false, false, true, true, State::buttonDown, accent, KestColours::textOn },
        { "plain, toggle state only", false, true, true, true, State::buttonNormal, fill, KestColours::text },
        { "toggling, on", true, true, true, true, State::buttonNormal, accent, KestColours::textOn },
        { "toggling, on, mouse over", true, true, true, true, State::buttonOver, accent, KestColours::textOn },
        { "toggling, off, pressed", true, false, true, true, State::buttonDown, fill, KestColours::text },
        { "toggling, on, disabled", true, true, false, true, State::buttonNormal, KestColours::disabledFill,
          KestColours::disabledText },
        { "plain, pressed, disabled", false, false, false, true, State::buttonDown, KestColours::disabledFill,
          KestColours::disabledText },
        { "no icon", false, false, true, false, State::buttonNormal, fill, fill },
        { "no icon, pressed", false, false, true, false, State::buttonDown, accent, accent },
    };

    for (const auto& c : cases)
    {
        // Made anew for each case, since an icon set for one case would otherwise still be there
        // in the "no icon" ones.
        KestButtonLookAndFeel lookAndFeel (repository.get());
        if (c.withIcon)
            lookAndFeel.setIcon (bar(), juce::PathStrokeType (20.0f), { 0.0f, 0.0f, 60.0f, 60.0f },
                                 juce::RectanglePlacement::centred);
        juce::TextButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (40, 30);
        button.setClickingTogglesState (c.clickingToggles);
        button.setToggleState (c.toggledOn, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        // Must come after setEnabled: JUCE recomputes the button state when enablement changes,
        // which would drop a forced "pressed" and leave the disabled cases testing the normal
        // state.
        button.setState (c.state);

        const auto image = vx::test::snapshot (button);
        // (2, 2) lies in the corner, clear of the bar, and (20, 15) is the centre of the 40 by 30
        // button, where the bar passes.
        EXPECT_EQ (vx::test::argbAt (image, 2, 2), c.fill.getARGB()) << c.what;
        EXPECT_EQ (vx::test::argbAt (image, 20, 15), c.ink.getARGB()) << c.what;
        // Detached while both objects exist, so that the button never refers to a look and feel
        // that is gone.
        button.setLookAndFeel (nullptr);
    }

    // With an empty source area there is nothing to scale the icon from, so it must be left out
    // and the centre must show the plain fill.
    KestButtonLookAndFeel emptyArea (repository.get());
    emptyArea.setIcon (bar(), juce::PathStrokeType (20.0f), {}, juce::RectanglePlacement::centred);
    juce::TextButton button;
    button.setLookAndFeel (&emptyArea);
    button.setSize (40, 30);
    EXPECT_EQ (vx::test::argbAt (vx::test::snapshot (button), 20, 15), fill.getARGB()) << "an empty icon area";
    button.setLookAndFeel (nullptr);
}

// The ratio sets the ascent, not the font height. At height 30 and ratio 0.5 the ascent must be
// 15, so a typeface whose ascent is 0.75 of its height would need a font height of 20.
TEST_F (KestLooks, TextHeightGivesTheAscentItsShareOfTheButton)
{
    ASSERT_NE (regular, nullptr);
    struct Case
    {
        int height;
        float ratio;
        bool withTypeface;
    };
    const Case cases[] = {
        { 30, 0.5f, true }, { 30, 2.0f / 3.0f, true }, { 20, 7.0f / 12.0f, true },
        { 40, 0.5f, true }, { 30, 0.5f, false },
    };

    for (const auto& c : cases)
    {
        // A null repository stands for a missing typeface. The wanted ascent is then used directly
        // as the font height, 15 for the last case.
        KestAlertWindowLookAndFeel lookAndFeel (c.withTypeface ? repository.get() : nullptr);
        lookAndFeel.setTextHeightRatio (c.ratio);
        juce::TextButton button ("save", {});
        // The text differs from the component's name, so what is drawn must come from the button
        // text.
        button.setButtonText ("SAVE");
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (80, c.height);

        juce::Image image (juce::Image::ARGB, 80, c.height, true);
        vx::test::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            button.paintEntireComponent (g, false);
        }
        button.setLookAndFeel (nullptr);

        const auto wantedAscent = (float) c.height * c.ratio;
        // The recorder holds one font per glyph drawn, so four entries mean that no letter of SAVE
        // was dropped or replaced by an ellipsis. It also makes sure the loop below has something
        // to check.
        ASSERT_EQ (recorder.fonts.size(), 4u) << "SAVE drawn whole at height " << c.height;
        for (const auto& font : recorder.fonts)
        {
            if (c.withTypeface)
            {
                EXPECT_EQ (font.getTypefacePtr().get(), regular.get());
                EXPECT_NEAR (font.getHeight(), wantedAscent / regular->getAscent(), 1.0e-4f);
                EXPECT_NEAR (font.getAscent(), wantedAscent, 1.0e-3f);
            }
            else
            {
                EXPECT_NEAR (font.getHeight(), wantedAscent, 1.0e-4f) << "a missing typeface keeps the height";
            }
        }
    }
}

TEST_F (KestLooks, TickedMenuItemsShowADotAndDisabledOnesHalfTheirInk)
{
    KestPopupMenuLookAndFeel lookAndFeel (repository.get());
    // Draws one item that is neither highlighted nor a submenu, with no text or shortcut, so the
    // only ink on the background is the tick mark.
    auto item = [&] (bool active, bool ticked)
    {
        return vx::test::paintInto (200, 24,
                                    [&] (juce::Graphics& g)
                                    {
                                        g.fillAll (KestColours::background);
                                        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, false,
                                                                       ticked, false, {}, {}, nullptr, nullptr);
                                    });
    };

    // The icon column of a 24-pixel item is (4, 4, 22, 16): a dot of diameter 9.6 at its centre (15, 12).
    const auto ticked = item (true, true);
    // The dot's radius is 4.8, so it spans x from 10.2 to 19.8 and y from 7.2 to 16.8. The next
    // two points, (15, 6) and (6, 12), are inside the icon column but just outside the dot, where
    // a wider mark would leave ink.
    EXPECT_EQ (vx::test::argbAt (ticked, 15, 12), KestColours::text.getARGB());
    EXPECT_EQ (vx::test::argbAt (ticked, 15, 6), KestColours::background.getARGB()) << "a dot, not a check mark";
    EXPECT_EQ (vx::test::argbAt (ticked, 6, 12), KestColours::background.getARGB());

    const auto disabled = item (false, true).getPixelAt (15, 12);
    const auto half = KestColours::background.interpolatedWith (KestColours::text, 0.5f);
    // Blending rounds each channel, hence the tolerance of 2.
    EXPECT_NEAR (disabled.getRed(), half.getRed(), 2);
    EXPECT_NEAR (disabled.getGreen(), half.getGreen(), 2);

    EXPECT_EQ (vx::test::argbAt (item (true, false), 15, 12), KestColours::background.getARGB());
}

TEST_F (KestLooks, ThePreferencesWindowHasOnlyASquareCloseButtonInItsTitleBar)
{
    KestDocumentWindowLookAndFeel lookAndFeel (repository.get());
    {
        juce::DocumentWindow window ("Preferences", KestColours::background, juce::DocumentWindow::closeButton, false);
        window.setLookAndFeel (&lookAndFeel);
        // The close button follows from this height: 26 less a 2-pixel margin above and below
        // gives a 22-pixel square. The bar is 400 - 2 = 398 wide, so the button's left edge is at
        // 1 + 398 - 2 - 22 = 375.
        window.setTitleBarHeight (26);
        window.setSize (400, 300);

        // Fetched only after the look and feel is set, because JUCE then recreates the title bar
        // buttons and an earlier pointer would dangle.
        auto* close = window.getCloseButton();
        ASSERT_NE (close, nullptr);
        EXPECT_EQ (close->getName(), "closeButton");
        // A JUCE button takes its name as its text by default, so the text has to be cleared or
        // "closeButton" would be drawn over the cross.
        EXPECT_EQ (close->getButtonText(), "");
        {
            juce::Image image (juce::Image::ARGB, close->getWidth(), close->getHeight(), true);
            vx::test::GlyphRecorder recorder (image);
            juce::Graphics g (recorder);
            close->paintEntireComponent (g, true);
            EXPECT_TRUE (recorder.fonts.empty()) << "the cross alone, no text under it";
        }
        EXPECT_EQ (window.getMinimiseButton(), nullptr);
        EXPECT_EQ (window.getMaximiseButton(), nullptr);

        // The title bar is (1, 1, 398, 26) inside the window's 1-pixel border.
        EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (1 + 398 - 2 - 22, 1 + 2, 22, 22));

        // The window is never shown, so it is not the active one and its title bar has the
        // inactive colour. That colour begins inside a margin: x = 2 still shows the background, x
        // = 5 the bar.
        const auto image = vx::test::snapshot (window);
        EXPECT_EQ (vx::test::argbAt (image, 0, 100), KestColours::buttonFill.getARGB()) << "the border";
        EXPECT_EQ (vx::test::argbAt (image, 1 + 4, 1 + 13), KestColours::disabledFill.getARGB())
            << "an inactive title bar";
        EXPECT_EQ (vx::test::argbAt (image, 1 + 1, 1 + 13), KestColours::background.getARGB())
            << "the title bar's margin";
        EXPECT_EQ (vx::test::argbAt (image, 200, 200), KestColours::background.getARGB());
        window.setLookAndFeel (nullptr);
    }
}

TEST_F (KestLooks, ACheckBoxFillsItsSquareAndTicksItWhenOn)
{
    KestCheckBoxLookAndFeel lookAndFeel (repository.get());
    juce::ToggleButton toggle ("Show scribbles");
    toggle.setLookAndFeel (&lookAndFeel);
    toggle.setSize (340, 20);

    // A 19-pixel square at (0, 0); the tick is centred in its inner 15-pixel square.
    const auto off = vx::test::snapshot (toggle);
    // The square covers x from 0 to 18, so x = 19 is the first column after it and must stay
    // transparent.
    EXPECT_EQ (vx::test::argbAt (off, 1, 1), KestColours::buttonFill.getARGB());
    EXPECT_EQ (vx::test::argbAt (off, 9, 13), KestColours::buttonFill.getARGB());
    EXPECT_EQ (off.getPixelAt (19, 10).getAlpha(), 0) << "the gap after the square";

    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = vx::test::snapshot (toggle);
    EXPECT_EQ (vx::test::argbAt (on, 1, 1), KestColours::buttonFill.getARGB());
    // Clipped to the square so that the label's pixels cannot count. Only exact matches count, so
    // the blended pixels along the tick's edges are left out and the threshold stays low.
    EXPECT_GT (vx::test::countPixels (on.getClippedImage ({ 0, 0, 19, 19 }),
                                      [] (juce::Colour c) { return c == KestColours::text; }),
               10);
    toggle.setLookAndFeel (nullptr);
}

TEST_F (KestLooks, AProductAlertIsDrawnByItsLookAndFeelAndShowsNoIcon)
{
    // Comes before the alert is made, because a JUCE AlertWindow goes onto the desktop in its own
    // constructor.
    vx::test::announceWindowManagerAtoms();
    KestAlertWindowLookAndFeel lookAndFeel (repository.get());
    // The caller owns the returned window. It is declared after the look and feel, so it is
    // destroyed first.
    std::unique_ptr<juce::AlertWindow> alert (lookAndFeel.createAlertWindow (
        "Save preset", "Overwrite it?", "Yes", "No", {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
    ASSERT_NE (alert, nullptr);
    // The alert must carry this look and feel itself, otherwise it would be painted with JUCE's
    // default one.
    EXPECT_EQ (&alert->getLookAndFeel(), &lookAndFeel);
    ASSERT_EQ (alert->getNumButtons(), 2);

    const auto image = vx::test::snapshot (*alert);
    // The toolkit's question icon is blue; everything of the product's alert is grey.
    EXPECT_EQ (vx::test::countPixels (image, [] (juce::Colour c) { return c.getSaturation() > 0.2f; }), 0) << "no icon";
    EXPECT_EQ (vx::test::argbAt (image, 1, 1), KestColours::background.getARGB());
    EXPECT_GT (vx::test::countPixels (image, [] (juce::Colour c) { return c == KestColours::buttonFill; }), 100)
        << "its buttons are the product's";
}

// The long first label shows whether a button's width follows its text, and the short second one
// that both still fit inside the alert.
TEST_F (KestLooks, AnAlertsButtonsAreWideEnoughForTheirWholeText)
{
    vx::test::announceWindowManagerAtoms();
    KestAlertWindowLookAndFeel lookAndFeel (repository.get());
    std::unique_ptr<juce::AlertWindow> alert (lookAndFeel.createAlertWindow (
        "Export all presets", "Pending changes must be saved. Proceed?", "Yes, save then export", "Cancel", {},
        juce::MessageBoxIconType::NoIcon, 2, nullptr));
    ASSERT_NE (alert, nullptr);

    int seen = 0;
    for (auto* child : alert->getChildren())
    {
        auto* button = dynamic_cast<juce::TextButton*> (child);
        if (button == nullptr)
            continue;
        ++seen;
        const auto text = button->getButtonText();
        SCOPED_TRACE (text);
        juce::Image image (juce::Image::ARGB, button->getWidth(), button->getHeight(), true);
        vx::test::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            button->paintEntireComponent (g, true);
        }
        // Spaces leave no glyph in the recorder, so they are taken out of the expected count:
        // "Yes, save then export" has 21 characters and 18 glyphs, the comma included. Text cut
        // short would give another number.
        EXPECT_EQ ((int) recorder.fonts.size(), text.removeCharacters (" ").length()) << "every letter, no ellipsis";
        ASSERT_FALSE (recorder.fonts.empty());
        // The width is measured with the font actually drawn, so a button that shrinks its text is
        // judged by the shrunken size.
        EXPECT_GE ((float) button->getWidth(), recorder.fonts.front().getStringWidthFloat (text));
        EXPECT_TRUE (alert->getLocalBounds().contains (button->getBounds()));
    }
    // Guards the loop: had it found no buttons, its checks would have passed without running.
    EXPECT_EQ (seen, 2);
}

// The session comes first because the instances take their typefaces from the product repository,
// and it stays alive until the last comparison.
TEST (KestLookInstances, EachClassSharesOneInstanceMadeWithTheProductsTypefaces)
{
    vx::test::ProductSession session;
    ASSERT_NE (session.core, nullptr);
    const auto regular = getTypefaceFrom (getProductRepository(), "Myriad Pro Regular");
    ASSERT_NE (regular, nullptr);

    EXPECT_EQ (&KestPopupMenuLookAndFeel::getInstance(), &KestPopupMenuLookAndFeel::getInstance());
    // The combo box class must have an instance of its own and not hand out the pop-up menu's. The
    // casts let pointers of two different classes be compared.
    EXPECT_NE ((void*) &KestComboBoxLookAndFeel::getInstance(), (void*) &KestPopupMenuLookAndFeel::getInstance());
    EXPECT_EQ (KestComboBoxLookAndFeel::getInstance().getPopupMenuFont().getTypefacePtr().get(), regular.get());
    EXPECT_EQ (&KestButtonLookAndFeel::getInstance(), &KestButtonLookAndFeel::getInstance());
    EXPECT_EQ (&KestAlertWindowLookAndFeel::getInstance(), &KestAlertWindowLookAndFeel::getInstance());
    EXPECT_EQ (KestAlertWindowLookAndFeel::getInstance().getAlertWindowTitleFont().getTypefacePtr().get(),
               getTypefaceFrom (getProductRepository(), "Myriad Pro Semibold").get());
    EXPECT_EQ (&KestDocumentWindowLookAndFeel::getInstance(), &KestDocumentWindowLookAndFeel::getInstance());
    EXPECT_EQ (&KestCheckBoxLookAndFeel::getInstance(), &KestCheckBoxLookAndFeel::getInstance());
}
