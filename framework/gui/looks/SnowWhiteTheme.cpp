/*
 * Draws JUCE's standard widgets in a light, bevelled style with dark brown text and red accents.
 * The constructor takes three typefaces from the program's archive, makes the fonts from them and
 * fills the colour table; the draw methods then combine those fonts and colours with the shared
 * helpers for raised panels, sunken fields and embossed glyphs. Most of them dim a disabled widget
 * by multiplying one factor into their colours. The default constructor reads the archive through
 * PluginResources, so the resources must exist before the theme is made if its typefaces are to be
 * found.
 */
#include "framework/gui/looks/SnowWhiteTheme.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/StuffRepository.h"
#include "framework/core/ui/GuiUtilities.h"

namespace vx
{
namespace
{
using juce::Colour;
namespace Colours = juce::Colours;

// A missing archive gives a null typeface, so the theme can be constructed without one.
juce::Typeface::Ptr typefaceFrom (const StuffRepository* archive, const char* name)
{
    return archive != nullptr ? archive->getTypeface (name) : nullptr;
}

const StuffRepository* programArchive()
{
    auto* resources = PluginResources::getInstance();
    return resources != nullptr ? resources->getStuffRepository() : nullptr;
}

// A closed outline to be filled, not a stroked line. All points lie inside the unit square,
// between 0.07 and 0.93, so drawTickBox only has to scale it by the size of the box.
juce::Path makeTickShape()
{
    juce::Path tick;
    tick.startNewSubPath (0.2043f, 0.3771f);
    tick.lineTo (0.3829f, 0.5557f);
    tick.lineTo (0.7957f, 0.1429f);
    tick.lineTo (0.9286f, 0.2757f);
    tick.lineTo (0.3829f, 0.8214f);
    tick.lineTo (0.0714f, 0.5093f);
    tick.closeSubPath();
    return tick;
}

// The factor is multiplied into each colour's own alpha: an edge of black at 0.2 becomes 0.08 when
// the widget is disabled.
float alphaFor (bool enabled)
{
    return enabled ? 1.0f : 0.4f;
}

Colour bevelTop()
{
    return SnowWhiteTheme::snowWhite.darker (0.02f);
}

Colour bevelBottom()
{
    return SnowWhiteTheme::lightGrey.darker (0.06f);
}

// Only sets the fill; the caller must draw the shape next. The gradient is fixed to the area's
// coordinates, so the same area should be filled for the colours to reach both edges.
void fillVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, Colour top, Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
}

/** The raised panel of buttons: a light-to-grey face, swapped while pressed, a dark outer and a light inner edge. */
void drawRaisedBevel (juce::Graphics& g, juce::Rectangle<float> r, bool pressed, bool highlighted, float a)
{
    // The one-pixel margin holds the dark outer edge. For a panel from 0 to 20 the face covers 1
    // to 19, and the line centred on 0.5 to 19.5 fills the outermost ring.
    const auto inner = r.reduced (1.0f);
    auto top = bevelTop().withMultipliedAlpha (a), bottom = bevelBottom().withMultipliedAlpha (a);
    if (pressed)
        std::swap (top, bottom);
    fillVerticalGradient (g, inner, top, bottom);
    g.fillRoundedRectangle (inner, 2.0f);

    g.setColour (Colours::black.withAlpha (0.2f * a));
    g.drawRoundedRectangle (inner.expanded (0.5f), 2.5f, 1.0f);
    g.setColour (Colours::white.withAlpha (0.2f * a));
    g.drawRoundedRectangle (inner.reduced (0.5f), 1.5f, 1.0f);

    // On an enabled button this white is opaque and hides the gradient and the light inner edge;
    // the dark outer edge lies outside the filled area and stays visible.
    if (highlighted && ! pressed)
    {
        g.setColour (Colours::white.withMultipliedAlpha (a));
        g.fillRoundedRectangle (inner, 2.0f);
    }
}

/** The recessed field of text boxes and tick boxes: white, shaded at its top edge. */
void drawSunkenBox (juce::Graphics& g, juce::Rectangle<float> r, float a)
{
    const auto inner = r.reduced (1.0f);
    g.setColour (Colours::white.withMultipliedAlpha (a));
    g.fillRoundedRectangle (inner, 2.0f);

    // The shade ends after 14.5 percent of the height, about 2.9 pixels in a field 20 high. Below
    // that the gradient holds its last colour, a faint white that does not show on the white
    // field.
    g.setGradientFill (juce::ColourGradient::vertical (Colours::black.withAlpha (0.1f), inner.getY(),
                                                       Colours::white.withAlpha (0.1f),
                                                       inner.getY() + inner.getHeight() * 0.145f));
    g.fillRoundedRectangle (inner, 2.0f);

    g.setColour (Colours::black.withAlpha (0.1f * a));
    g.drawRoundedRectangle (inner.expanded (0.5f), 2.5f, 1.0f);
}

/** A glyph drawn embossed: white one and a half pixels lower, then dark brown. */
void fillEmbossed (juce::Graphics& g, const juce::Path& shape, const juce::AffineTransform& placement, float a)
{
    // The white copy goes down first, so an opaque dark glyph covers it except for the rim that
    // shows below.
    g.setColour (Colours::white);
    g.fillPath (shape, placement.translated (0.0f, 1.5f));
    g.setColour (SnowWhiteTheme::darkBrown.withMultipliedAlpha (a));
    g.fillPath (shape, placement);
}

/** Title-bar buttons: a small bevelled square with a dark glyph. */
class WindowButton : public juce::Button
{
public:
    // Both paths are copied, so the caller's local shapes may go out of scope.
    WindowButton (const juce::String& name, const juce::Path& normal, const juce::Path& toggled)
        : juce::Button (name)
        , normalShape (normal)
        , toggledShape (toggled)
    {
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const float a = alphaFor (isEnabled());
        const auto bounds = getLocalBounds().toFloat();
        const auto face = bounds.reduced (1.0f);

        auto top = bevelTop().withMultipliedAlpha (a), bottom = bevelBottom().withMultipliedAlpha (a);
        if (down)
            std::swap (top, bottom);
        fillVerticalGradient (g, face, top, bottom);
        g.fillRect (face);

        g.setColour (Colours::black.withAlpha (0.1f * a));
        g.drawRect (bounds, 1.0f);
        g.setColour (Colours::white.withAlpha (0.2f * a));
        g.drawRect (bounds.reduced (2.0f), 1.0f);
        if (highlighted && ! down)
        {
            g.setColour (Colours::white.withMultipliedAlpha (a));
            g.fillRect (bounds.reduced (2.0f));
        }

        // DocumentWindow switches the maximise button's toggle state on while the window is full
        // screen, which brings up the second shape.
        const auto& shape = getToggleState() ? toggledShape : normalShape;
        // The glyph keeps 6 pixels free on each side: a button of 22 pixels has a glyph area of
        // 10, and one of 12 or less has none. The check below keeps the path from being scaled to
        // an empty area.
        const juce::Rectangle<float> glyphArea (6.0f, 6.0f, (float) getWidth() - 12.0f, (float) getHeight() - 12.0f);
        if (! shape.isEmpty() && ! glyphArea.isEmpty())
            fillEmbossed (g, shape, shape.getTransformToScaleToFit (glyphArea, true), a);
    }

private:
    juce::Path normalShape, toggledShape;
};
} // namespace

