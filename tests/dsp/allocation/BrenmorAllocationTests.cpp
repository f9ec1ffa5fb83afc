#include "dsp/Brenmor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

// Counts every allocation of this test binary while counting is switched on; a binary of its own, so that its
// global operator new meets no other.
namespace
{
std::atomic<bool> countingAllocations { false };
std::atomic<long> allocationCount { 0 };

void* allocate (std::size_t size)
{
    if (countingAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    std::abort();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}

void* operator new[] (std::size_t size)
{
    return allocate (size);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace
{
void fillNoise (TAudioBlock& block, std::mt19937& random)
{
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int i = 0; i < TAudioBlock::numSamples; ++i)
        block[i] = dist (random);
}
} // namespace

TEST (Brenmor, ProcessingAllocatesNothing)
{
    Brenmor model;
    std::mt19937 random (1);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    TAudioBlock inputs[2], outputs[2];

    fillNoise (inputs[0], random);
    fillNoise (inputs[1], random);
    model.processBlock (outputs, inputs);

    // Designs run on the control side and may allocate there; only the audio side is counted.
    allocationCount = 0;
    for (int block = 0; block < 2000; ++block)
    {
        if (block % 10 == 0)
            model.setParameterNormalised (block / 10 % Brenmor::numParameters, false, unit (random));
        if (block % 500 == 250)
            model.setActive (block % 1000 == 250 ? 0 : 1);
        countingAllocations = true;
        model.processBlock (outputs, inputs);
        countingAllocations = false;
    }

    EXPECT_EQ (allocationCount.load(), 0);

    // The counter itself sees allocations.
    countingAllocations = true;
    auto probe = std::make_unique<TAudioBlock>();
    countingAllocations = false;
    EXPECT_EQ (allocationCount.load(), 1);
}
