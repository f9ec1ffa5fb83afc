/*
 * Records the core's parameter and restore notifications as short strings, so that a test can
 * compare their order as well as their number. The recorder registers itself on construction and
 * deregisters on destruction, so it must be destroyed before the core it refers to. Events from
 * before its construction are not in the list.
 */
#pragma once

#include "HostView.h"
#include "MessageLoop.h"
#include "Pointer.h"
#include "RunningCore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx::test
{
/** Counts what the core tells its listeners about parameters, as "changed name", "began name", "ended name". */
struct CoreEvents : PluginCore::Listener
{
    explicit CoreEvents (PluginCore& c)
        : core (c)
    {
        core.addListener (this);
    }
    ~CoreEvents() override { core.removeListener (this); }

    using PluginCore::Listener::parameterChanged;

    void parameterChanged (PluginCore&, const ParameterKey& key, void* sender) override
    {
        events.add ("changed " + key.name);
        lastSender = sender;
    }
    void parameterGestureBegan (PluginCore&, const ParameterKey& key) override { events.add ("began " + key.name); }
    void parameterGestureEnded (PluginCore&, const ParameterKey& key) override { events.add ("ended " + key.name); }
    void stateRestored (PluginCore&, int mode) override { events.add ("restored " + juce::String (mode)); }

    int count (const juce::String& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    PluginCore& core;
    juce::StringArray events;
    // Set by change notifications only; gestures and restores leave it as it was.
    void* lastSender = nullptr;
};
} // namespace vx::test

namespace juce
{
// GoogleTest finds this by argument-dependent lookup, which is why it sits in the juce namespace.
// Failed list comparisons then print readable text.
inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << "[" << strings.joinIntoString (", ") << "]";
}
} // namespace juce