JUCE_IMPLEMENT_SINGLETON (SnowWhiteTheme)

SnowWhiteTheme::SnowWhiteTheme()
    : SnowWhiteTheme (programArchive())
{
}

// Members are initialised in the order of their declaration, not of this list, so the typefaces
// must be declared before the fonts that are made from them.
SnowWhiteTheme::SnowWhiteTheme (const StuffRepository* archive)
    : regularTypeface (typefaceFrom (archive, "Myriad Pro Regular"))
    , semiboldTypeface (typefaceFrom (archive, "Myriad Pro Semibold"))
    , boldTypeface (typefaceFrom (archive, "Myriad Pro Bold"))
    , popupMenuFont (fontFromTypeface (regularTypeface, 16.0f))
    , titleFont (fontFromTypeface (regularTypeface, 18.0f))
    , buttonFont (fontFromTypeface (semiboldTypeface, 16.0f))
    , comboBoxFont (fontFromTypeface (semiboldTypeface, 18.0f))
    , alertFont (fontFromTypeface (regularTypeface, 18.0f))
    , tickShape (makeTickShape())
{
    // Alpha 254 keeps the text editor's background just short of opaque. TextEditor marks itself
    // opaque when this colour is, and then its parent would not be painted behind the rounded
    // corners and the margin that fillTextEditorBackground leaves free.
    const std::pair<int, Colour> table[] = {
        { juce::Label::textColourId, darkBrown },
        { juce::TextEditor::backgroundColourId, snowWhite.withAlpha ((juce::uint8) 254) },
        { juce::TextEditor::textColourId, darkBrown },
        { juce::CaretComponent::caretColourId, darkBrown },
        { juce::TextEditor::highlightColourId, red },
        { juce::TextEditor::highlightedTextColourId, snowWhite },
        { juce::HyperlinkButton::textColourId, red },
        { juce::ProgressBar::foregroundColourId, red },
        { juce::ProgressBar::backgroundColourId, lightGrey },
        { juce::PopupMenu::textColourId, darkBrown },
        { juce::PopupMenu::highlightedBackgroundColourId, red },
        { juce::PopupMenu::highlightedTextColourId, snowWhite },
        { juce::AlertWindow::textColourId, darkBrown },
        { juce::ComboBox::textColourId, darkBrown },
        { juce::ListBox::backgroundColourId, snowWhite },
    };
    for (const auto& [id, colour] : table)
        setColour (id, colour);
}

