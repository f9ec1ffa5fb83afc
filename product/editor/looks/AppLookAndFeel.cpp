/*
 * Draws the application's windows, buttons, menus, sliders and tooltips in one dark style, using
 * typefaces and vector drawables from the resource repository. A static initialiser registers a
 * factory with Resources, and that factory makes the object once a repository is there. Fonts are
 * looked up at construction, drawables at the time of use. Components marked with the "withHole"
 * property get their content inset by a small border. Small helpers for flat buttons, shadows,
 * window backgrounds and tooltip layout are shared between methods, so related parts keep the same
 * look and size.
 */
#include "product/editor/looks/AppLookAndFeel.h"

#include "framework/core/resources/StuffRepository.h"
#include "framework/core/ui/GuiUtilities.h"
#include "framework/gui/looks/AlertWindowWithLookAndFeel.h"
#include "framework/gui/widgets/DrawableButton.h"
#include "product/core/resources/Resources.h"
#include "product/editor/looks/SkinColours.h"

namespace
{
// The product's resources make this look-and-feel through the factory; the product core does not link the editor.
const bool madeByTheResources = []
{
    // Runs during static initialisation, so the factory is set before code started later asks for
    // it. The lambda captures nothing, as it must to convert to the plain function pointer that
    // InterfaceFactory is.
    Resources::setInterfaceFactory ([] (vx::StuffRepository& repository) -> std::unique_ptr<juce::LookAndFeel>
                                    { return std::make_unique<AppLookAndFeel> (&repository); });
    // The value exists only so that a variable's initialiser can run the registration.
    return true;
}();

constexpr int holeBorder = 2;
const juce::Colour shadow { 0x66000000 };
const juce::Colour panelTint { 0x16ffffff };
const juce::Colour red { 0xffff0000 };
const juce::Colour orange { 0xfff7931e };

juce::Font fontOf (const vx::StuffRepository* repository, const char* typeface, float height)
{
    return vx::fontFromTypeface (repository != nullptr ? repository->getTypeface (typeface) : nullptr, height);
}

// Gives the part of a component that its content may use. A 100 by 30 button marked "withHole"
// yields 96 by 26 at (2, 2); an unmarked one yields its full bounds.
juce::Rectangle<int> contentArea (const juce::Component& component)
{
    const auto bounds = component.getLocalBounds();
    return AppLookAndFeel::isDrawnWithHole (component) ? bounds.reduced (holeBorder) : bounds;
}

// Shared by windows and alerts: black, a dark grey field one pixel in, a faint line around it.
void fillWindowBackground (juce::Graphics& g, int w, int h)
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, w, h);
    // The limits keep the size from going negative: a window 1 pixel wide gives an inner width of
    // 0, not -1.
    const juce::Rectangle<int> inner (1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2));
    g.setColour (juce::Colour (0xff333333));
    g.fillRect (inner);
    g.setColour (juce::Colour (0x0cffffff));
    g.drawRect (inner, 1);
}

void drawFlatButton (juce::Graphics& g, int w, int h, bool isDown, bool topLeft, bool topRight, bool bottomRight,
                     bool bottomLeft)
{
    // The inset of 1.5 is half the outline's 3.0, so a stroke centred on the edge of r just stays
    // inside the component. For w = 100, r runs from 1.5 to 98.5 and the stroke from 0 to 100.
    const juce::Rectangle<float> r (1.5f, 1.5f, juce::jmax (0.0f, (float) w - 3.0f),
                                    juce::jmax (0.0f, (float) h - 3.0f));
    g.setColour (juce::Colour (isDown ? 0xff444444 : 0xff242424));
    vx::fillRoundedRectangle (g, r, topLeft, topRight, bottomRight, bottomLeft, 3.0f);
    g.setColour (red);
    vx::drawRoundedRectangle (g, r, topLeft, topRight, bottomRight, bottomLeft, 3.0f, 3.0f);
}

