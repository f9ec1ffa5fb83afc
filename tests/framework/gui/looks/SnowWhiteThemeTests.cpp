/*
 * Checks the look of a complete widget theme by drawing into images and sampling pixels, and
 * checks its palette, fonts and button geometry by value. Some tests call a single drawing method
 * of the theme directly, while others attach the theme to a widget and paint the whole widget.
 * Images start fully transparent, so alpha above 0 means that something was drawn there. Colours
 * that result from gradients or translucency are compared with a tolerance, flat opaque ones
 * mostly exactly.
 */
#include "OpenSansStandIns.h"

#include "framework/core/resources/StuffRepository.h"
#include "framework/gui/looks/SnowWhiteTheme.h"

#include <gtest/gtest.h>

using namespace vx;

namespace
{
using Theme = SnowWhiteTheme;

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const int d[] = { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                      actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };
    for (int v : d)
        if (std::abs (v) > tolerance)
            return ::testing::AssertionFailure() << actual.toDisplayString (true).toStdString() << " is not "
                                                 << expected.toDisplayString (true).toStdString();
    return ::testing::AssertionSuccess();
}

// Paints the component with its children through whatever look-and-feel it has. Passing false
// keeps the component's own alpha in effect.
juce::Image snapshot (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// For calling one drawing method alone: the callback gets a context on a cleared image of the
// given size, and no component needs to be painted.
template <typename Draw>
juce::Image drawn (int w, int h, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// The area is clipped to the image first, so a rectangle reaching outside is harmless and one
// wholly outside gives false.
bool anyPixel (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                return true;
    return false;
}

bool painted (const juce::Image& image, juce::Rectangle<int> area)
{
    return anyPixel (image, area, [] (juce::Colour c) { return c.getAlpha() > 0; });
}

// The two ends of the bevel's gradient, shared by the tests for buttons and for the popup menu
// background.
const juce::Colour bevelTop = Theme::snowWhite.darker (0.02f), bevelBottom = Theme::lightGrey.darker (0.06f);

/** A theme whose typefaces are the archive's stand-ins, read from the system's copies of the same fonts. */
struct ArchiveWithFonts
{
    // Fills the repository before a test builds a theme on it. The archive is declared ahead of
    // the theme and so outlives it.
    ArchiveWithFonts() { vx::test::loadOpenSansStandIns (repository); }
    StuffRepository repository;
};
} // namespace

TEST (SnowWhiteTheme, SetsThePaletteOnTheStandardWidgets)
{
    Theme theme (nullptr);
    // The text editor background has alpha 254 where the list box, with the same red, green and
    // blue, has 255. The text editor test further down uses the same alpha of 254.
    const struct
    {
        int id;
        juce::Colour colour;
    } cases[] = {
        { juce::Label::textColourId, juce::Colour (0xff413b33) },
        { juce::TextEditor::backgroundColourId, juce::Colour (0xfef1f0ed) },
        { juce::TextEditor::textColourId, juce::Colour (0xff413b33) },
        { juce::CaretComponent::caretColourId, juce::Colour (0xff413b33) },
        { juce::TextEditor::highlightColourId, juce::Colour (0xffc1272d) },
        { juce::TextEditor::highlightedTextColourId, juce::Colour (0xfff1f0ed) },
        { juce::HyperlinkButton::textColourId, juce::Colour (0xffc1272d) },
        { juce::ProgressBar::foregroundColourId, juce::Colour (0xffc1272d) },
        { juce::ProgressBar::backgroundColourId, juce::Colour (0xffdedddb) },
        { juce::PopupMenu::textColourId, juce::Colour (0xff413b33) },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffc1272d) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colour (0xfff1f0ed) },
        { juce::AlertWindow::textColourId, juce::Colour (0xff413b33) },
        { juce::ComboBox::textColourId, juce::Colour (0xff413b33) },
        { juce::ListBox::backgroundColourId, juce::Colour (0xfff1f0ed) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (theme.findColour (c.id), c.colour) << juce::String::toHexString (c.id);
    // Checked apart from the table because it is compared as a constant, not through a widget's
    // colour id.
    EXPECT_EQ (Theme::mediumGrey, juce::Colour (90, 90, 90));
}

TEST (SnowWhiteTheme, TakesItsTypefacesFromTheArchiveAndFallsBackWithoutThem)
{
    ArchiveWithFonts archive;
    Theme withFonts (&archive.repository);
    const auto& regular = archive.repository.getTypeface ("Myriad Pro Regular");
    const auto& semibold = archive.repository.getTypeface ("Myriad Pro Semibold");
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (semibold, nullptr);
    EXPECT_NE (withFonts.boldTypeface, nullptr);

    // A null repository is allowed: the theme then uses the default sans-serif font but keeps each
    // font's height.
    Theme without (nullptr);
    const struct
    {
        const char* what;
        juce::Font withArchive, withoutArchive;
        juce::Typeface* typeface;
        float height;
    } cases[] = {
        { "popup menu", withFonts.popupMenuFont, without.popupMenuFont, regular.get(), 16.0f },
        { "title", withFonts.titleFont, without.titleFont, regular.get(), 18.0f },
        { "button", withFonts.buttonFont, without.buttonFont, semibold.get(), 16.0f },
        { "combo box", withFonts.comboBoxFont, without.comboBoxFont, semibold.get(), 18.0f },
        { "alert", withFonts.alertFont, without.alertFont, regular.get(), 18.0f },
    };
    for (const auto& c : cases)
    {
        // Compares typeface objects by address, so a different typeface that merely has the same
        // name would not pass.
        EXPECT_EQ (c.withArchive.getTypefacePtr().get(), c.typeface) << c.what;
        EXPECT_FLOAT_EQ (c.withArchive.getHeight(), c.height) << c.what;
        EXPECT_EQ (c.withoutArchive.getTypefaceName(), juce::Font::getDefaultSansSerifFontName()) << c.what;
        EXPECT_FLOAT_EQ (c.withoutArchive.getHeight(), c.height) << c.what;
    }

    juce::TextButton button ("OK");
    // These two go through the look-and-feel methods that JUCE calls, where the table above reads
    // the font members directly.
    EXPECT_EQ (withFonts.getTextButtonFont (button, 30).getTypefacePtr().get(), semibold.get());
    EXPECT_EQ (withFonts.getAlertWindowMessageFont().getTypefacePtr().get(), regular.get());
}

TEST (SnowWhiteTheme, ButtonsAreBevelsThatSwapWhilePressedAndNeverHighlightThen)
{
    Theme theme (nullptr);
    const auto gradient = juce::ColourGradient::vertical (bevelTop, 1.0f, bevelBottom, 39.0f);
    // Maps a pixel row to its place on the gradient, taking the row's centre. The gradient runs
    // from y 1 to 39, a length of 38, so row 4 is at 3.5 / 38, about 0.09, and row 35 at 34.5 /
    // 38, about 0.91.
    const auto at = [&gradient] (int y) { return gradient.getColourAtPosition ((y + 0.5 - 1.0) / 38.0); };
    // Mirrors the row within the 40 rows, so swapped (4) equals at (35): a pressed button is the
    // same bevel upside down.
    const auto swapped = [&] (int y) { return at (39 - y); };
    // The row with both flags fixes the priority: a pressed button shows the swapped bevel, not
    // the white highlight. Disabling keeps the colours and multiplies their alpha by 0.4.
    const struct
    {
        const char* what;
        bool enabled, highlighted, down;
        juce::Colour top, bottom;
    } cases[] = {
        { "normal", true, false, false, at (4), at (35) },
        { "pressed", true, false, true, swapped (4), swapped (35) },
        { "highlighted", true, true, false, juce::Colours::white, juce::Colours::white },
        { "highlighted and pressed", true, true, true, swapped (4), swapped (35) },
        { "disabled", false, false, false, at (4).withMultipliedAlpha (0.4f), at (35).withMultipliedAlpha (0.4f) },
    };
    for (const auto& c : cases)
    {
        juce::TextButton button ("OK");
        // The button does not take ownership. The theme is declared outside the loop, so it
        // outlives each button, which is detached again before it goes.
        button.setLookAndFeel (&theme);
        button.setBounds (0, 0, 200, 40);
        // Green is set here and passed to the drawing call as well, so a theme that used either
        // would fail the colour checks.
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::green) /* never used */;
        button.setEnabled (c.enabled);
        const auto image =
            drawn (200, 40,
                   [&] (juce::Graphics& g)
                   { theme.drawButtonBackground (g, button, juce::Colours::green, c.highlighted, c.down); });
        EXPECT_TRUE (near (image.getPixelAt (20, 4), c.top)) << c.what;
        EXPECT_TRUE (near (image.getPixelAt (20, 35), c.bottom)) << c.what;
        button.setLookAndFeel (nullptr);
    }
}

