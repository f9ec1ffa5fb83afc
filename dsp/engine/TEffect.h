#pragma once

#include "dsp/engine/TAudioBlock.h"
#include "dsp/engine/TParameterDescriptor.h"

#include <atomic>

/** What an effect reports about itself. The defaults are the caller's presets; getInfo fills in the rest. */
struct TEffectInfo
{
    const TParameterDescriptor* parameters = nullptr;
    int numParameters = 0;
    int modelKind = 0;      // set by the model, read by nobody
    bool modelFlag = false; // left false by the model, read by nobody
    int latencySamples = 0;
    int hostCapacity = 16384; // read by nobody
};

/** The abstract DSP effect: prepared, reset, given parameters by index and run on 32-sample blocks.

    Threading: processBlock runs on the audio thread; setParameter, setParameterNormalised, setTempo and setActive
    come from one control thread while it runs. setActive only hands its change over through atomics: the reset it
    asks for runs on the audio thread at the start of the next block. prepare and reset run while no block does.
*/
class TEffect
{
public:
    TEffect() = default;
    TEffect (const TEffect&) = delete;
    TEffect& operator= (const TEffect&) = delete;

    virtual ~TEffect() = default;

    /** Clears every filter and oversampler state. */
    virtual void reset() = 0;

    /** Stores the channel configuration and sample rate and designs every filter. */
    virtual void prepare (int numInputs, int numOutputs, float sampleRate);

    /** Fills in the parameter table, its size, the latency and the model's own fields; the default leaves the
        record as preset. */
    virtual void getInfo (TEffectInfo& info);

    /** Maps normalised to the real value by the parameter's descriptor and, unless queryOnly, applies it through
        setParameter; returns the real value. */
    virtual float setParameterNormalised (int index, bool queryOnly, float normalised) = 0;

    /** Clamps value, and unless queryOnly applies it; returns its normalised value. The default knows no
        parameter and returns −1. */
    virtual float setParameter (int index, bool queryOnly, float value);

    // Reserved slots: nothing in this program calls them; they keep the interface's order of operations.
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual int reserved3() { return 0; }
    virtual void reserved4() {}

    virtual void setTempo (float bpm);

    virtual void reserved5() {}

    /** One 32-sample block per channel; outputs and inputs are contiguous arrays of blocks, one per channel.
        Hosts call processBlock, which applies a pending reset first. */
    virtual void process (TAudioBlock* outputs, const TAudioBlock* inputs) = 0;

    virtual int reserved6() { return 0; }
    virtual int reserved7() { return 0; }
    virtual void reserved8() {}

    /** When active differs from the stored value, stores it; switching to 1 clears every state (see
        processBlock). */
    virtual void setActive (int active);

    virtual void reserved9 (int value) { reservedValues[0] = value; }
    virtual int reserved10() { return 0; }
    virtual void reserved11() {}
    virtual void reserved12() {}
    virtual void auxiliaryHook (int selector, void* data);
    virtual void reserved13 (int value) { reservedValues[1] = value; }

    /** The host's entry to process: first takes over the state setActive asked for, resetting the effect when it
        was switched on, then processes the block. Audio thread only. */
    void processBlock (TAudioBlock* outputs, const TAudioBlock* inputs);

    /** The switch state that process must follow: written only at the start of processBlock, so a block never sees
        the effect switched on before its reset. Starts at 1. */
    std::atomic<int> active { 1 };

private:
    std::atomic<int> requestedActive { 1 };
    std::atomic<bool> resetPending { false };
    int reservedValues[2] {};
};
