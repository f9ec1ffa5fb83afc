#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vx
{
/** What the host gets when the core cannot run: silence, no state, an editor that explains the failure (when the GUI
    has installed one), and the core it owns. processBlock runs on the audio thread and only clears the buffer; the
    rest is message thread. */
class FailedAudioProcessor : public juce::AudioProcessor
{
public:
    /** Takes ownership of core, which may be null. */
    explicit FailedAudioProcessor (std::unique_ptr<juce::AudioProcessor> core);
    ~FailedAudioProcessor() override;

    using EditorFactory = std::function<juce::AudioProcessorEditor*(FailedAudioProcessor&)>;

    /** Sets what createEditor builds; without one the processor has no editor. Message thread. */
    static void setEditorFactory (EditorFactory factory);

    juce::AudioProcessor* getWrappedProcessor() const noexcept { return wrapped.get(); }

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    int getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet& mainOutput,
                                        bool idForAudioSuite) const override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

private:
    std::unique_ptr<juce::AudioProcessor> wrapped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FailedAudioProcessor)
};
} // namespace vx