TEST (SnowWhiteTheme, ButtonTextIsDarkBrownAndFadesWithTheButton)
{
    Theme theme (nullptr);
    // Only the disabled row really limits the alpha, since no pixel can exceed 255. The bound of
    // 150 requires clear fading without fixing the exact strength.
    const struct
    {
        bool enabled;
        bool fullyDark;
        int maxAlpha;
    } cases[] = { { true, true, 255 }, { false, false, 150 } };
    for (const auto& c : cases)
    {
        juce::TextButton button ("Handle");
        button.setBounds (0, 0, 200, 40);
        button.setEnabled (c.enabled);
        const auto image = drawn (200, 40, [&] (juce::Graphics& g) { theme.drawButtonText (g, button, false, false); });
        // Exact equality needs a pixel fully covered by a glyph and drawn at full opacity, which
        // is why it must be absent on a disabled button.
        EXPECT_EQ (anyPixel (image, image.getBounds(), [] (juce::Colour p) { return p == Theme::darkBrown; }),
                   c.fullyDark);
        EXPECT_FALSE (anyPixel (image, image.getBounds(), [&] (juce::Colour p) { return p.getAlpha() > c.maxAlpha; }));
        // The middle of a width of 200 is 100, so centred text has to touch x 80 to 119 and, being
        // short, stay out of the first 40 columns.
        EXPECT_TRUE (painted (image, { 80, 5, 40, 30 })) << "centred";
        EXPECT_FALSE (painted (image, { 0, 0, 40, 40 }));
    }
}

