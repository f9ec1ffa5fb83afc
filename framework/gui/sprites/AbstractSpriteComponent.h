#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** A component that shows one frame of a sequence of frames, chosen by its owner or stepped by a frame animation.
    Message thread only. */
class AbstractSpriteComponent : public juce::Component, private juce::Timer
{
public:
    AbstractSpriteComponent() = default;
    ~AbstractSpriteComponent() override;

    /** The number of frames there are to show. */
    virtual int getNumFrames() const = 0;

    int getCurrentFrame() const noexcept { return currentFrame; }

    /** Shows frame when it lies in 0 .. getNumFrames() - 1 and differs from the frame shown; else does nothing. */
    void setCurrentFrame (int frame);

    /** Runs the frames from startFrame at startTime to endFrame at endTime, times on juce::Time's millisecond
        counter; the last step lands exactly on endFrame and stops the animation. */
    void startAnimation (int startFrame, int startTime, int endFrame, int endTime);

    bool isAnimating() const { return isTimerRunning(); }

protected:
    /** One animation step at the millisecond counter value now. */
    void stepAnimation (int now);

    int currentFrame = 0;
    int animationStartFrame = 0, animationStartTime = 0;
    int animationEndFrame = 0, animationEndTime = 0;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbstractSpriteComponent)
};
} // namespace vx
