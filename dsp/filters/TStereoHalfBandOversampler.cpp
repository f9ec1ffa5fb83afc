/*
 * Passes a block through with a 3-sample delay and zeroes the filter memories, with bypassMemory
 * joining one block to the next. Outputs 0 to 2 come from the three samples remembered earlier,
 * and output 3 is input 0.
 */
#include "dsp/filters/TStereoHalfBandOversampler.h"

void TStereoHalfBandOversampler::bypass (TAudioBlock& outLeft, TAudioBlock& outRight, const TAudioBlock& inLeft,
                                         const TAudioBlock& inRight) noexcept
{
    // Taken before any output is written, because with shared blocks the loop below overwrites
    // samples 29 to 31 first.
    const TStereoLanes last[3] = { stereoLanes (inLeft[29], inRight[29]), stereoLanes (inLeft[30], inRight[30]),
                                   stereoLanes (inLeft[31], inRight[31]) };

    // From the end, so that outputs and inputs may be the same blocks.
    for (int i = TAudioBlock::numSamples - 1; i >= latency; --i)
    {
        outLeft[i] = inLeft[i - latency];
        outRight[i] = inRight[i - latency];
    }
    for (int i = 0; i < latency; ++i)
    {
        outLeft[i] = bypassMemory[i][0];
        outRight[i] = bypassMemory[i][1];
        bypassMemory[i] = last[i];
    }

    // The bypass memory is left out, since it now holds the next block's first three outputs.
    clearFilterStates();
}

void TStereoHalfBandOversampler::clearFilterStates() noexcept
{
    for (auto& s : upA)
        s = TStereoLanes {};
    for (auto& s : upB)
        s = TStereoLanes {};
    for (auto& s : downA)
        s = TStereoLanes {};
    for (auto& s : downB)
        s = TStereoLanes {};
    previousB = TStereoLanes {};
    for (auto& s : dry)
        s = TStereoLanes {};
}

void TStereoHalfBandOversampler::reset() noexcept
{
    clearFilterStates();
    for (auto& s : bypassMemory)
        s = TStereoLanes {};
}