TEST (SnowWhiteTheme, ToggleButtonsAndTickBoxes)
{
    Theme theme (nullptr);
    const auto isRed = [] (juce::Colour p) { return near (p, Theme::red, 2); };
    // Two rows have no text, so the area right of the box must stay empty there. The tick is
    // recognised by its red, which the unticked boxes must not show.
    const struct
    {
        const char* text;
        bool ticked;
        bool textPainted, tickPainted;
    } cases[] = {
        { "", false, false, false },
        { "", true, false, true },
        { "Show MIDI", false, true, false },
    };
    for (const auto& c : cases)
    {
        juce::ToggleButton toggle (c.text);
        toggle.setLookAndFeel (&theme);
        toggle.setBounds (0, 0, 150, 20);
        toggle.setToggleState (c.ticked, juce::dontSendNotification);
        const auto image = snapshot (toggle);
        // At a height of 20 the box takes the square from x 0 to 19, and text may begin only at
        // 20.
        EXPECT_TRUE (painted (image, { 0, 0, 20, 20 })) << "the tick box, as high as the button";
        EXPECT_EQ (painted (image, { 20, 0, 130, 20 }), c.textPainted) << c.text;
        EXPECT_EQ (anyPixel (image, { 0, 0, 20, 20 }, isRed), c.tickPainted) << c.text;
        toggle.setLookAndFeel (nullptr);
    }
}

TEST (SnowWhiteTheme, TextEditorsGetASunkenBoxAFlatFieldOrNothing)
{
    Theme theme (nullptr);
    // Two properties select the style: a transparent background draws nothing, and otherwise the
    // multi-line setting decides between the flat field in the background colour and the sunken
    // box with a white centre.
    const struct
    {
        const char* what;
        bool multiLine;
        juce::Colour background;
        juce::Colour centre;
    } cases[] = {
        { "single line", false, Theme::snowWhite.withAlpha ((juce::uint8) 254), juce::Colours::white },
        { "multi-line", true, Theme::snowWhite.withAlpha ((juce::uint8) 254), Theme::snowWhite },
        { "transparent", false, juce::Colours::transparentBlack, juce::Colours::transparentBlack },
    };
    for (const auto& c : cases)
    {
        juce::TextEditor editor;
        editor.setMultiLine (c.multiLine);
        editor.setColour (juce::TextEditor::backgroundColourId, c.background);
        const auto image = drawn (100, 30,
                                  [&] (juce::Graphics& g)
                                  {
                                      // Fills first and outlines second, the order in which JUCE
                                      // paints a text editor. The size is passed in, so the editor
                                      // itself needs none.
                                      theme.fillTextEditorBackground (g, 100, 30, editor);
                                      theme.drawTextEditorOutline (g, 100, 30, editor);
                                  });
        // A tolerance of 2 covers the difference between the background's alpha of 254 and the
        // opaque colour expected for the multi-line field.
        EXPECT_TRUE (near (image.getPixelAt (50, 20), c.centre, 2)) << c.what;
    }
}

