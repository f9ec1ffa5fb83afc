#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx::test
{
/** What a host sees of a processor's parameters, in the order it came: "begin id", "value id" and "end id", where id
    is the parameter's ID (its name when it has none). */
struct HostView : juce::AudioProcessorParameter::Listener
{
    explicit HostView (juce::AudioProcessor& p)
        : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    ~HostView() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    juce::String idOf (int index) const
    {
        auto* parameter = processor.getParameters()[index];
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            return withId->paramID;
        return parameter->getName (100);
    }
    void parameterValueChanged (int index, float) override { events.add ("value " + idOf (index)); }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.add ((starting ? "begin " : "end ") + idOf (index));
    }

    juce::AudioProcessor& processor;
    juce::StringArray events;
};
} // namespace vx::test
