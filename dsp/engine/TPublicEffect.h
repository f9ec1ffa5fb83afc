#pragma once

#include "dsp/engine/TAudioBlock.h"
#include "dsp/engine/TEffect.h"

#include <atomic>
#include <memory>

/** The host-facing wrapper of one TEffect: takes host buffers of any length, one float array per channel, and runs
    the effect on 32-sample blocks with the anti-denormal noise added to the main inputs.

    Threading: process runs on the audio thread; setParameter, setParameterNormalised, setActive, setTempo and
    getLatencySamples may come from one control thread meanwhile. prepare, reset and setNumSideInputs run while no
    buffer is being processed. process allocates nothing.
*/
class TPublicEffect
{
public:
    static constexpr int maxMainInputs = 2;
    static constexpr int maxSideInputs = 2;
    static constexpr int maxOutputs = 8;
    static constexpr int fifoCapacity = 24576;

    /** Takes ownership of the effect. */
    explicit TPublicEffect (TEffect* effect);
    ~TPublicEffect();

    TPublicEffect (const TPublicEffect&) = delete;
    TPublicEffect& operator= (const TPublicEffect&) = delete;

    /** Resets the effect and allows the direct path again; the FIFOs and their fill are kept. */
    void reset();

    /** Stores the channel counts and prepares the effect. Counts above 2 inputs or 8 outputs reach the effect
        clamped; process still reads and writes the host's full channel layout, extra outputs silent. */
    void prepare (int numInputs, int numOutputs, float sampleRate);

    /** Side-chain inputs, clamped to 0..2; they follow the main inputs in the host's input array. */
    void setNumSideInputs (int count) noexcept;

    float setParameterNormalised (int index, bool queryOnly, float normalised);
    float setParameter (int index, bool queryOnly, float value);
    void setTempo (float bpm);
    void setActive (bool on);
    void auxiliaryHook (int selector, void* data);

    /** The effect's latency, plus 32 when blockSize is not a multiple of 32 or the FIFO path has been taken. */
    int getLatencySamples (int blockSize) const;

    /** inputs: the main input channels, then the side inputs; outputs: one array per output channel. */
    void process (float** outputs, const float** inputs, int numSamples);

    TEffect& getEffect() noexcept { return *effect; }

    int getNumInputs() const noexcept { return numInputs; }
    int getNumOutputs() const noexcept { return numOutputs; }
    int getNumSideInputs() const noexcept { return numSideInputs; }

    /** Samples waiting in each input FIFO and output samples not yet delivered; they always add up to 32. */
    int getFifoFill() const noexcept { return fifoFill; }
    int getPending() const noexcept { return pending; }

    /** The process-wide anti-denormal block: the first 32 noise values of the process, scaled by 1e−10. */
    static const TAudioBlock& getAntiDenormalNoise() noexcept;

private:
    struct Storage;

    void gatherInputs (const float** inputs, const float** gathered) const noexcept;
    void loadInputBlocks (const float* const* channels, int offset) noexcept;
    void processFifo (float** outputs, const float* const* channels, int numSamples) noexcept;
    void clearOutputs (float** outputs, int fromChannel, int offset, int numSamples) const noexcept;

    std::unique_ptr<TEffect> effect;
    std::unique_ptr<Storage> storage;
    int numInputs = 2;
    int numOutputs = 2;
    int numSideInputs = 0;
    int hostInputs = 2;
    int hostOutputs = 2;
    int fifoFill = TAudioBlock::numSamples;
    int pending = 0;
    std::atomic<bool> aligned { true };
};
