#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx::test
{
/** Records the gestures and values the host sees of a processor's parameters, as "begin id", "value id", "end id". */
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
        return dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index])->paramID;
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
