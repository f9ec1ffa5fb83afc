/*
 * Measures the area the children cover and sizes the parent from its far edges, so space before
 * the first child counts towards the size.
 */
#include "framework/gui/components/ComponentSizing.h"

namespace vx
{
juce::Rectangle<int> getChildrenUnion (const juce::Component& component, bool includeHiddenChildren)
{
    juce::Rectangle<int> united;
    for (auto* child : component.getChildren())
    {
        if (! includeHiddenChildren && ! child->isVisible())
            continue;

        const auto bounds = child->getBoundsInParent();
        if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
            continue;

        // The first child counted replaces the empty start value.
        united = united.isEmpty() ? bounds : united.getUnion (bounds);
    }
    return united;
}

void setSizeToFitChildren (juce::Component& component, bool includeHiddenChildren, bool mirrorLeftMargin,
                           bool mirrorTopMargin)
{
    const auto united = getChildrenUnion (component, includeHiddenChildren);

    // Children spanning x 10 to 110 give 110, or 120 with the left margin mirrored. A negative
    // left edge adds nothing.
    int width = united.getRight();
    if (mirrorLeftMargin && united.getX() >= 0)
        width += united.getX();

    int height = united.getBottom();
    if (mirrorTopMargin && united.getY() >= 0)
        height += united.getY();

    component.setSize (width, height);
}
} // namespace vx