// The skin's embossed text: a shadow below, then the text.
template <typename Draw>
void drawWithShadow (juce::Graphics& g, juce::Colour colour, float shadowOffset, float textOffset, Draw&& draw)
{
    // The draw callback runs twice with a vertical offset in pixels. It must not set a colour
    // itself, or the shadow and the text would come out alike.
    g.setColour (shadow);
    draw (shadowOffset);
    g.setColour (colour);
    draw (textOffset);
}
} // namespace

// Looks the fonts up once, so the typefaces must already be in the repository. The repository is
// also consulted later for drawables and therefore has to outlive this object; a null one is
// accepted.
AppLookAndFeel::AppLookAndFeel (const vx::StuffRepository* r)
    : IconInProperties (r)
    , buttonFont (fontOf (r, "Myriad Pro Bold", 12.65f))
    , comboBoxFont (fontOf (r, "Myriad Pro Bold", 12.65f))
    , popupMenuFont (fontOf (r, "Myriad Pro Bold", 13.8f))
    , titleFont (fontOf (r, "Myriad Pro Regular", 20.7f))
    , alertFont (fontOf (r, "Myriad Pro Regular", 16.1f))
    , toggleFont (fontOf (r, "Myriad Pro Regular", 13.8f))
    , tooltipTitleFont (fontOf (r, "Myriad Pro Bold", 14.95f))
    , tooltipFont (fontOf (r, "Myriad Pro Regular", 13.8f))
{
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    // The ids belong to different enums, and the casts give the braced list a single element type.
    for (int id :
         { (int) juce::ListBox::outlineColourId, (int) juce::ListBox::textColourId, (int) juce::Label::textColourId,
           (int) juce::ComboBox::textColourId, (int) juce::AlertWindow::textColourId,
           (int) juce::TextEditor::textColourId, (int) juce::TextEditor::outlineColourId })
        setColour (id, SkinColours::text);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff000000));
    for (int id : { (int) juce::TextEditor::focusedOutlineColourId, (int) juce::TextEditor::shadowColourId,
                    (int) juce::TextEditor::highlightColourId })
        setColour (id, SkinColours::highlight);
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff101010));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff111111));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff333333));
}

AppLookAndFeel::~AppLookAndFeel() = default;

// The mark sits in the component's own property set, so a component of whatever class can carry
// it. An absent property counts as false.
bool AppLookAndFeel::isDrawnWithHole (const juce::Component& component)
{
    return (bool) component.getProperties().getWithDefault ("withHole", false);
}

juce::Drawable* AppLookAndFeel::drawable_ (const char* path) const
{
    // Null is a normal result here, so callers test it before they draw.
    return repository != nullptr ? repository->getDrawable (path) : nullptr;
}

// Splits a tip of the form "*title* text | extra". For example, "*Gain* Sets the level | Shift:
// fine" gives the title "Gain", the text "Sets the level" and the extra "Shift: fine". A tip with
// neither mark is returned unchanged as the text.
AppLookAndFeel::TooltipParts AppLookAndFeel::parseTooltip (const juce::String& tip)
{
    TooltipParts parts { {}, tip, {} };
    if (tip.startsWithChar ('*'))
    {
        // The search starts after the opening star. Without a second star it yields -1 and the
        // whole tip stays text; "**" yields 1 and an empty title, which layoutTooltip_ leaves out.
        const int close = tip.indexOfChar (1, '*');
        if (close > 0)
        {
            parts.title = tip.substring (1, close).trim();
            parts.text = tip.substring (close + 1).trim();
        }
    }

    // The bar is looked for after the title has been cut off, so a bar within the title does not
    // split. The first bar counts; later ones stay in the extra part.
    const int bar = parts.text.indexOfChar ('|');
    if (bar >= 0)
    {
        parts.extra = parts.text.substring (bar + 1).trim();
        parts.text = parts.text.substring (0, bar).trim();
    }
    return parts;
}

void AppLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                    bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.setColour (bar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);
    // The track is already painted at this point, so a bar without a thumb still shows its
    // background.
    if (thumbSize <= 0)
        return;

    // The thumb is inset by 2 pixels on both sides across the scrolling direction: a vertical bar
    // 12 pixels wide gets a thumb of 8.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<int> (x + 2, thumbStartPosition, juce::jmax (0, width - 4), thumbSize)
                           : juce::Rectangle<int> (thumbStartPosition, y + 2, thumbSize, juce::jmax (0, height - 4));
    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId));
    g.fillRoundedRectangle (thumb.toFloat(), 3.0f);
}

void AppLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                           bool isButtonDown)
{
    // A corner is round only where the button joins no neighbour on either of its edges.
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    // A button joined only on its right keeps its two left corners round and gets square right
    // ones.
    drawFlatButton (g, button.getWidth(), button.getHeight(), isButtonDown, ! (left || top), ! (right || top),
                    ! (right || bottom), ! (left || bottom));

    const auto area = contentArea (button);
    // The icon leaves one pixel free above and below: a content height of 26 gives 24. Raising the
    // height to at least 2 first keeps the result from going below zero.
    drawIcon (g, button,
              juce::Rectangle<int> (area.getX(), area.getY() + 1, area.getWidth(), juce::jmax (area.getHeight(), 2) - 2)
                  .toFloat());
}

juce::Font AppLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // A button can carry its own text size in the "font-height" property. The exact comparison
    // works because -1 is the default itself, passed through unchanged.
    const auto height = (float) button.getProperties().getWithDefault ("font-height", -1.0f);
    return height == -1.0f ? buttonFont : buttonFont.withHeight (height);
}

void AppLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool)
{
    const auto area = contentArea (button);
    // Two pixels are kept free below for the shadow, which is drawn 2 lower: in an area 26 high
    // the text box is 24, and its shadow copy ends exactly at 26.
    const auto textArea = area.withHeight (juce::jmax (0, area.getHeight() - 2));
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // A toggled-on button keeps its colour under the mouse, since the highlight is tested second.
    const juce::Colour colour (button.getToggleState() ? 0xfff7931e : isHighlighted ? 0xffff9933 : 0xffdddddd);
    drawWithShadow (g, colour, 2.0f, 1.0f,
                    [&] (float dy)
                    {
                        g.drawFittedText (button.getButtonText(), textArea.translated (0, (int) dy),
                                          juce::Justification::centred, 1, 1.0f);
                    });
}

void AppLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const int w = button.getWidth(), h = button.getHeight();
    g.setColour (panelTint);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 4.0f);

    // The tick gets a column of 20 pixels at the left. A narrower button gives its whole width to
    // the tick and leaves no room for text.
    const int tickWidth = juce::jmin (w, 20);
    if (auto* tick =
            drawable_ (button.getToggleState() ? "/vector/icons/buttons/tick-on" : "/vector/icons/buttons/tick-off"))
        tick->drawWithin (g, juce::Rectangle<float> ((float) tickWidth, (float) h),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setFont (toggleFont);
    g.setColour (SkinColours::text);
    // The line limit comes from the height, with 1.1 font heights counted per line. With a font
    // height of 13.8 a line takes 15.18, so a button 40 pixels high allows 2 lines.
    g.drawFittedText (button.getButtonText(), tickWidth, 0, w - tickWidth, h, juce::Justification::centredLeft,
                      (int) ((float) h / (toggleFont.getHeight() * 1.1f)));
}

void AppLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                                  bool, bool, bool)
{
    // The drawable is centred in the box and shrunk when too large, but not enlarged.
    if (auto* tick = drawable_ (ticked ? "/vector/icons/buttons/tick-on" : "/vector/icons/buttons/tick-off"))
        tick->drawWithin (g, { x, y, w, h },
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}

juce::AlertWindow* AppLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                      const juce::String& button1, const juce::String& button2,
                                                      const juce::String& button3, juce::MessageBoxIconType iconType,
                                                      int numButtons, juce::Component* associatedComponent)
{
    auto* window = vx::createAlertWindowWithLookAndFeel (*this, title, message, button1, button2, button3, iconType,
                                                         numButtons, associatedComponent);
    // The buttons exist only once the window has been built, so they are marked here. The mark
    // makes contentArea inset their text and icon; direct children that are not text buttons stay
    // unmarked.
    for (auto* child : window->getChildren())
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
            child->getProperties().set ("withHole", true);
    return window;
}

void AppLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                   juce::TextLayout& textLayout)
{
    fillWindowBackground (g, window.getWidth(), window.getHeight());

    if (textLayout.getNumLines() > 0)
    {
        // The first line of the layout is treated as the heading and gets a tinted strip behind
        // it, so the strip must be painted before the text.
        const auto& first = textLayout.getLine (0);
        // The same offset serves as top and side margin. With a text area starting at y = 20 and a
        // window 400 wide, t is 18 and the strip is 364 wide, from 18 to 382.
        const auto t = (float) (textArea.getY() - 2);
        g.setColour (panelTint);
        g.fillRoundedRectangle (t, t, (float) window.getWidth() - 2.0f * t, first.ascent + first.descent + 5.0f, 4.0f);
    }
    textLayout.draw (g, textArea.toFloat());
}

void AppLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> r (1.5f, 1.5f, juce::jmax (0.0f, (float) width - 3.0f),
                                    juce::jmax (0.0f, (float) height - 3.0f));
    g.setColour (juce::Colour (0xff242424));
    g.fillRect (r);
    g.setColour (red);
    g.drawRect (r, 1.0f);
}

void AppLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String&, const juce::Drawable*,
                                        const juce::Colour*)
{
    if (isSeparator)
    {
        const int x = area.getX() + area.getHeight();
        const int width = juce::jmax (0, area.getWidth() - 2 * area.getHeight());
        const int y = area.getCentreY() - 1;
        g.setColour (juce::Colour (0xff181818));
        g.fillRect (x, y, width, 1);
        g.setColour (juce::Colour (0xff666666));
        g.fillRect (x, y + 1, width, 1);
        return;
    }

    // Inactive items show no highlight, even under the mouse.
    if (isHighlighted && isActive)
    {
        g.setGradientFill (juce::ColourGradient::vertical (orange, (float) area.getY(), juce::Colour (0xffbf5313),
                                                           (float) area.getBottom()));
        g.fillRect (area);
        g.setColour (juce::Colour (0xfffbb03b));
        g.fillRect (area.getX(), area.getY(), area.getWidth(), 1);
    }

    // A square as high as the item, at its left, is reserved for the tick mark, ticked or not, so
    // the texts of equally high items line up. In an item 200 by 22 the text starts 22 pixels in.
    const int m = juce::jmin (area.getWidth(), area.getHeight());
    const juce::Rectangle<float> square (
        (float) area.getX(), (float) area.getY() + (float) (area.getHeight() - m) * 0.5f, (float) m, (float) m);
    const auto textArea = area.withTrimmedLeft (m);
    g.setFont (popupMenuFont);

    // Text, dot and arrow are drawn in the same callback, so all three get the same shadow and the
    // same active or greyed colour.
    drawWithShadow (
        g, juce::Colour (isActive ? 0xffdddddd : 0xff707070), 1.0f, 0.0f,
        [&] (float dy)
        {
            g.drawFittedText (text, textArea.translated (0, (int) dy), juce::Justification::centredLeft, 1);
            if (isTicked)
            {
                const auto dot = (float) m / 3.0f;
                g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (square.getCentre()).translated (0.0f, dy));
            }
            if (hasSubMenu)
            {
                const auto arrow = (float) m * 0.3f;
                // Places the arrow so that its tip ends a third of m before the right edge. For m
                // = 30 the arrow size is 9, the base lies 15.4 from the edge and the tip 10.
                const auto x = (float) area.getRight() - (float) m / 3.0f - arrow * 0.6f;
                const auto y = square.getCentreY() + dy;
                juce::Path triangle;
                triangle.addTriangle (x, y - arrow * 0.5f, x, y + arrow * 0.5f, x + arrow * 0.6f, y);
                g.fillPath (triangle);
            }
        });
}

void AppLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 const juce::String& sectionName)
{
    // The header font is a fifth larger than the item font but is capped at the header's height:
    // with an item font of 13.8 it would be 16.56, and a header 14 pixels high limits it to 14.
    g.setFont (popupMenuFont.withHeight (juce::jmin (popupMenuFont.getHeight() * 1.2f, (float) area.getHeight())));
    g.setColour (juce::Colour (0x20ffffff));
    g.fillRoundedRectangle (juce::Rectangle<int> (area.getX() + 2, area.getY() + 2, juce::jmax (4, area.getWidth() - 4),
                                                  juce::jmax (4, area.getHeight() - 4))
                                .toFloat(),
                            4.0f);
    drawWithShadow (g, SkinColours::text, 1.0f, 0.0f,
                    [&] (float dy)
                    { g.drawText (sectionName, area.translated (0, (int) dy), juce::Justification::centred, true); });
}

void AppLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                   int buttonY, int buttonW, int buttonH, juce::ComboBox&)
{
    drawFlatButton (g, width, height, isButtonDown, true, true, true, true);
    // The arrow sits at the left of the button area, centred vertically, and is left out when the
    // drawable is missing.
    if (auto* arrow = drawable_ ("/vector/icons/buttons/combo"))
        arrow->drawWithin (
            g, juce::Rectangle<int> (buttonX, buttonY, juce::jmax (0, buttonW), juce::jmax (0, buttonH)).toFloat(),
            juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid |
                juce::RectanglePlacement::onlyReduceInSize,
            1.0f);
}

juce::Label* AppLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The combo box takes ownership of the returned label. The zero border leaves the margins
    // entirely to positionComboBoxText.
    auto* label = new juce::Label ({}, {});
    label->setFont (getComboBoxFont (box));
    label->setBorderSize ({ 0, 0, 0, 0 });
    return label;
}

void AppLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The marked case is the plain inset of (0, 1) plus the 2-pixel hole border on both axes, so a
    // change to holeBorder has to be repeated here.
    auto area = isDrawnWithHole (box) ? box.getLocalBounds().reduced (2, 3) : box.getLocalBounds().reduced (0, 1);
    // Margins of 10 at the left and 22 at the right are taken off. A marked box 100 wide starts
    // with 96 and leaves 64 for the label, beginning at x = 12.
    area.removeFromLeft (juce::jmin (10, area.getWidth()));
    area.removeFromRight (juce::jmin (22, area.getWidth()));
    label.setBounds (area);
    label.setFont (getComboBoxFont (box));
}

void AppLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                       juce::Slider& slider)
{
    // The knob uses the largest centred square, so it stays round in an oblong area: 60 by 40
    // gives a 40-pixel knob starting 10 pixels in.
    const auto side = (float) juce::jmin (width, height);
    auto knob = juce::Rectangle<float> (side, side)
                    .withCentre (juce::Rectangle<int> (x, y, width, height).toFloat().getCentre());

    // The hole is a full-size disc running from light at the top to dark at the bottom. The knob
    // then shrinks by holeBorder on all sides, which leaves the disc visible as a ring.
    if (isDrawnWithHole (slider))
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x28ffffff), knob.getY(),
                                                           juce::Colour (0x7f000000), knob.getBottom()));
        g.fillEllipse (knob);
        knob = knob.reduced ((float) holeBorder);
    }
    // A marked slider of side 4 has nothing left after the inset, and the gradients below need a
    // real extent.
    if (knob.isEmpty())
        return;

    const auto centre = knob.getCentre();
    // A radial gradient: the second point, at the top edge, sets its radius to that of the knob,
    // so the colour lightens from the centre to the rim.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0f0f0f), centre, juce::Colour (0xff4a4a4a),
                                             { centre.x, knob.getY() }, true));
    g.fillEllipse (knob);

    const juce::Colour rims[] = { juce::Colour (0x4cffffff), juce::Colour (0x19ffffff), juce::Colour (0x0cffffff) };
    // Three one-pixel rings at insets of 0.5, 1.0 and 1.5 overlap while their opacity falls, which
    // gives the rim a soft edge. The first inset keeps the stroke within the knob.
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (rims[i]);
        g.drawEllipse (knob.reduced (0.5f + 0.5f * (float) i), 1.0f);
    }

    const auto cap = knob.reduced (2.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4d4d4d), cap.getY(), juce::Colour (0xff242424),
                                                       cap.getBottom()));
    // The fill lies 3.5 pixels inside the knob (2.0 plus 1.5), while its gradient spans the
    // slightly larger cap.
    g.fillEllipse (cap.reduced (1.5f));

    // Linear between the two angles, which JUCE gives in radians clockwise from the top. From 4 to
    // 8 radians, a position of 0.5 gives 6. The pointer is built at twelve o'clock and then turned
    // about the centre.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const auto rotation = juce::AffineTransform::rotation (angle, centre.x, centre.y);
    // The shadow comes first so that the pointer covers it. Its offset is applied before the
    // rotation, so it shifts towards the knob's centre at any angle instead of down the screen.
    for (const auto& [colour, dy] : { std::pair { shadow, 1.0f }, std::pair { SkinColours::text, 0.0f } })
    {
        juce::Path pointer;
        pointer.addRectangle (centre.x - 1.0f, knob.getY() + 3.0f + dy, 2.0f, 8.0f);
        g.setColour (colour);
        g.fillPath (pointer, rotation);
    }
}

// Shared by getTooltipBounds and drawTooltip, so the measured size and the drawn text come from
// the same wrapping at 300 pixels. The line breaks are attached to the title and the extra part,
// so a missing part leaves no blank line.
juce::TextLayout AppLookAndFeel::layoutTooltip_ (const juce::String& tip) const
{
    const auto parts = parseTooltip (tip);
    juce::AttributedString text;
    if (parts.title.isNotEmpty())
        text.append (parts.title + "\n", tooltipTitleFont, SkinColours::highlight);
    text.append (parts.text, tooltipFont, juce::Colours::black);
    if (parts.extra.isNotEmpty())
        text.append ("\n" + parts.extra, tooltipFont, red);

    juce::TextLayout layout;
    layout.createLayout (text, 300.0f);
    return layout;
}

juce::Rectangle<int> AppLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int>)
{
    const auto layout = layoutTooltip_ (tipText);
    // Adds 16 pixels of margin in both directions: a layout of 200 by 30 gives a tooltip of 216 by
    // 46. drawTooltip takes off 14 and 16 again, which leaves 202 by 30 for the text. Change these
    // numbers together.
    return { screenPos.x, screenPos.y, (int) (juce::jmax (-16.0f, layout.getWidth()) + 16.0f),
             (int) (juce::jmax (-16.0f, layout.getHeight()) + 16.0f) };
}

void AppLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Three overlapping fills make a bevel. The gradient covers everything except the first row,
    // which stays light, and the last row, which stays dark.
    g.setColour (juce::Colour::greyLevel (0.96f));
    g.fillRect (0, 0, width, height - 2);
    g.setColour (juce::Colour::greyLevel (0.666f));
    g.fillRect (0, 2, width, height - 2);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour::greyLevel (0.92f), 1.0f,
                                                       juce::Colour::greyLevel (0.6957f), (float) height - 1.0f));
    g.fillRect (0, 1, width, height - 2);

    // Below 15 pixels in width or 17 in height the text area becomes 0 instead of negative.
    layoutTooltip_ (text).draw (
        g, { 7.0f, 8.0f, width < 15 ? 0.0f : (float) width - 14.0f, height < 17 ? 0.0f : (float) height - 16.0f });
}

void AppLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    juce::Path corner;
    corner.addTriangle ((float) w, 0.0f, (float) w, (float) h, 0.0f, (float) h);
    g.setColour (juce::Colours::black);
    g.fillPath (corner);

    // Steps every 2 pixels down the diagonal: a grey tread and a black riser each.
    const float slope = h > 0 ? (float) w / (float) h : 0.0f;
    // With w = h = 16 the slope is 1, and the first step covers x from 14 to 16 at y = 0, the next
    // 12 to 14 at y = 2. The condition leaves out a last step that would not fit fully.
    for (int y = 0; y + 2 <= h; y += 2)
    {
        const float x = (float) w - (float) y * slope;
        // Small grips lose detail: up to 8 pixels of height there are no treads, and up to 9
        // pixels of width no risers. The riser is drawn second and covers the left end of its
        // tread.
        if (h > 8)
        {
            g.setColour (juce::Colour (0xff4d4d4d));
            g.fillRect (x - 2.0f * slope, (float) y, 2.0f * slope, 1.0f);
        }
        if (w > 9)
        {
            g.setColour (juce::Colours::black);
            g.fillRect (x - 2.0f * slope, (float) y, 1.0f, 2.0f);
        }
    }
}

void AppLookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&,
                                                    juce::ResizableWindow&)
{
    fillWindowBackground (g, w, h);
}

void AppLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int,
                                                 int, const juce::Image*, bool)
{
    g.setColour (juce::Colours::black);
    // The bottom three rows form the divider: in a bar 30 high, rows 27 and 28 are black and row
    // 29 carries the faint line. The title is centred in the height above them.
    g.fillRect (0, h - 3, w, 2);
    g.setColour (juce::Colour (0x0cffffff));
    g.fillRect (2, h - 1, juce::jmax (0, w - 4), 1);

    g.setFont (titleFont);
    drawWithShadow (
        g, window.isActiveWindow() ? SkinColours::highlight : SkinColours::text, 1.0f, 0.0f,
        [&] (float dy)
        { g.drawText (window.getName(), 0, (int) dy, w, juce::jmax (0, h - 3), juce::Justification::centred, true); });
}

juce::Button* AppLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Close is the one title bar button this style offers, which is why
    // positionDocumentWindowButtons ignores the other two.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    auto* button = new vx::DrawableButton ("closeButton", juce::DrawableButton::ImageFitted);
    auto* off = drawable_ ("/vector/icons/buttons/close-off");
    auto* on = drawable_ ("/vector/icons/buttons/close-on");
    // The "off" drawable is the normal image and is required; "on" may be null, which leaves the
    // pressed state without its own image.
    if (off != nullptr)
        button->setImages (off, nullptr, on);

    // The button takes the union of both drawables' bounds, so neither state is clipped, and
    // rounds it outwards to whole pixels: bounds from 0 to 15.2 give a size of 16.
    juce::Rectangle<float> size;
    for (auto* d : { off, on })
        if (d != nullptr)
            size = size.isEmpty() ? d->getDrawableBounds() : size.getUnion (d->getDrawableBounds());
    const auto whole = size.getSmallestIntegerContainer();
    button->setSize (whole.getWidth(), whole.getHeight());
    return button;
}

void AppLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                                    int titleBarH, juce::Button*, juce::Button*,
                                                    juce::Button* closeButton, bool positionTitleBarButtonsOnLeft)
{
    if (closeButton == nullptr)
        return;

    // The margin that centres the button vertically is used at the side too, so the button must
    // already have its size. In a bar 400 by 30 starting at x = 0, a 16-pixel button gets a margin
    // of 7 and sits at x = 377, or at 7 on the left.
    const int margin = (titleBarH - closeButton->getHeight()) / 2;
    const int x =
        positionTitleBarButtonsOnLeft ? titleBarX + margin : titleBarX + titleBarW - margin - closeButton->getWidth();
    closeButton->setTopLeftPosition (x, titleBarY + margin);
}
