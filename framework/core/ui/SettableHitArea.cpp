/*
 * Decides whether a point hits the area a component was given. The setters record a kind with its
 * numbers, and hitTestArea tests by the latest kind. A deferred area passes the question up the
 * parent chain, again and again while the areas found defer too.
 */
#include "framework/core/ui/SettableHitArea.h"

namespace vx
{
void SettableHitArea::setHitAreaRectangle (juce::Rectangle<int> area) noexcept
{
    kind = rectangle;
    areaX = area.getX();
    areaY = area.getY();
    areaWidth = area.getWidth();
    areaHeight = area.getHeight();
}

void SettableHitArea::setHitAreaCircle (juce::Point<float> newCentre, float radius) noexcept
{
    kind = circle;
    centre = newCentre;
    // Kept squared so that the hit test needs no square root.
    squaredRadius = radius * radius;
}

bool SettableHitArea::hitTestArea (int x, int y) const
{
    switch (kind)
    {
        case rectangle:
            // With areaX 10 and areaWidth 5, x hits from 10 to 14; a zero width or height is never
            // hit.
            return x >= areaX && y >= areaY && x < areaX + areaWidth && y < areaY + areaHeight;

        case circle:
        {
            const float dx = (float) x - centre.x, dy = (float) y - centre.y;
            return dx * dx + dy * dy <= squaredRadius;
        }

        // The class is no component itself, so the parents are reached through a cast.
        case deferToEnclosing:
            if (auto* component = dynamic_cast<const juce::Component*> (this))
                for (auto* parent = component->getParentComponent(); parent != nullptr;
                     parent = parent->getParentComponent())
                    if (auto* area = dynamic_cast<const SettableHitArea*> (parent))
                        return area->hitTestArea (x, y);
            return true;

        default:
            return true;
    }
}
} // namespace vx