SnowWhiteTheme::~SnowWhiteTheme()
{
    // Clears the singleton's pointer if it refers to this object, so that a later lookup does not
    // return a deleted theme.
    clearSingletonInstance();
}

void SnowWhiteTheme::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                          int buttonDirection, bool isScrollbarVertical, bool isMouseOverButton,
                                          bool isButtonDown)
{
    const float a = alphaFor (bar.isEnabled());
    // This line continues the one that drawScrollbar draws along the left or top edge of the
    // track.
    g.setColour (lightGrey.withMultipliedAlpha (a));
    if (isScrollbarVertical)
        g.fillRect (0, 0, 1, height);
    else
        g.fillRect (0, 0, width, 1);

    // Two pixels in from the bar's long sides, three from its ends.
    const auto face = (isScrollbarVertical ? juce::Rectangle<int> (2, 3, width - 4, height - 6)
                                           : juce::Rectangle<int> (3, 2, width - 6, height - 4))
                          .toFloat();
    if (! face.isEmpty())
    {
        // JUCE numbers the directions 0 up, 1 right, 2 down and 3 left. At rest only the up button
        // is light on top, as false == false; the others are dark on top. Pressing flips the
        // result for each direction.
        const bool lightOnTop = (buttonDirection != 0) == isButtonDown;
        auto top = bevelTop().withMultipliedAlpha (a), bottom = bevelBottom().withMultipliedAlpha (a);
        if (! lightOnTop)
            std::swap (top, bottom);
        fillVerticalGradient (g, face, top, bottom);
        g.fillRect (face);
        g.setColour (Colours::black.withAlpha (0.1f * a));
        g.drawRect (face, 1.0f);
        g.setColour (Colours::white.withAlpha (0.2f * a));
        g.drawRect (face.reduced (1.0f), 1.0f);
        if (isMouseOverButton && ! isButtonDown)
        {
            g.setColour (Colours::white.withMultipliedAlpha (a));
            g.fillRect (face);
        }
    }

    // The triangle points up, and each step of buttonDirection turns it a quarter clockwise, so 1
    // points right and 2 points down. Its size is free, as it is scaled to fit below.
    juce::Path arrow;
    arrow.addTriangle (-1.0f, 0.5f, 0.0f, -0.5f, 1.0f, 0.5f);
    arrow.applyTransform (
        juce::AffineTransform::rotation ((float) buttonDirection * juce::MathConstants<float>::halfPi));
    // Six pixels stay free on each side, so a button 12 pixels or less across gets no arrow.
    const auto arrowArea = juce::Rectangle<int> (width, height).reduced (6).toFloat();
    if (! arrowArea.isEmpty())
        fillEmbossed (g, arrow, arrow.getTransformToScaleToFit (arrowArea, true), a);
}

