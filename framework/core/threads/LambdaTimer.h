#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace vx
{
/** A juce::Timer that calls a stored function. Message thread only, like every timer. */
class LambdaTimer : public juce::Timer
{
public:
    LambdaTimer() = default;
    ~LambdaTimer() override;

    void setCallback (std::function<void()> newCallback) { callback = std::move (newCallback); }

    void timerCallback() override;

private:
    std::function<void()> callback;
};
} // namespace vx
