#pragma once

#include "dsp/engine/TAudioBlock.h"
#include "dsp/filters/TStereoLanes.h"

/** Two `THalfBandOversampler`s, one per channel, run side by side a sample at a time, so that the oversampled path
    can run inside the model's per-sample loop. Every operation gives exactly what the per-channel oversampler gives
    on each channel. */
class TStereoHalfBandOversampler
{
public:
    static constexpr int latency = 3;

    /** One base-rate sample in, the two samples at twice the rate out (branch A first). */
    void upsample (TStereoLanes x, TStereoLanes& first, TStereoLanes& second) noexcept
    {
        first = runBranchA (x, upA);
        second = runBranchB (x, upB);
    }

    /** The two samples at twice the rate in, one base-rate sample out. */
    TStereoLanes downsample (TStereoLanes first, TStereoLanes second) noexcept
    {
        const TStereoLanes a = runBranchA (first, downA);
        const TStereoLanes result = stereoLanes (0.5f) * (a + previousB);
        previousB = runBranchB (second, downB);
        return result;
    }

    /** The dry signal, 3 samples late. */
    TStereoLanes delayDry (TStereoLanes x) noexcept
    {
        const TStereoLanes delayed = dry[2];
        dry[2] = dry[1];
        dry[1] = dry[0];
        dry[0] = x;
        return delayed;
    }

    /** Remembers the sample at block position 29, 30 or 31 for the bypass. */
    void keepForBypass (int position, TStereoLanes x) noexcept { bypassMemory[position - 29] = x; }

    /** Each output = its input delayed by 3 samples from the bypass memory; every filter state is cleared. */
    void bypass (TAudioBlock& outLeft, TAudioBlock& outRight, const TAudioBlock& inLeft,
                 const TAudioBlock& inRight) noexcept;

    void reset() noexcept;

private:
    static TStereoLanes allPass (TStereoLanes x, TStereoLanes k, TStereoLanes& state) noexcept
    {
        const TStereoLanes y = k * x + state;
        state = x - k * y;
        return y;
    }

    static TStereoLanes runBranchA (TStereoLanes x, TStereoLanes* states) noexcept
    {
        x = allPass (x, stereoLanes (0.07472298f), states[0]);
        x = allPass (x, stereoLanes (0.48801798f), states[1]);
        return allPass (x, stereoLanes (0.89916646f), states[2]);
    }

    static TStereoLanes runBranchB (TStereoLanes x, TStereoLanes* states) noexcept
    {
        x = allPass (x, stereoLanes (0.26194635f), states[0]);
        return allPass (x, stereoLanes (0.702383f), states[1]);
    }

    void clearFilterStates() noexcept;

    TStereoLanes upA[3] {}, upB[2] {};
    TStereoLanes downA[3] {}, downB[2] {};
    TStereoLanes previousB {};
    TStereoLanes dry[3] {};
    TStereoLanes bypassMemory[3] {};
};