void SnowWhiteTheme::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                    bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    const float a = alphaFor (bar.isEnabled());
    g.setColour (lightGrey.withMultipliedAlpha (0.3f * a));
    g.fillRect (x, y, width, height);
    g.setColour (lightGrey.withMultipliedAlpha (a));
    if (isScrollbarVertical)
        g.fillRect (x, y, 1, height);
    else
        g.fillRect (x, y, width, 1);

    // Across the bar the thumb runs from 2 pixels in to 1 pixel before the far edge.
    const int thickness = (isScrollbarVertical ? width : height) - 3;
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x + 2, y + thumbStartPosition, thickness, thumbSize)
                                           : juce::Rectangle<int> (x + thumbStartPosition, y + 2, thumbSize, thickness);
    // Without a thumb only the track and its edge line are drawn.
    if (thumb.isEmpty())
        return;

    g.setColour (Colours::black.withAlpha (0.1f * a));
    g.drawRect (thumb, 1);
    const auto interior = thumb.reduced (1);
    g.setColour (lightGrey.withMultipliedAlpha (a));
    g.fillRect (interior);
    // A thin layer of white lightens the grey just laid down; the fades at the two ends are
    // painted over the result.
    g.setColour (Colours::white.withAlpha (0.2f * a));
    g.fillRect (interior);

    // Each end fades from the background colour into the thumb over a square as long as the thumb is thick.
    const auto end = snowWhite.withMultipliedAlpha (a), inward = lightGrey.withAlpha (0.0f);
    const auto f = interior.toFloat();
    const float side = (float) thickness;
    if (isScrollbarVertical)
    {
        g.setGradientFill (juce::ColourGradient::vertical (end, f.getY(), inward, f.getY() + side));
        // A thumb shorter than the fade must not be painted past its end, so the filled part is
        // cut to the interior while the gradient keeps its full length. At thickness 19 and thumb
        // length 22 the interior is 20 long, and the two fades of 19 overlap.
        g.fillRect (f.withHeight (juce::jmin (side, f.getHeight())));
        g.setGradientFill (juce::ColourGradient::vertical (inward, f.getBottom() - side, end, f.getBottom()));
        g.fillRect (f.withTop (juce::jmax (f.getY(), f.getBottom() - side)));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient::horizontal (end, f.getX(), inward, f.getX() + side));
        g.fillRect (f.withWidth (juce::jmin (side, f.getWidth())));
        g.setGradientFill (juce::ColourGradient::horizontal (inward, f.getRight() - side, end, f.getRight()));
        g.fillRect (f.withLeft (juce::jmax (f.getX(), f.getRight() - side)));
    }

    // The grip: pairs of light and shaded lines near each end of the thumb.
    const int length = thickness - 10;
    if (length <= 0)
        return;
    const int across = (isScrollbarVertical ? thumb.getX() : thumb.getY()) + 5;
    const int start = isScrollbarVertical ? thumb.getY() : thumb.getX();
    const int finish = isScrollbarVertical ? thumb.getBottom() : thumb.getRight();
    auto line = [&] (int along, Colour colour)
    {
        g.setColour (colour.withMultipliedAlpha (a));
        if (isScrollbarVertical)
            g.fillRect (across, along, length, 1);
        else
            g.fillRect (along, across, 1, length);
    };
    // At both ends each white line lies one pixel before its shaded line. A thumb from 0 to 60 has
    // white at 6, 9, 12 and 46, 49, 52, with shade at 7, 10, 13 and 47, 50, 53. On a thumb 22 long
    // the groups overlap, and the shaded lines, drawn last, win at 12.
    for (int offset : { 6, 9, 12 })
        line (start + offset, Colours::white);
    for (int offset : { 8, 11, 14 })
        line (finish - offset, Colours::white);
    for (int offset : { 7, 10, 13 })
    {
        line (start + offset, Colour (0xffc9c8c6));
        line (finish - offset, Colour (0xffc9c8c6));
    }
}

int SnowWhiteTheme::getMinimumScrollbarThumbSize (juce::ScrollBar&)
{
    // As long as the default bar is wide.
    return 22;
}

int SnowWhiteTheme::getDefaultScrollbarWidth()
{
    return 22;
}

int SnowWhiteTheme::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    // One pixel less than the bar's thickness: a default bar of 22 gets buttons 21 long, which
    // drawScrollbarButton fills with a face of 18 x 15 when vertical.
    return (bar.isVertical() ? bar.getWidth() : bar.getHeight()) - 1;
}

void SnowWhiteTheme::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                           bool isHighlighted, bool isDown)
{
    // The background colour that JUCE passes is ignored, so setting a colour on a single button
    // does not change its face.
    drawRaisedBevel (g, button.getLocalBounds().toFloat(), isDown, isHighlighted, alphaFor (button.isEnabled()));
}

