#pragma once

#include <juce_events/juce_events.h>

namespace vx
{
/** A change listener that does nothing itself: a class that already listens through another base derives from it to
    register with a broadcaster a second time, and its one callback override then serves both bases. */
class DummyChangeListener : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
};
} // namespace vx
