/*
 * Doubles and halves the sample rate with two chains of first-order all-passes, one for even and
 * one for odd samples at the higher rate. Each chain runs at the lower rate. Separate delays for
 * the dry signal and for bypass keep those paths in time, and all state carries over between
 * blocks.
 */
#include "dsp/filters/THalfBandOversampler.h"

namespace
{
constexpr float branchA[3] = { 0.07472298f, 0.48801798f, 0.89916646f };
constexpr float branchB[2] = { 0.26194635f, 0.702383f };

// (k + z⁻¹)/(1 + k·z⁻¹)
inline float allPass (float x, float k, float& state) noexcept
{
    // One state value serves both input and output history: it holds x - k·y from the previous
    // sample.
    const float y = k * x + state;
    state = x - k * y;
    return y;
}

inline float runBranchA (float x, float* states) noexcept
{
    for (int i = 0; i < 3; ++i)
        x = allPass (x, branchA[i], states[i]);
    return x;
}

inline float runBranchB (float x, float* states) noexcept
{
    for (int i = 0; i < 2; ++i)
        x = allPass (x, branchB[i], states[i]);
    return x;
}
} // namespace

void THalfBandOversampler::upsample2x (float* output64, const TAudioBlock& input) noexcept
{
    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        const float x = input[i];
        // Both chains have unity gain at DC, so a constant input comes out at the same level
        // without a factor of 2.
        output64[2 * i] = runBranchA (x, upA);
        output64[2 * i + 1] = runBranchB (x, upB);
    }
}

void THalfBandOversampler::downsample2x (TAudioBlock& output, const float* input64) noexcept
{
    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        const float a = runBranchA (input64[2 * i], downA);
        const float b = runBranchB (input64[2 * i + 1], downB);
        // The even sample is paired with the odd one just before it, so the last odd result has to
        // survive into the next block.
        output[i] = 0.5f * (a + previousB);
        previousB = b;
    }
}

void THalfBandOversampler::delayDry (TAudioBlock& block) noexcept
{
    // Writing three slots ahead of reading gives a delay of three samples. Restarting at these
    // positions for each block works because 32 is a multiple of the ring's four slots: sample 29
    // lands in slot 0, which the next block reads first.
    int readPosition = 0, writePosition = 3;

    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        const float delayed = dryRing[readPosition];
        dryRing[writePosition] = block[i];
        block[i] = delayed;
        readPosition = (readPosition + 1) & 3;
        writePosition = (writePosition + 1) & 3;
    }
}

void THalfBandOversampler::bypass (TAudioBlock& output, const TAudioBlock& input) noexcept
{
    // Saved first, because an in-place shift overwrites the end of the input.
    const float last0 = input[29], last1 = input[30], last2 = input[31];

    // Shift from the end so that output and input may be the same block.
    for (int i = TAudioBlock::numSamples - 1; i >= latency; --i)
        output[i] = input[i - latency];

    output[0] = bypassMemory[0];
    output[1] = bypassMemory[1];
    output[2] = bypassMemory[2];

    bypassMemory[0] = last0;
    bypassMemory[1] = last1;
    bypassMemory[2] = last2;

    // Leaves no old signal in the filters for when oversampling resumes.
    clearFilterStates();
}

void THalfBandOversampler::setBypassMemory (const TAudioBlock& block) noexcept
{
    // The next bypass call begins its output with these three samples.
    bypassMemory[0] = block[29];
    bypassMemory[1] = block[30];
    bypassMemory[2] = block[31];
}

void THalfBandOversampler::clearFilterStates() noexcept
{
    // bypassMemory is left out on purpose of order: bypass calls this right after storing its tail
    // there, and only reset clears both.
    for (auto& s : upA)
        s = 0.0f;
    for (auto& s : upB)
        s = 0.0f;
    for (auto& s : downA)
        s = 0.0f;
    for (auto& s : downB)
        s = 0.0f;
    previousB = 0.0f;
    for (auto& s : dryRing)
        s = 0.0f;
}

void THalfBandOversampler::reset() noexcept
{
    clearFilterStates();
    for (auto& s : bypassMemory)
        s = 0.0f;
}
