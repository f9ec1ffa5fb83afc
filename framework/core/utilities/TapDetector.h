#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vx
{
/** Tap tempo from the last three taps; taps more than 3 s apart start over.
    Threads: any; the tap list has its own lock, so taps and readings may come from different threads. */
class TapDetector
{
public:
    /** clock gives the time in milliseconds; by default the high-resolution millisecond counter. */
    explicit TapDetector (std::function<juce::int64()> clock = {});

    void tap();

    /** Seconds between taps, or 0 until three taps are held. */
    float getIntervalSeconds() const;

    /** Taps per second, or 0 until three taps are held. */
    float getTapsPerSecond() const;

private:
    const int maxTaps = 3;
    const int timeoutMs = 3000;
    std::function<juce::int64()> clock;
    juce::CriticalSection lock;
    juce::Array<juce::int64> taps;
};
} // namespace vx
