#pragma once

#include "dsp/engine/TAudioBlock.h"

/** A per-channel 2x polyphase half-band oversampler made of first-order all-pass branches.

    The up- and down-samplers have states of their own; the dry delay and the bypass both delay by 3 samples, the
    latency of the oversampled path, so switching between them keeps the timing.
*/
class THalfBandOversampler
{
public:
    static constexpr int latency = 3;

    /** input (32 samples) → output64 (64 samples at twice the rate). */
    void upsample2x (float* output64, const TAudioBlock& input) noexcept;

    /** input64 (64 samples at twice the rate) → output (32 samples). */
    void downsample2x (TAudioBlock& output, const float* input64) noexcept;

    /** Delays the block by 3 samples in place, continuous across blocks. */
    void delayDry (TAudioBlock& block) noexcept;

    /** output = input delayed by 3 samples from the bypass memory; every filter state is cleared. */
    void bypass (TAudioBlock& output, const TAudioBlock& input) noexcept;

    /** Keeps the last three samples of the block as the bypass memory. */
    void setBypassMemory (const TAudioBlock& block) noexcept;

    void reset() noexcept;

private:
    void clearFilterStates() noexcept;

    float upA[3] {}, upB[2] {};
    float downA[3] {}, downB[2] {};
    float previousB = 0.0f;
    float dryRing[4] {};
    float bypassMemory[3] {};
};
