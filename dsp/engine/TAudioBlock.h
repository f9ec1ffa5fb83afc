#pragma once

#include <cstdint>

/** One 32-sample block of one channel, its samples starting at a 16-byte aligned address.

    Every operation touches exactly 32 samples; operands may be the same block. Nothing here allocates or locks.
*/
class TAudioBlock
{
public:
    static constexpr int numSamples = 32;

    enum FillKind
    {
        fillZero = 0,
        fillOne = 1,
        fillNoise = 2
    };

    TAudioBlock() noexcept;
    TAudioBlock (const TAudioBlock& other) noexcept;
    TAudioBlock& operator= (const TAudioBlock& other) noexcept;

    float* data() noexcept { return samples; }
    const float* data() const noexcept { return samples; }
    float& operator[] (int i) noexcept { return samples[i]; }
    float operator[] (int i) const noexcept { return samples[i]; }

    void copyFrom (const TAudioBlock& other) noexcept;

    /** Kind 2: 32 samples of the process-wide noise source; kind 1: every sample 1.0; any other kind: 0.0. */
    void fill (int kind) noexcept;

    void addScaled (const TAudioBlock& x, float k) noexcept;
    void setProduct (const TAudioBlock& x, const TAudioBlock& y) noexcept;
    void scale (float k) noexcept;

    /** The process-wide noise seed, shared by every block; starts at 1. Exposed for tests. */
    static std::uint32_t getNoiseSeed() noexcept;

private:
    float storage[numSamples + 4];
    float* samples;
};
