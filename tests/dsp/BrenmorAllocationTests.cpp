/*
 * Checks that processing audio blocks performs no heap allocation while parameters and the active
 * state keep changing. The counter is armed only around the measured processBlock calls, and a
 * deliberate allocation at the end shows that it would have noticed one.
 */
#include "AllocationCounter.h"

#include "dsp/Brenmor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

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
    // Runs before counting starts, so work done by the first block alone is not measured.
    model.processBlock (outputs, inputs);

    // Designs run on the control side and may allocate there; only the audio side is counted.
    vx::test::AllocationCounter::start();
    vx::test::AllocationCounter::setArmed (false);
    for (int block = 0; block < 2000; ++block)
    {
        // Every tenth block changes one parameter, 200 changes in all, taking the indices in turn.
        if (block % 10 == 0)
            model.setParameterNormalised (block / 10 % Brenmor::numParameters, false, unit (random));
        // Blocks 250 and 1250 pass 0, blocks 750 and 1750 pass 1.
        if (block % 500 == 250)
            model.setActive (block % 1000 == 250 ? 0 : 1);
        vx::test::AllocationCounter::setArmed (true);
        model.processBlock (outputs, inputs);
        vx::test::AllocationCounter::setArmed (false);
    }

    EXPECT_EQ (vx::test::AllocationCounter::count(), 0);

    // The counter itself sees allocations.
    vx::test::AllocationCounter::start();
    auto probe = std::make_unique<TAudioBlock>();
    EXPECT_EQ (vx::test::AllocationCounter::stop(), 1);
}
