/*
 * Free helpers for JUCE interfaces: they build labels and fonts, refit alert window buttons, end
 * modal states, sort mouse clicks and draw rectangles with chosen corners rounded. They keep no
 * state of their own and work on what the caller passes in or, for modal states, on JUCE's own
 * modal stack. The fill and draw helpers both trace their outline with addRoundedRectangle, so the
 * two match for equal arguments.
 */
#include "framework/core/ui/GuiUtilities.h"

namespace vx
{
std::unique_ptr<juce::Label> createLabel (const juce::String& componentName, const LabelSettings& settings)
{
    return createLabel (componentName, {}, settings);
}

std::unique_ptr<juce::Label> createLabel (const juce::String& componentName, const juce::String& text,
                                          const LabelSettings& settings)
{
    auto label = std::make_unique<juce::Label> (componentName, text);
    label->setJustificationType (settings.justification);
    label->setInterceptsMouseClicks (settings.interceptsMouseClicks, settings.interceptsMouseClicks);
    label->setFont (settings.font);
    label->setBorderSize (settings.border);
    label->setMinimumHorizontalScale (settings.minimumHorizontalScale);
    for (const auto& [id, colour] : settings.colours)
        label->setColour (id, colour);
    // The label keeps a plain pointer, so the look-and-feel has to outlive it.
    if (settings.lookAndFeel != nullptr)
        label->setLookAndFeel (settings.lookAndFeel);
    return label;
}

juce::Font fontFromTypeface (const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface == nullptr)
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
    return juce::Font (typeface).withHeight (height);
}

float fontHeightForAscent (const juce::Typeface::Ptr& typeface, float targetHeight, float ratio)
{
    const float ascent = typeface != nullptr ? typeface->getAscent() : 0.0f;
    // Written as a negation so that a NaN ascent takes this branch too. With targetHeight 20 and
    // ratio 0.5, an ascent of 0.8 gives 20 * 0.5 / 0.8 = 12.5, whose ascent is 10; without an
    // ascent the result is 10.
    if (! (ascent > 0.0f))
        return targetHeight * ratio;
    return targetHeight * ratio / ascent;
}

void fitAlertWindowButtons (juce::AlertWindow& window)
{
    juce::Array<juce::TextButton*> buttons;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);
    if (buttons.isEmpty())
        return;

    auto& lookAndFeel = window.getLookAndFeel();
    const auto widths = lookAndFeel.getWidthsForTextButtons (window, buttons);
    const int height = lookAndFeel.getAlertWindowButtonHeight();
    // widths matches buttons by index, and the loop stops at the shorter list in case a
    // look-and-feel returns fewer widths. The sizes have to be set before the change is sent,
    // since the new layout reads them.
    for (int i = 0; i < buttons.size() && i < widths.size(); ++i)
        buttons.getUnchecked (i)->setSize (widths[i], height);
    // The window places its buttons, and takes its width from theirs, when its look changes.
    window.sendLookAndFeelChange();
}

void setModalId (juce::Component& component, int id)
{
    component.getProperties().set ("vx_modalId", id);
}

void exitCurrentModalState (int result)
{
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState (result);
}

// The count is taken once: three modal components give three rounds, each ending the one then on
// top, and a component that becomes modal meanwhile adds no round.
void exitAllModalStates (int result)
{
    // Bounded, in case a component refuses to leave its modal state.
    for (int left = juce::ModalComponentManager::getInstance()->getNumModalComponents(); left > 0; --left)
        exitCurrentModalState (result);
}

// Not the exact opposite of isPopupMenuClick: with both buttons down and no control key, both
// return true, so the order in which a caller tests them matters.
bool isPlainLeftClick (const juce::MouseEvent& event)
{
    return event.mods.isLeftButtonDown() && ! event.mods.isCtrlDown();
}

bool isPopupMenuClick (const juce::MouseEvent& event)
{
    return event.mods.isRightButtonDown() || (event.mods.isLeftButtonDown() && event.mods.isCtrlDown());
}

void addRoundedRectangle (juce::Path& path, float x, float y, float width, float height, bool topLeft, bool topRight,
                          bool bottomRight, bool bottomLeft, float cornerSize)
{
    using juce::MathConstants;
    // A 40 by 10 rectangle with cornerSize 8 gets r = 5, so two arcs on one side never overlap; a
    // negative cornerSize gives 0 and square corners. Width and height must not be negative, as
    // jlimit expects its limits in order.
    const float r = juce::jlimit (0.0f, juce::jmin (width, height) * 0.5f, cornerSize);
    const float right = x + width, bottom = y + height;

    // Angles run clockwise from 12 o'clock; each arc is the quarter circle inside its corner.
    auto corner = [&path, r] (float left, float top, float from, bool startsPath)
    { path.addArc (left, top, 2.0f * r, 2.0f * r, from, from + MathConstants<float>::halfPi, startsPath); };

    // Starts the outline. The arc runs from 9 o'clock, at (x, y + r), to 12 o'clock, at (x + r,
    // y).
    if (topLeft && r > 0.0f)
        corner (x, y, 1.5f * MathConstants<float>::pi, true);
    else
        path.startNewSubPath (x, y);

    // An arc that does not start a path is joined to the previous point by a straight line, which
    // draws the top edge. With x = 0, y = 0, width 40 and r = 5 the line runs to (35, 0) and the
    // arc ends at (40, 5).
    if (topRight && r > 0.0f)
        corner (right - 2.0f * r, y, 0.0f, false);
    else
        path.lineTo (right, y);

    if (bottomRight && r > 0.0f)
        corner (right - 2.0f * r, bottom - 2.0f * r, MathConstants<float>::halfPi, false);
    else
        path.lineTo (right, bottom);

    if (bottomLeft && r > 0.0f)
        corner (x, bottom - 2.0f * r, MathConstants<float>::pi, false);
    else
        path.lineTo (x, bottom);

    // Draws the left edge, from the end of the bottom-left corner up to the starting point.
    path.closeSubPath();
}

void fillRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, bool topLeft, bool topRight,
                           bool bottomRight, bool bottomLeft, float cornerSize)
{
    juce::Path path;
    addRoundedRectangle (path, area.getX(), area.getY(), area.getWidth(), area.getHeight(), topLeft, topRight,
                         bottomRight, bottomLeft, cornerSize);
    g.fillPath (path);
}

void drawRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, bool topLeft, bool topRight,
                           bool bottomRight, bool bottomLeft, float cornerSize, float lineThickness)
{
    juce::Path path;
    addRoundedRectangle (path, area.getX(), area.getY(), area.getWidth(), area.getHeight(), topLeft, topRight,
                         bottomRight, bottomLeft, cornerSize);
    // The stroke is centred on the outline, so half of lineThickness falls outside area: a
    // thickness of 2 reaches 1 beyond each side. Callers that need it inside must shrink area
    // first.
    g.strokePath (path, juce::PathStrokeType (lineThickness));
}
} // namespace vx
