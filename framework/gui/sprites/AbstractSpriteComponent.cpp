/*
 * Shows one frame at a time and moves it evenly through a range over time. startAnimation stores
 * the range and starts the timer, each tick passes the clock to stepAnimation, and setCurrentFrame
 * repaints only on a real change.
 */
#include "framework/gui/sprites/AbstractSpriteComponent.h"

namespace vx
{
namespace
{
// About one step per display refresh.
constexpr int animationIntervalMs = 16;
} // namespace

AbstractSpriteComponent::~AbstractSpriteComponent()
{
    stopTimer();
}

void AbstractSpriteComponent::setCurrentFrame (int frame)
{
    if (frame < 0 || frame >= getNumFrames() || frame == currentFrame)
        return;

    currentFrame = frame;
    repaint();
}

void AbstractSpriteComponent::startAnimation (int startFrame, int startTime, int endFrame, int endTime)
{
    animationStartFrame = startFrame;
    animationStartTime = startTime;
    animationEndFrame = endFrame;
    animationEndTime = endTime;
    startTimer (animationIntervalMs);
}

void AbstractSpriteComponent::stepAnimation (int now)
{
    int frame = animationEndFrame;

    // Multiplying before the integer division keeps the progress from truncating to 0: frames 0 to
    // 10 over 1000 to 1160 ms give 10 * 40 / 160 = 2 at 1040.
    if (now >= animationEndTime)
        stopTimer();
    else if (now != animationStartTime)
        frame = animationStartFrame + (animationEndFrame - animationStartFrame) * (now - animationStartTime) /
                                          (animationEndTime - animationStartTime);
    else
        frame = animationStartFrame;

    setCurrentFrame (frame);
}

void AbstractSpriteComponent::timerCallback()
{
    stepAnimation ((int) juce::Time::getMillisecondCounter());
}
} // namespace vx
