/*
 * Stands in for a core that cannot run, while still answering the host's layout and plug-in ID
 * questions through that core when there is one. Editors come from a factory shared by all
 * instances, so it has to be set before the host asks for an editor.
 */
#include "framework/core/processor/FailedAudioProcessor.h"

namespace vx
{
namespace
{
FailedAudioProcessor::EditorFactory& editorFactory()
{
    // Built on first use, so setting the factory does not depend on the order in which other
    // statics are initialised.
    static FailedAudioProcessor::EditorFactory factory;
    return factory;
}
} // namespace

// The toolkit's default buses, active: the processor accepts no layout without channels.
FailedAudioProcessor::FailedAudioProcessor (std::unique_ptr<juce::AudioProcessor> core)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , wrapped (std::move (core))
{
}

void FailedAudioProcessor::setEditorFactory (EditorFactory factory)
{
    editorFactory() = std::move (factory);
}

FailedAudioProcessor::~FailedAudioProcessor()
{
    wrapped.reset();
}

juce::AudioProcessorEditor* FailedAudioProcessor::createEditor()
{
    return editorFactory() != nullptr ? editorFactory() (*this) : nullptr;
}

bool FailedAudioProcessor::hasEditor() const
{
    return editorFactory() != nullptr;
}

int FailedAudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                                          const juce::AudioChannelSet& mainOutput,
                                                          bool idForAudioSuite) const
{
    // Asking the core keeps the reported ID the same as the core's own.
    if (wrapped != nullptr)
        return wrapped->getAAXPluginIDForMainBusConfig (mainInput, mainOutput, idForAudioSuite);
    return juce::AudioProcessor::getAAXPluginIDForMainBusConfig (mainInput, mainOutput, idForAudioSuite);
}

bool FailedAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (wrapped != nullptr)
        return wrapped->checkBusesLayoutSupported (layout);
    // Without a core only matching mono or stereo main buses pass: 1 in and 1 out is accepted, 1
    // in and 2 out or 0 and 0 is refused.
    const auto in = layout.getMainInputChannels(), out = layout.getMainOutputChannels();
    return in == out && (in == 1 || in == 2);
}
} // namespace vx