TEST (SnowWhiteTheme, TitleBarsAndTheirButtons)
{
    Theme theme (nullptr);
    // The final false keeps the window off the desktop; it only supplies a name and state to the
    // drawing calls.
    juce::DocumentWindow window ("Audio Settings", Theme::snowWhite, juce::DocumentWindow::allButtons, false);

    // Marks the smallest bar that is drawn: no width or a height of 1 gives nothing, a height of 2
    // does. The image stays 300 x 24, so a stray mark outside the small bar would be noticed too.
    const struct
    {
        int w, h;
        bool drawsSomething;
    } bars[] = { { 0, 24, false }, { 300, 1, false }, { 300, 2, true }, { 300, 24, true } };
    for (const auto& c : bars)
    {
        const auto image = drawn (300, 24,
                                  [&] (juce::Graphics& g)
                                  { theme.drawDocumentWindowTitleBar (window, g, c.w, c.h, 0, c.w, nullptr, true); });
        EXPECT_EQ (painted (image, image.getBounds()), c.drawsSomething) << c.w << "x" << c.h;
    }
    const auto bar = drawn (300, 24,
                            [&] (juce::Graphics& g)
                            { theme.drawDocumentWindowTitleBar (window, g, 300, 24, 0, 300, nullptr, true); });
    // The last argument above asks for the title on the left, yet the name is expected in the
    // middle third, x 100 to 199.
    EXPECT_TRUE (anyPixel (bar, { 100, 0, 100, 23 }, [] (juce::Colour p) { return p == Theme::darkBrown; }))
        << "the name, centred";

    // The types are JUCE's single-bit button flags. A combination such as 3 or an unknown bit such
    // as 8 must give a null pointer, not a button.
    const struct
    {
        int type;
        const char* name;
    } kinds[] = { { 1, "minimise" }, { 2, "maximise" }, { 4, "close" }, { 3, nullptr }, { 8, nullptr } };
    for (const auto& k : kinds)
    {
        std::unique_ptr<juce::Button> button (theme.createDocumentWindowButton (k.type));
        EXPECT_EQ (button != nullptr, k.name != nullptr) << k.type;
        if (button != nullptr)
        {
            EXPECT_EQ (button->getName(), k.name);
        }
    }

    std::unique_ptr<juce::Button> minimise (theme.createDocumentWindowButton (1)),
        maximise (theme.createDocumentWindowButton (2)), close (theme.createDocumentWindowButton (4));
    // In a bar 24 high the buttons are 18 square, which leaves 3 above and below. On the right
    // they run inwards from 300 - 3 - 18 = 279 in steps of 18: close, maximise, minimise. On the
    // left the order from 3 is close, minimise, maximise. Without a maximise button, minimise
    // moves up to 261; the -1 in that row is never compared.
    const struct
    {
        bool onLeft, withMaximise;
        int closeX, maximiseX, minimiseX;
    } placements[] = { { false, true, 279, 261, 243 }, { true, true, 3, 39, 21 }, { false, false, 279, -1, 261 } };
    for (const auto& p : placements)
    {
        // Empties the bounds left by the previous placement, so a button that is not positioned
        // this time cannot pass on old values.
        minimise->setBounds ({});
        maximise->setBounds ({});
        close->setBounds ({});
        theme.positionDocumentWindowButtons (window, 0, 0, 300, 24, minimise.get(),
                                             p.withMaximise ? maximise.get() : nullptr, close.get(), p.onLeft);
        EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (p.closeX, 3, 18, 18)) << p.onLeft;
        EXPECT_EQ (minimise->getBounds(), juce::Rectangle<int> (p.minimiseX, 3, 18, 18)) << p.onLeft;
        if (p.withMaximise)
        {
            EXPECT_EQ (maximise->getBounds(), juce::Rectangle<int> (p.maximiseX, 3, 18, 18)) << p.onLeft;
        }
    }

    maximise->setSize (30, 30);
    const auto normal = snapshot (*maximise);
    // The same button draws a different shape according to its toggle state, so no second button
    // is needed for full screen. Notification is suppressed because only the drawing is of
    // interest.
    maximise->setToggleState (true, juce::dontSendNotification);
    const auto toggled = snapshot (*maximise);
    EXPECT_NE (normal.getPixelAt (15, 9), toggled.getPixelAt (15, 9)) << "the full-screen shape while toggled";
    EXPECT_TRUE (anyPixel (normal, normal.getBounds(), [] (juce::Colour p) { return p == Theme::darkBrown; }));
}

