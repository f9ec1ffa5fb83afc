/*
 * Draws a button's icon from settings kept in the button's own property set, so one drawing object
 * serves many buttons and keeps no state per button. Without a usable path, repository or
 * drawable, nothing is drawn.
 */
#include "product/editor/looks/IconInProperties.h"

#include "framework/core/resources/StuffRepository.h"

IconInProperties::IconInProperties (const vx::StuffRepository* r)
    : repository (r)
{
}

void IconInProperties::drawIcon (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> area) const
{
    const auto& properties = button.getProperties();
    const auto* path = button.getToggleState() ? properties.getVarPointer ("drawableIconOn") : nullptr;
    // A button that is toggled on but names no separate "on" drawable falls back to the ordinary
    // one.
    if (path == nullptr)
        path = properties.getVarPointer ("drawableIcon");
    if (path == nullptr || repository == nullptr)
        return;

    auto* drawable = repository->getDrawable (path->toString());
    if (drawable == nullptr)
        return;

    const auto own = drawable->getDrawableBounds();
    auto w = (float) properties.getWithDefault ("wIcon", own.getWidth());
    auto h = (float) properties.getWithDefault ("hIcon", own.getHeight());
    // In an area 40 wide, a "wIcon" of -10 gives a width of 30.
    if (w < 0.0f)
        w += area.getWidth();
    if (h < 0.0f)
        h += area.getHeight();

    // Only a position that is set counts from the far edge when negative; the centred default never does.
    auto x = area.getX() + area.getWidth() * 0.5f - w * 0.5f;
    if (const auto* set = properties.getVarPointer ("xIcon"))
        x = (float) *set < 0.0f ? area.getWidth() - w + (float) *set : (float) *set;
    auto y = area.getY() + area.getHeight() * 0.5f - h * 0.5f;
    if (const auto* set = properties.getVarPointer ("yIcon"))
        y = (float) *set < 0.0f ? area.getHeight() - h + (float) *set : (float) *set;

    // Without a stretch flag the drawable keeps its proportions, so it may fill only part of the
    // rectangle, from its top left corner.
    drawable->drawWithin (g, { x, y, w, h }, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop, 1.0f);
}
