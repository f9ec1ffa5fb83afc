#include "BenchSupport.h"

#include "dsp/TBiquadSection.h"
#include "dsp/TPublicEffect.h"
#include "framework/core/PluginCore.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The framework's cost around one engine: a 512-sample stereo block through PluginCore::processBlock (hand-over
// poll, latency and tempo checks, input copy, the setup player's render and mix) against the engine called
// directly. The engine stands in for the equalizer: a public effect running a six-section biquad cascade per
// channel in 32-sample blocks.

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;
constexpr int blocksPerRun = 400;

class CascadeEffect : public TEffect
{
public:
    void prepare (int numInputs, int numOutputs, float rate) override
    {
        TEffect::prepare (numInputs, numOutputs, rate);
        const float frequencies[numSections] = { 80.0f, 250.0f, 900.0f, 2500.0f, 6000.0f, 12000.0f };
        for (auto& channel : sections)
            for (int s = 0; s < numSections; ++s)
            {
                channel[s].sampleRate = rate;
                channel[s].designPeak (s % 2 == 0 ? 6.0f : -4.0f, frequencies[s], 1.0f);
            }
    }
    void reset() override
    {
        for (auto& channel : sections)
            for (auto& s : channel)
                s.clearState();
    }
    float setParameterNormalised (int, bool, float normalised) override { return normalised; }
    void process (TAudioBlock* outputs, const TAudioBlock* inputs) override
    {
        for (int c = 0; c < 2; ++c)
        {
            outputs[c].copyFrom (inputs[c]);
            for (auto& s : sections[c])
                s.process (outputs[c]);
        }
    }

private:
    static constexpr int numSections = 6;
    TBiquadSection sections[2][numSections];
};

class CascadeEngine : public vx::PluginSetup::Engine
{
public:
    CascadeEngine()
        : effect (new CascadeEffect())
    {
    }

    void process (float* const* outputs, const float* const* inputs, int numSamples) override
    {
        effect.process (const_cast<float**> (outputs), const_cast<const float**> (inputs), numSamples);
    }
    void prepare (int ins, int outs, float rate) override
    {
        effect.prepare (ins, outs, rate);
        effect.reset();
    }
    void setNumSideChainChannels (int n) override { effect.setNumSideInputs (n); }
    void setTempo (float bpm) override { effect.setTempo (bpm); }
    int getLatencySamples (int size) override { return effect.getLatencySamples (size); }
    float setParameter (const vx::ParameterKey&, int index, float value) override
    {
        return effect.setParameter (index, false, value);
    }

    TPublicEffect effect;
};

class CascadeSetup : public vx::PluginSetup
{
public:
    vx::Parameter* getParameter (const vx::ParameterKey&) override { return nullptr; }
    std::unique_ptr<juce::XmlElement> createXml() override { return std::make_unique<juce::XmlElement> ("setup"); }
    juce::Result restoreFromXml (const juce::XmlElement&, int) override { return juce::Result::ok(); }
    Engine* getEngine() override { return &engine; }

    CascadeEngine engine;
};

class BenchCore : public vx::PluginCore
{
public:
    BenchCore()
        : PluginCore (settings())
    {
    }

    static Settings settings()
    {
        Settings s;
        s.busesProperties = BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
        return s.withFollowHostPosition (false).withUndoOnGestureEnd (false).withReportsLatency (true);
    }
};

void fill (juce::AudioBuffer<float>& buffer, int block)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.5f * std::sin ((float) (block * blockSize + i) * (c == 0 ? 0.057f : 0.086f)));
}
} // namespace

vx::PluginSetup* createPluginSetup()
{
    return new CascadeSetup();
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bench::Runs runs { 5, 21 };

    BenchCore core;
    core.setRateAndBufferSizeDetails (sampleRate, blockSize);
    core.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    const auto throughCoreOnce = [&]
    {
        return bench::nanosecondsPerItem (
            [&]
            {
                for (int b = 0; b < blocksPerRun; ++b)
                {
                    fill (buffer, b);
                    const juce::ScopedLock lock (core.getCallbackLock());
                    core.processBlock (buffer, midi);
                }
                bench::keep (buffer.getSample (1, blockSize - 1));
            },
            blocksPerRun, runs);
    };

    CascadeEngine direct;
    direct.prepare (2, 2, sampleRate);
    const auto engineAloneOnce = [&]
    {
        return bench::nanosecondsPerItem (
            [&]
            {
                for (int b = 0; b < blocksPerRun; ++b)
                {
                    fill (buffer, b);
                    direct.process (buffer.getArrayOfWritePointers(), buffer.getArrayOfReadPointers(), blockSize);
                }
                bench::keep (buffer.getSample (1, blockSize - 1));
            },
            blocksPerRun, runs);
    };

    // The machine is shared: alternate the two measurements and keep each one's best median.
    double throughCore = 1.0e300, engineAlone = 1.0e300;
    for (int round = 0; round < 7; ++round)
    {
        throughCore = std::min (throughCore, throughCoreOnce());
        engineAlone = std::min (engineAlone, engineAloneOnce());
    }

    bench::printFigure ("core_process_block_512_stereo", throughCore, "ns/block");
    bench::printFigure ("engine_direct_512_stereo", engineAlone, "ns/block");
    bench::printFigure ("core_overhead_per_block", throughCore - engineAlone, "ns/block");
    bench::printRatio ("core_over_engine", throughCore, engineAlone);
    return 0;
}
