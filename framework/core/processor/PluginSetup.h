#pragma once

#include "framework/core/parameters/Parameter.h"
#include "framework/core/parameters/ParameterKey.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace vx
{
/** One complete configuration of the plug-in: the effect with its parameters, the engine the audio thread runs and
    where the state came from.

    Built, restored and changed on the message thread; the engine's process() runs on the audio thread while the
    message thread may set parameters, tempo and power on the same engine.
*/
class PluginSetup
{
public:
    /** What the audio thread runs. Implementations accept setParameter, setTempo and setPlayPosition from the
        message thread while process runs. */
    class Engine
    {
    public:
        virtual ~Engine() = default;

        virtual void process (float* const* outputs, const float* const* inputs, int numSamples) = 0;
        virtual void prepare (int numInputChannels, int numOutputChannels, float sampleRate) = 0;
        virtual void setNumSideChainChannels (int numChannels) = 0;
        virtual void setTempo (float bpm) = 0;
        virtual void setPlayPosition (double) {}
        virtual int getLatencySamples (int blockSize) = 0;

        /** Applies one engine parameter; returns the engine's normalised value for it. */
        virtual float setParameter (const ParameterKey& key, int engineIndex, float value) = 0;

        /** Forwarded to the engine's own hook; nothing in this system calls it. */
        virtual void auxiliaryHook() {}
    };

    PluginSetup() = default;
    virtual ~PluginSetup() = default;

    virtual bool isTailFinished (float) { return true; }
    virtual void deactivated() {}
    virtual int applyParameterChange (const ParameterKey& key, int changeFlags);
    virtual Parameter* getParameter (const ParameterKey& key) = 0;

    /** Sends the parameter's value to the engine by its kind: continuous and discrete as the user value, bool as
        0 or 1; plain kinds are not sent. */
    virtual void pushParameterToEngine (const ParameterKey& key);

    virtual std::unique_ptr<juce::XmlElement> createXml() = 0;
    virtual juce::Result restoreFromXml (const juce::XmlElement& xml, int mode) = 0;
    virtual Engine* getEngine() = 0;

    /** Re-prepares the engine when the input or output channel sets differ from the stored ones. */
    void setBusesLayout (const juce::AudioProcessor::BusesLayout& layout);
    const juce::AudioProcessor::BusesLayout& getBusesLayout() const noexcept { return busesLayout; }

    /** Prepares the engine for the channel counts of the first buses and the sample rate (0 reads as 44100). */
    void prepareEngine();

    void setSampleRate (float rate) noexcept { sampleRate = rate; }
    float getSampleRate() const noexcept { return sampleRate; }

    bool setBpm (float newBpm);
    float getBpm() const noexcept { return bpm; }

    const juce::String& getSourceBankName() const noexcept { return sourceBankName; }
    const juce::String& getSourcePresetName() const noexcept { return sourcePresetName; }
    const juce::String& getSourcePresetId() const noexcept { return sourcePresetId; }
    bool setSourcePresetName (const juce::String& name);

    /** Sets bank, preset name and preset id; returns whether any of them changed. */
    bool setSource (const juce::String& bankName, const juce::String& presetName, const juce::String& presetId);

    juce::String getParameterDisplayName (const ParameterKey& key);
    int getParameterIndex (const ParameterKey& key);
    float getParameterNormalisedValue (const ParameterKey& key);
    float getParameterDefaultNormalisedValue (const ParameterKey& key);

    int getRequestedSideChainChannels() const noexcept { return requestedSideChainChannels; }

    /** Whether the side-chain request changed since the last call; called by the setup player. */
    bool takeSideChainChange() noexcept { return sideChainChanged.exchange (false); }

    /** Set when the setup leaves the current slot; read by the setup player. */
    bool retiring = false;

    /** Samples rendered; kept by the setup player on the audio thread. */
    juce::int64 samplesProcessed = 0;

    /** The engine rate a setup designs at: 0 or less reads as 44100; above 192000 is held there. */
    static float getEngineSampleRate (float rate) noexcept;

protected:
    juce::String sourceBankName, sourcePresetName, sourcePresetId;
    float bpm = 120.0f;
    int requestedSideChainChannels = 0;
    std::atomic<bool> sideChainChanged { false };
    juce::AudioProcessor::BusesLayout busesLayout;
    float sampleRate = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE (PluginSetup)
};
} // namespace vx
