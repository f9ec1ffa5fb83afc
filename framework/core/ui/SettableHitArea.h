#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** A hit area that a component can be given: a rectangle, a circle, or that of its nearest enclosing component that
    has one. A component derived from this answers its hitTest with hitTestArea. */
class SettableHitArea
{
public:
    enum Kind
    {
        wholeArea = 0,
        deferToEnclosing = 1,
        rectangle = 2,
        circle = 3,
    };

    virtual ~SettableHitArea() = default;

    void setHitAreaToWhole() noexcept { kind = wholeArea; }
    void setHitAreaDeferredToEnclosing() noexcept { kind = deferToEnclosing; }
    void setHitAreaRectangle (juce::Rectangle<int> area) noexcept;
    void setHitAreaCircle (juce::Point<float> centre, float radius) noexcept;

    int getHitAreaKind() const noexcept { return kind; }

    /** Rectangle: left and top edges inside, right and bottom outside. Circle: at most the radius from the centre.
        Deferred: the nearest enclosing SettableHitArea answers with the same coordinates (none: true). Whole: true. */
    bool hitTestArea (int x, int y) const;

private:
    int kind = wholeArea;
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    juce::Point<float> centre;
    float squaredRadius = 0.0f;
};
} // namespace vx
