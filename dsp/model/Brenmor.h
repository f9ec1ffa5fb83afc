#pragma once

#include "dsp/engine/TAudioBlock.h"
#include "dsp/engine/TEffect.h"
#include "dsp/filters/TBiquadSection.h"
#include "dsp/filters/TFirstOrderSection.h"
#include "dsp/filters/THalfBandOversampler.h"
#include "dsp/filters/TStereoBiquadSection.h"
#include "dsp/filters/TStereoFirstOrderSection.h"
#include "dsp/filters/TStereoHalfBandOversampler.h"
#include "dsp/filters/TTripleBuffer.h"

#include <atomic>

/** The equalizer model (effect type 405): an analog circuit whose bands are designed from its component values.

    Threads: one control thread at a time calls prepare, reset, getInfo and the parameter setters while the audio
    thread runs process. Designs travel to the audio thread whole through a triple buffer, gains and switches as
    atomics; the filter states belong to the audio thread, so a reset is applied at the start of its next block.
*/
class Brenmor : public TEffect
{
public:
    static constexpr int effectType = 405;
    static constexpr int numParameters = 12;
    static constexpr int maxChannels = 2;

    /** The engine indices of the twelve parameters, in the order of the descriptor table. */
    enum ParameterIndex
    {
        highFreqIndex = 0,
        highGainIndex = 1,
        midFreqIndex = 2,
        midGainIndex = 3,
        midQIndex = 4,
        lowFreqIndex = 5,
        lowGainIndex = 6,
        highPassIndex = 7,
        lowPassIndex = 8,
        inputGainIndex = 9,
        outputGainIndex = 10,
        oversamplingIndex = 11
    };

    /** Every section's coefficients as designed for channel 0 (channel 1 runs the same); state fields stay zero. */
    struct Design
    {
        TFirstOrderSection inputStage;
        TBiquadSection low, mid, high;
        TFirstOrderSection highPassFirst;
        TBiquadSection highPassSecond;
        TFirstOrderSection lowPassFirst;
        TBiquadSection lowPassSecond;
        TBiquadSection harmonics;
        TFirstOrderSection dcBlocker;
        bool oversampling = false;
    };

    Brenmor() noexcept;

    void reset() override;
    void prepare (int numInputs, int numOutputs, float sampleRate) override;
    void getInfo (TEffectInfo& info) override;
    float setParameterNormalised (int index, bool queryOnly, float normalised) override;
    float setParameter (int index, bool queryOnly, float value) override;
    void process (TAudioBlock* outputs, const TAudioBlock* inputs) override;
    int reserved6() override { return 0; }

    /** The latest design (control thread). */
    const Design& getDesign() const noexcept { return design; }

    /** The smoothed gains as the last block applied them (audio thread, or between blocks). */
    float getInputGainCurrent() const noexcept { return inputGainCurrent; }
    float getOutputGainCurrent() const noexcept { return outputGainCurrent; }

private:
    // Both channels' sections, run side by side, a sample at a time through the whole chain.
    struct StereoSections
    {
        TStereoFirstOrderSection inputStage;
        TStereoBiquadSection low, mid, high;
        TStereoFirstOrderSection highPassFirst;
        TStereoBiquadSection highPassSecond;
        TStereoFirstOrderSection lowPassFirst;
        TStereoBiquadSection lowPassSecond;
        TStereoBiquadSection harmonics;
        TStereoFirstOrderSection dcBlocker;
    };

    void designLowBand() noexcept;
    void designMidBand() noexcept;
    void designHighBand() noexcept;
    void designHighPass() noexcept;
    void designLowPass() noexcept;
    void designHarmonicsLowPass() noexcept;
    void publishDesign() noexcept;

    void takeNewDesign() noexcept;
    void clearStates() noexcept;
    void processBands (TStereoLanes* mains, const TAudioBlock& inLeft, const TAudioBlock& inRight,
                       float inputGain) noexcept;
    void processOutput (TAudioBlock& left, TAudioBlock& right, const TStereoLanes* mains, const TStereoLanes* harms,
                        float outputGain) noexcept;
    void processDirect (TAudioBlock& left, TAudioBlock& right, const TAudioBlock& inLeft, const TAudioBlock& inRight,
                        float inputGain, float outputGain) noexcept;
    void processOversampled (TAudioBlock& left, TAudioBlock& right, const TAudioBlock& inLeft,
                             const TAudioBlock& inRight, float inputGain, float outputGain) noexcept;

    // Control thread.
    Design design;
    float sampleRate = 44100.0f;
    int lowFreq = 1, lowGain = 5, midFreq = 5, midGain = 5, midQ = 1, highFreq = 1, highGain = 5, hpf = 0, lpf = 0;
    std::atomic<float> inputGainLinear { 1.0f }, outputGainLinear { 1.0f };

    // Shared.
    TTripleBuffer<Design> designs;
    std::atomic<int> numChannels { maxChannels };
    std::atomic<float> inputGainTarget { 1.0f }, outputGainTarget { 1.0f };
    std::atomic<bool> oversampling { false };
    std::atomic<bool> resetPending { false };

    // Audio thread.
    StereoSections sections;
    TStereoHalfBandOversampler oversampler;
    float inputGainCurrent = 1.0f, outputGainCurrent = 1.0f;
    bool oversampledPath = false;
    TAudioBlock silence, unusedOutput;
};

/** A new model, constructed and prepared for 2 inputs, 2 outputs and 44100 Hz; the caller owns it. */
TEffect* createBrenmor();
