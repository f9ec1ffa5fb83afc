/*
 * Implements fixed-size sample arithmetic on a block that lives inside its own object. Each
 * constructor finds the aligned start within its own storage, and all later work goes through that
 * pointer. Noise fills advance one seed shared by every block, so their order determines the
 * samples each block gets.
 */
#include "dsp/engine/TAudioBlock.h"

#include <cstring>

namespace
{
std::uint32_t noiseSeed = 1;

float* firstAlignedPosition (float* storage) noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t> (storage);
    // Rounds up to a multiple of 16: 0x1004 becomes 0x1010, skipping three floats, which the four
    // spare ones in storage cover.
    return reinterpret_cast<float*> ((address + 15u) & ~static_cast<std::uintptr_t> (15u));
}
} // namespace

TAudioBlock::TAudioBlock() noexcept
    : storage {}
    , samples (firstAlignedPosition (storage))
{
}

TAudioBlock::TAudioBlock (const TAudioBlock& other) noexcept
    : storage {}
    , samples (firstAlignedPosition (storage))
{
    copyFrom (other);
}

TAudioBlock& TAudioBlock::operator= (const TAudioBlock& other) noexcept
{
    copyFrom (other);
    return *this;
}

void TAudioBlock::copyFrom (const TAudioBlock& other) noexcept
{
    std::memmove (samples, other.samples, sizeof (float) * numSamples);
}

void TAudioBlock::fill (int kind) noexcept
{
    if (kind == fillNoise)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // Unsigned arithmetic wraps modulo 2^32; from 1 the first step gives 1103527590.
            noiseSeed = noiseSeed * 1103515245u + 12345u;
            // The low 30 bits divided by 2^29 span 0 to 2, shifted to -1 to 1; that first seed
            // yields about -0.9445.
            samples[i] = static_cast<float> (noiseSeed & 0x3fffffffu) * (1.0f / 536870912.0f) - 1.0f;
        }
        return;
    }

    const float value = kind == fillOne ? 1.0f : 0.0f;
    for (int i = 0; i < numSamples; ++i)
        samples[i] = value;
}

void TAudioBlock::addScaled (const TAudioBlock& x, float k) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] += x.samples[i] * k;
}

void TAudioBlock::setProduct (const TAudioBlock& x, const TAudioBlock& y) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = x.samples[i] * y.samples[i];
}

void TAudioBlock::scale (float k) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] *= k;
}

std::uint32_t TAudioBlock::getNoiseSeed() noexcept
{
    return noiseSeed;
}