juce::Font SnowWhiteTheme::getTextButtonFont (juce::TextButton&, int)
{
    return buttonFont;
}

void SnowWhiteTheme::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const float a = alphaFor (button.isEnabled());
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // The height is one less than the button's so that the white copy, one pixel lower, still
    // fits: in a button 30 high the dark text uses 0 to 29 and the white one 1 to 30.
    const int w = button.getWidth(), h = button.getHeight() - 1;
    g.setColour (Colours::white.withAlpha (0.75f * a));
    // One line at a minimum scale of 1 means that text too long for the button is shortened, not
    // squeezed.
    g.drawFittedText (button.getButtonText(), 0, 1, w, h, juce::Justification::centred, 1, 1.0f);
    g.setColour (darkBrown.withMultipliedAlpha (a));
    g.drawFittedText (button.getButtonText(), 0, 0, w, h, juce::Justification::centred, 1, 1.0f);
}

void SnowWhiteTheme::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    const int h = button.getHeight();
    // The tick box is a square as high as the button, and the text starts 5 pixels after it: at
    // height 24 the text begins at 29.
    drawTickBox (g, button, 0.0f, 0.0f, (float) h, (float) h, button.getToggleState(), button.isEnabled(),
                 isHighlighted, isDown);

    if (button.getButtonText().isEmpty())
        return;
    g.setColour (darkBrown.withMultipliedAlpha (alphaFor (button.isEnabled())));
    g.setFont (fontFromTypeface (regularTypeface, 17.0f));
    g.drawFittedText (button.getButtonText(), h + 5, 0, button.getWidth() - h - 5, h, juce::Justification::centredLeft,
                      10);
}

void SnowWhiteTheme::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                                  bool isEnabled, bool, bool)
{
    const float a = alphaFor (isEnabled);
    drawSunkenBox (g, { x, y, w, h }, a);
    // At 2 pixels or less the scale below would be zero or negative and would collapse or mirror
    // the tick.
    if (! ticked || w <= 2.0f || h <= 2.0f)
        return;

    // Fits the unit tick into the box inside its one-pixel margin: a box of 24 scales it by 22 and
    // moves it by 1, which puts its lowest point at about 19.1.
    const auto placement = juce::AffineTransform::scale (w - 2.0f, h - 2.0f).translated (x + 1.0f, y + 1.0f);
    g.setColour (Colour (0xff73171b).withMultipliedAlpha (a));
    // The darker copy goes first, one pixel lower, so that it shows as a shadow under the red
    // tick.
    g.fillPath (tickShape, placement.translated (0.0f, 1.0f));
    g.setColour (red.withMultipliedAlpha (a));
    g.fillPath (tickShape, placement);
}

juce::AlertWindow* SnowWhiteTheme::createAlertWindow (const juce::String& title, const juce::String& message,
                                                      const juce::String& button1, const juce::String& button2,
                                                      const juce::String& button3, juce::MessageBoxIconType iconType,
                                                      int numButtons, juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                            numButtons, associatedComponent);
    // The alert takes the style of the component it belongs to, which need not be this theme.
    // Without such a component the window stays as the base class made it.
    if (window != nullptr && associatedComponent != nullptr)
        window->setLookAndFeel (&associatedComponent->getLookAndFeel());
    return window;
}

void SnowWhiteTheme::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                   juce::TextLayout& textLayout)
{
    // Replaces the base class's drawing, including its icon. Text and outline colours are looked
    // up through the window, so they can be set per alert; the outline is not in the constructor's
    // table and otherwise comes from the base class.
    g.setColour (snowWhite);
    g.fillRect (alert.getLocalBounds());
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.toFloat());
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (alert.getLocalBounds(), 1);
}

juce::Font SnowWhiteTheme::getAlertWindowMessageFont()
{
    return alertFont;
}

juce::Font SnowWhiteTheme::getAlertWindowFont()
{
    return alertFont;
}

void SnowWhiteTheme::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A fully transparent background colour turns off the whole field, edge included. The theme's
    // own colour, with alpha 254, passes this check.
    if (editor.findColour (juce::TextEditor::backgroundColourId).isTransparent())
        return;

    const float a = alphaFor (editor.isEnabled());
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    // Single-line editors get the sunken field with its shaded top; multi-line ones below get the
    // same shape and edge without the shade.
    if (! editor.isMultiLine())
    {
        drawSunkenBox (g, bounds, a);
        return;
    }
    const auto inner = bounds.reduced (1.0f);
    g.setColour (snowWhite.withMultipliedAlpha (a));
    g.fillRoundedRectangle (inner, 2.0f);
    g.setColour (Colours::black.withAlpha (0.1f * a));
    g.drawRoundedRectangle (inner.expanded (0.5f), 2.5f, 1.0f);
}