TEST (SnowWhiteTheme, ScrollBarsHaveAGripAndButtonsOneShortOfTheirThickness)
{
    Theme theme (nullptr);
    juce::ScrollBar vertical (true), horizontal (false);
    vertical.setSize (22, 200);
    horizontal.setSize (200, 15);
    // The button is one less than the bar's thickness, 22 - 1 and 15 - 1, whichever way the bar
    // lies. The smallest thumb stays at 22 for both.
    const struct
    {
        juce::ScrollBar& bar;
        int buttonSize;
    } sizes[] = { { vertical, 21 }, { horizontal, 14 } };
    for (const auto& s : sizes)
    {
        EXPECT_EQ (theme.getScrollbarButtonSize (s.bar), s.buttonSize);
        EXPECT_EQ (theme.getMinimumScrollbarThumbSize (s.bar), 22);
    }
    EXPECT_EQ (theme.getDefaultScrollbarWidth(), 22);

    // Thumb from y 40 to 100 across x 2 to 21; grip lines 9 long from x 7.
    const auto image = drawn (22, 200,
                              [&] (juce::Graphics& g)
                              { theme.drawScrollbar (g, vertical, 0, 0, 22, 200, true, 40, 60, false, false); });
    const juce::Colour white = juce::Colours::white, shade (0xffc9c8c6);
    // Each grip line is a white row with a darker row below it, repeated every 3 rows. The first
    // white row lies 6 below the thumb's top at 40, and the row at 93 lies 6 above its last row at
    // 99, so there are lines near both ends.
    const struct
    {
        int y;
        juce::Colour colour;
    } grip[] = { { 46, white }, { 47, shade }, { 49, white }, { 50, shade },
                 { 52, white }, { 53, shade }, { 92, white }, { 93, shade } };
    for (const auto& line : grip)
    {
        // The line covers x 7 to 15; together with the check at 16 this fixes its right end
        // exactly.
        EXPECT_EQ (image.getPixelAt (7, line.y), line.colour) << line.y;
        EXPECT_EQ (image.getPixelAt (15, line.y), line.colour) << line.y;
        EXPECT_NE (image.getPixelAt (16, line.y), line.colour) << line.y;
    }
    // Row 150 is well below the thumb, so only the track is seen there: an opaque edge line and a
    // fill at alpha 0.3.
    EXPECT_TRUE (near (image.getPixelAt (0, 150), Theme::lightGrey)) << "the track's left edge";
    EXPECT_TRUE (near (image.getPixelAt (10, 150), Theme::lightGrey.withMultipliedAlpha (0.3f)));

    vertical.setEnabled (false);
    const auto disabled = drawn (22, 200,
                                 [&] (juce::Graphics& g)
                                 { theme.drawScrollbar (g, vertical, 0, 0, 22, 200, true, 40, 60, false, false); });
    // Disabling multiplies each alpha by 0.4, so the fill drops from 0.3 to 0.12 and the edge from
    // 1 to 0.4. The edge is now translucent and the fill shows through it, hence the overlay;
    // together they reach an alpha of about 0.47, or 120 of 255.
    EXPECT_TRUE (near (disabled.getPixelAt (0, 150), Theme::lightGrey.withMultipliedAlpha (0.12f).overlaidWith (
                                                         Theme::lightGrey.withMultipliedAlpha (0.4f))));
    EXPECT_LT (disabled.getPixelAt (7, 46).getAlpha(), 255) << "the grip fades too";

    const auto button = drawn (
        22, 21, [&] (juce::Graphics& g) { theme.drawScrollbarButton (g, vertical, 22, 21, 0, true, false, false); });
    EXPECT_TRUE (painted (button, { 8, 6, 6, 9 })) << "the arrow";
}

