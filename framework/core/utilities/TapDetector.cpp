/*
 * Keeps the times of the latest taps in a short list and derives the tempo from the span between
 * the oldest and the newest. A reading needs a full list, and a tap after a long pause empties it
 * first.
 */
#include "framework/core/utilities/TapDetector.h"

namespace vx
{
TapDetector::TapDetector (std::function<juce::int64()> c)
    : clock (std::move (c))
{
    if (! clock)
        clock = [] { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); };
}

void TapDetector::tap()
{
    const juce::int64 now = clock();
    const juce::ScopedLock sl (lock);
    if (! taps.isEmpty() && now - taps.getLast() > timeoutMs)
        taps.clearQuick();
    taps.add (now);
    while (taps.size() > maxTaps)
        taps.remove (0);
}

float TapDetector::getIntervalSeconds() const
{
    const juce::ScopedLock sl (lock);
    if (taps.size() != maxTaps)
        return 0.0f;
    // Averages the gaps: taps at 0, 400 and 1000 ms give 1000 / 2 / 1000 = 0.5 s.
    return (float) (taps.getLast() - taps.getFirst()) / (float) (taps.size() - 1) / 1000.0f;
}

float TapDetector::getTapsPerSecond() const
{
    const juce::ScopedLock sl (lock);
    // Taps within one millisecond would give an infinite rate.
    if (taps.size() != maxTaps || taps.getLast() == taps.getFirst())
        return 0.0f;
    return (float) (taps.size() - 1) * 1000.0f / (float) (taps.getLast() - taps.getFirst());
}
} // namespace vx