// Empty because fillTextEditorBackground has already drawn the edge; the base class would add its
// own outline on top.
void SnowWhiteTheme::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

void SnowWhiteTheme::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    fillVerticalGradient (g, bounds, bevelTop(), bevelBottom());
    g.fillRect (bounds);
    g.setColour (Colours::black.withAlpha (0.1f));
    g.drawRect (bounds, 1.0f);
    g.setColour (Colours::white.withAlpha (0.2f));
    g.drawRect (bounds.reduced (1.0f), 1.0f);
}

void SnowWhiteTheme::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A grey line with a lighter one directly below it looks like a groove across the middle
        // of the row.
        const int y = area.getY() + area.getHeight() / 2;
        g.setColour (lightGrey);
        g.fillRect (area.getX(), y, area.getWidth(), 1);
        g.setColour (Colours::white.withAlpha (0.4f));
        g.fillRect (area.getX(), y + 1, area.getWidth(), 1);
        return;
    }

    // The toolkit's own layout, with a dot for a tick.
    auto r = area.reduced (1);
    // The highlight's text colour replaces even a colour given for the single item, so the text
    // stays readable on the red background.
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId));
    }
    // setOpacity changes the colour that is current, so it has to come after the setColour calls
    // above. It then dims the text, the tick and the arrow alike.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // Keeps the text within the row: the 16-high font fits rows of 21 or more, and a row of 20
    // reduces it to about 15.4.
    const float maxFontHeight = (float) area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The column is taken off even when there is neither icon nor tick, so that the texts of all
    // rows line up. A row 24 high leaves 22, a column of 27 and an icon area of 21 x 16, in which
    // the tick's dot is 8 wide.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const float diameter = juce::jmin (iconArea.getWidth(), iconArea.getHeight()) * 0.5f;
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (iconArea.getCentre()));
    }

    if (hasSubMenu)
    {
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        // Cutting the arrow's strip off the row here also keeps the item's text and shortcut clear
        // of it.
        const float x = (float) r.removeFromRight ((int) arrowH).getX();
        const float halfH = (float) r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // Starts from the height already limited to the row, so the shortcut stays smaller than
        // the item's text in low rows too.
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font SnowWhiteTheme::getPopupMenuFont()
{
    return popupMenuFont;
}

void SnowWhiteTheme::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                   int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const float a = alphaFor (box.isEnabled());
    drawSunkenBox (g, { 0.0f, 0.0f, (float) width, (float) height }, a);

    // The button sits inside the field's edge, 1 pixel in from the left and 2 from the other
    // sides: a button area of 20 x 24 gives a panel of 17 x 20.
    const juce::Rectangle<float> button ((float) buttonX + 1.0f, (float) buttonY + 2.0f, (float) buttonW - 3.0f,
                                         (float) buttonH - 4.0f);
    if (button.getWidth() <= 0.0f || button.getHeight() <= 0.0f)
        return;
    drawRaisedBevel (g, button, isButtonDown, false, a);

    // The triangle is 45 percent of the button's width and half as high as it is wide, so a
    // quarter of s above the centre centres it vertically. A panel 17 wide gets about 7.7 x 3.8.
    const float s = button.getWidth() * 0.45f;
    const float left = button.getCentreX() - s * 0.5f, top = button.getCentreY() - s * 0.25f;
    juce::Path triangle;
    triangle.addTriangle (left, top, left + s, top, button.getCentreX(), top + s * 0.5f);
    g.setColour (box.findColour (juce::ComboBox::textColourId).withMultipliedAlpha (a));
    g.fillPath (triangle);
}

juce::Font SnowWhiteTheme::getComboBoxFont (juce::ComboBox&)
{
    return comboBoxFont;
}

void SnowWhiteTheme::fillResizableWindowBackground (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&,
                                                    juce::ResizableWindow&)
{
    g.setColour (snowWhite);
    g.fillRect (0, 0, w, h);
}

