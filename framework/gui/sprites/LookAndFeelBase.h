#pragma once

#include "framework/gui/sprites/Box.h"

namespace vx::box
{
/** A look-and-feel that draws with the frames of one sprite box. When it goes away the box may give back the
    decoded images nobody else holds. Message thread only. */
class LookAndFeelBase : public juce::LookAndFeel_V4
{
public:
    /** The box is not owned and outlives the look-and-feel. releaseDelaySeconds: what the box does with its decoded
        images when this look-and-feel is destroyed (Box::scheduleImageRelease). */
    LookAndFeelBase (Box& box, int releaseDelaySeconds);
    ~LookAndFeelBase() override;

    /** The box's hit-test mask at the logical point; true when the box has none. */
    virtual bool hitTestSprite (juce::Component& component, int x, int y);

protected:
    Box* box;
    int releaseDelaySeconds;
};
} // namespace vx::box