TEST (SnowWhiteTheme, PopupMenus)
{
    Theme theme (nullptr);
    const juce::Rectangle<int> area (0, 0, 200, 24);
    // Draws one row with a fixed text and shortcut and without submenu, icon or text colour, so
    // the cases differ only in the four flags.
    auto item = [&] (bool separator, bool active, bool highlighted, bool ticked)
    {
        return drawn (200, 24,
                      [&] (juce::Graphics& g)
                      {
                          theme.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, false, "Item",
                                                   "Ctrl+S", nullptr, nullptr);
                      });
    };

    // The separator is a grey row at half of the height of 24, reaching both edges, with a
    // translucent white row under it and nothing above.
    const auto separator = item (true, true, false, false);
    EXPECT_EQ (separator.getPixelAt (0, 12), Theme::lightGrey);
    EXPECT_EQ (separator.getPixelAt (199, 12), Theme::lightGrey);
    EXPECT_TRUE (near (separator.getPixelAt (100, 13), juce::Colours::white.withAlpha (0.4f)));
    EXPECT_FALSE (painted (separator, { 0, 0, 200, 12 }));

    const auto isText = [] (juce::Colour p) { return near (p, Theme::darkBrown, 2); };
    // Rows that are not active must show no text at full strength. The last one shows that
    // highlighting still fills the background of an inactive item.
    const struct
    {
        const char* what;
        bool active, highlighted, ticked;
        juce::Colour background;
        bool opaqueText, dot;
    } cases[] = {
        { "plain", true, false, false, juce::Colours::transparentBlack, true, false },
        { "ticked", true, false, true, juce::Colours::transparentBlack, true, true },
        { "inactive", false, false, false, juce::Colours::transparentBlack, false, false },
        { "inactive and highlighted", false, true, false, Theme::red, false, false },
    };
    for (const auto& c : cases)
    {
        const auto image = item (false, c.active, c.highlighted, c.ticked);
        // This point lies near the top edge, between the text at the left and the shortcut at the
        // right, so only the background is seen.
        EXPECT_EQ (image.getPixelAt (120, 3), c.background) << c.what;
        // A highlighted row is left out because its text is not dark brown; the checks after the
        // loop cover it.
        if (! c.highlighted)
        {
            EXPECT_EQ (anyPixel (image, { 28, 0, 172, 24 }, isText), c.opaqueText) << c.what;
        }
        EXPECT_EQ (near (image.getPixelAt (14, 12), Theme::darkBrown, 2), c.dot) << c.what << ": a dot for the tick";
        // A small square up and left of the dot must stay empty, so the tick is a small dot and
        // not a mark filling the column. Highlighted rows are exempt, since their fill covers the
        // square.
        EXPECT_FALSE (painted (image, { 4, 4, 4, 4 }) && ! c.highlighted) << c.what;
    }
    const auto highlighted = item (false, false, true, false);
    EXPECT_FALSE (anyPixel (highlighted, area, [] (juce::Colour p) { return near (p, Theme::snowWhite, 8); }))
        << "its text at opacity 0.3 over the highlight";
    // Complements the check before it: something other than plain red is drawn, so the text is
    // present but faint, not absent.
    EXPECT_TRUE (anyPixel (highlighted, { 28, 0, 100, 24 }, [] (juce::Colour p) { return p != Theme::red; }));

    const auto background = drawn (100, 60, [&] (juce::Graphics& g) { theme.drawPopupMenuBackground (g, 100, 60); });
    // The samples lie a few rows inside the gradient's ends, hence the slightly wider tolerance of
    // 4.
    EXPECT_TRUE (near (background.getPixelAt (50, 3), bevelTop, 4));
    EXPECT_TRUE (near (background.getPixelAt (50, 56), bevelBottom, 4));
    EXPECT_EQ (theme.getPopupMenuFont().getHeight(), 16.0f);
}

TEST (SnowWhiteTheme, ComboBoxesAreSunkenBoxesWithABevelledButton)
{
    Theme theme (nullptr);
    juce::ComboBox box;
    box.setLookAndFeel (&theme);
    box.setBounds (0, 0, 200, 30);
    // Paints the whole box through the theme, so the frame and the arrow are tested as they appear
    // together in use.
    const auto image = snapshot (box);
    // The button takes the rightmost 28 columns, x 172 to 199. The sunken part is sampled at x 40,
    // far outside it.
    const auto button = juce::Rectangle<int> (box.getWidth() - 28, 0, 28, 30);
    EXPECT_TRUE (anyPixel (image, button, [] (juce::Colour p) { return p == Theme::darkBrown; })) << "the arrow";
    EXPECT_TRUE (near (image.getPixelAt (40, 20), juce::Colours::white, 2)) << "a sunken box";
    box.setLookAndFeel (nullptr);
}