// Empty so that the window shows no frame; fillResizableWindowBackground has already covered the
// whole area.
void SnowWhiteTheme::drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                                juce::ResizableWindow&)
{
}

void SnowWhiteTheme::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int,
                                                 int, const juce::Image*, bool)
{
    if (w < 1 || h < 2)
        return;

    // The bottom row is left out of the gradient for the dark line that separates the title bar
    // from the content.
    const juce::Rectangle<int> bar (0, 0, w, h - 1);
    fillVerticalGradient (g, bar.toFloat(), bevelTop(), bevelBottom());
    g.fillRect (bar);
    g.setColour (Colours::white.withAlpha (0.5f));
    // The limits keep the rectangle's size from going negative in a tiny window; at a width of 1
    // it becomes 0.
    g.drawRect (1, 1, juce::jmax (w, 2) - 2, juce::jmax (h, 3) - 3, 1);
    g.setColour (Colours::black.withAlpha (0.1f));
    g.drawHorizontalLine (h - 1, 1.0f, (float) (w - 1));

    g.setFont (titleFont);
    g.setColour (Colours::white.withAlpha (0.75f));
    // The lighter copy is drawn first and one pixel lower, which gives the title the same engraved
    // look as the button texts. The title is centred on the whole bar; the icon and the space
    // limits that JUCE passes are ignored.
    g.drawText (window.getName(), bar.translated (0, 1), juce::Justification::centred, true);
    g.setColour (darkBrown);
    g.drawText (window.getName(), bar, juce::Justification::centred, true);
}

juce::Button* SnowWhiteTheme::createDocumentWindowButton (int buttonType)
{
    // Relative to a glyph one unit across, as WindowButton scales the finished path to its size.
    // The window that asks for a button takes ownership of it.
    const float thickness = 0.25f;
    juce::Path shape;

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
        return new WindowButton ("minimise", shape, shape);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, thickness);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);

        juce::Path fullScreen;
        // Two overlapping frames, the first left open where the second covers it. The coordinates
        // are on a far larger scale than the cross above, which does not matter because each path
        // is scaled to fit when painted.
        fullScreen.startNewSubPath (45.0f, 100.0f);
        fullScreen.lineTo (0.0f, 100.0f);
        fullScreen.lineTo (0.0f, 0.0f);
        fullScreen.lineTo (100.0f, 0.0f);
        fullScreen.lineTo (100.0f, 45.0f);
        fullScreen.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        // The path is both source and result; JUCE handles this by working from a temporary copy.
        juce::PathStrokeType (30.0f).createStrokedPath (fullScreen, fullScreen);
        return new WindowButton ("maximise", shape, fullScreen);
    }

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
        return new WindowButton ("close", shape, shape);
    }

    // Any other button type gets no button.
    return nullptr;
}

void SnowWhiteTheme::positionDocumentWindowButtons (juce::DocumentWindow&, int x, int y, int w, int h,
                                                    juce::Button* minimise, juce::Button* maximise, juce::Button* close,
                                                    bool onLeft)
{
    // A bar 26 high gives squares of 20 with 3 pixels above and below. On the right the first
    // starts at x + w - 23, which leaves 3 pixels at the edge, and the next at x + w - 43; on the
    // left they start at x + 3 and x + 23.
    const int side = h - 6;
    int left = onLeft ? x + 3 : x + w - h + 3;
    const int step = onLeft ? side : -side;

    juce::Button* const rightOrder[] = { close, maximise, minimise };
    juce::Button* const leftOrder[] = { close, minimise, maximise };
    // The close button is nearest the edge on either side. The position moves on only for a button
    // that exists, so a missing one leaves no gap.
    for (auto* button : onLeft ? leftOrder : rightOrder)
        if (button != nullptr)
        {
            button->setBounds (left, y + 3, side, side);
            left += step;
        }
}

void SnowWhiteTheme::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                               juce::Image& cachedImage)
{
    // The blurred shadow is costly, so it is drawn once into the box's own image and reused until
    // the box clears that image for a new outline.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadow (cachedImage);
        juce::DropShadow (Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (shadow, path);
    }

    // drawImageAt uses the opacity of the current colour, so an opaque one is set to show the
    // shadow at full strength.
    g.setColour (Colours::black);
    g.drawImageAt (cachedImage, 0, 0);
    g.setColour (snowWhite);
    g.fillPath (path);
    g.setColour (Colours::black.withAlpha (0.1f));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}
} // namespace vx
