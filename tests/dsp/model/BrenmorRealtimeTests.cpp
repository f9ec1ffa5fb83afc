/*
 * Checks what the model promises when its control side and its audio side run side by side. One
 * test changes parameters, resets and switches the model from a second thread while noise is
 * processed; the other counts allocations with the counter armed around processBlock alone, so
 * work done by the setters stays out of the count.
 */
#include "AllocationCounter.h"

#include "dsp/model/Brenmor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace
{
void fillNoise (TAudioBlock& block, std::mt19937& random)
{
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int i = 0; i < TAudioBlock::numSamples; ++i)
        block[i] = dist (random);
}
} // namespace

// One thread turns every control while another processes; run under the thread sanitizer this proves the
// hand-over clean, and the output must stay finite throughout.
TEST (Brenmor, ControlsChangeWhileAudioRuns)
{
    Brenmor model;
    std::atomic<bool> done { false };

    std::thread control (
        [&]
        {
            // The seed is fixed, so the values repeat from run to run; only the interleaving of
            // the threads differs.
            std::mt19937 random (5);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            for (int round = 0; round < 3000; ++round)
            {
                for (int index = 0; index < Brenmor::numParameters; ++index)
                    model.setParameterNormalised (index, false, unit (random));
                TEffectInfo info;
                model.getInfo (info);
                if (round % 97 == 0)
                    model.reset();
                // Multiples of 61 alternate between even and odd, so round 0 switches off, 61 on,
                // 122 off.
                if (round % 61 == 0)
                    model.setActive (round % 2);
            }
            model.setActive (1);
            done = true;
        });

    std::mt19937 random (9);
    TAudioBlock inputs[2], outputs[2];
    long blocks = 0;
    // Runs as long as the control thread does, and for at least 1000 blocks if that thread
    // finishes early.
    while (! done || blocks < 1000)
    {
        fillNoise (inputs[0], random);
        fillNoise (inputs[1], random);
        model.processBlock (outputs, inputs);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < TAudioBlock::numSamples; ++i)
                ASSERT_TRUE (std::isfinite (outputs[c][i])) << "block " << blocks;
        ++blocks;
    }
    control.join();
}

TEST (Brenmor, ProcessingAllocatesNothing)
{
    Brenmor model;
    std::mt19937 random (1);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    TAudioBlock inputs[2], outputs[2];

    fillNoise (inputs[0], random);
    fillNoise (inputs[1], random);
    // One block runs before counting starts, so anything done only on a first call is not counted.
    model.processBlock (outputs, inputs);

    // Designs run on the control side and may allocate there; only the audio side is counted.
    vx::test::AllocationCounter::start();
    // start() leaves the counter armed, which the probe at the end relies on, so it is disarmed
    // here until the first measured call.
    vx::test::AllocationCounter::setArmed (false);
    for (int block = 0; block < 2000; ++block)
    {
        if (block % 10 == 0)
            model.setParameterNormalised (block / 10 % Brenmor::numParameters, false, unit (random));
        // Off at block 250, on at 750, off at 1250, on at 1750: both the active and the
        // switched-off path are counted.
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
