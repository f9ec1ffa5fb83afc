/*
 * Stands in as an audio processor around a core that it owns and that may be null. Questions about
 * plug-in IDs and bus layouts go to the core when there is one and to plain defaults otherwise,
 * while the editor is always its own. installAsFailedLoadProcessor registers the function that
 * builds these objects and moves the core into them.
 */
#include "framework/gui/FailedAudioProcessor.h"

#include "framework/core/PluginCore.h"
#include "framework/gui/FailedAudioProcessorEditor.h"

namespace vx
{
// The toolkit's default buses, active: the processor accepts no layout without channels.
FailedAudioProcessor::FailedAudioProcessor (std::unique_ptr<juce::AudioProcessor> core)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , wrapped (std::move (core))
{
}

void FailedAudioProcessor::installAsFailedLoadProcessor()
{
    PluginCore::setFailedProcessorFactory ([] (std::unique_ptr<juce::AudioProcessor> core) -> juce::AudioProcessor*
                                           { return new FailedAudioProcessor (std::move (core)); });
}

FailedAudioProcessor::~FailedAudioProcessor()
{
    // The core is destroyed first, while the rest of this object is still whole.
    wrapped.reset();
}

juce::AudioProcessorEditor* FailedAudioProcessor::createEditor()
{
    return new FailedAudioProcessorEditor (*this);
}

int FailedAudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                                          const juce::AudioChannelSet& mainOutput,
                                                          bool idForAudioSuite) const
{
    if (wrapped != nullptr)
        return wrapped->getAAXPluginIDForMainBusConfig (mainInput, mainOutput, idForAudioSuite);
    return juce::AudioProcessor::getAAXPluginIDForMainBusConfig (mainInput, mainOutput, idForAudioSuite);
}

bool FailedAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // checkBusesLayoutSupported is the public way in; it also compares the number of buses before
    // it asks the core.
    if (wrapped != nullptr)
        return wrapped->checkBusesLayoutSupported (layout);
    const auto in = layout.getMainInputChannels(), out = layout.getMainOutputChannels();
    // 1 in and 2 out fail on the equality, 4 in and 4 out on the channel count.
    return in == out && (in == 1 || in == 2);
}
} // namespace vx
