/*
 * Checks what the effect base class does by itself and how switching an effect on turns into a
 * reset. setActive merely leaves a request behind, and processBlock carries it out, clearing the
 * states before it processes the audio. The switching tests therefore call setActive first, run a
 * block next and then read the probe's counters; reading them before the block must still show no
 * reset.
 */
#include "TestEffects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
// Implements no more than these three methods, so what the first test reads comes from the base
// class.
class MinimalEffect : public TEffect
{
public:
    void reset() override {}
    float setParameterNormalised (int, bool, float normalised) override { return normalised; }
    void process (TAudioBlock*, const TAudioBlock*) override {}
};

void runOneBlock (TEffect& effect)
{
    TAudioBlock outputs[8], inputs[4];
    effect.processBlock (outputs, inputs);
}
} // namespace

TEST (TEffect, DefaultsLeaveTheInfoAsPresetAndKnowNoParameter)
{
    MinimalEffect effect;
    EXPECT_EQ (effect.active.load(), 1);

    TEffectInfo info;
    effect.getInfo (info);
    EXPECT_EQ (info.parameters, nullptr);
    EXPECT_EQ (info.numParameters, 0);
    EXPECT_FALSE (info.modelFlag);
    EXPECT_EQ (info.latencySamples, 0);
    EXPECT_EQ (info.hostCapacity, 16384);

    // Without descriptors even index 0 is out of range, so −1 comes back although the override
    // would have returned 1.
    EXPECT_EQ (effect.setParameter (0, false, 1.0f), -1.0f);
}

TEST (TEffect, SwitchingOnResetsOnceAtTheStartOfTheNextBlock)
{
    struct Case
    {
        // Passed to setActive in order before one block. Going from 2 to 1 counts as switching on,
        // just as 0 to 1 does.
        std::vector<int> calls;
        int resets;
        int activeSeen;
    };
    const Case cases[] = {
        { { 1 }, 0, 1 },          // already on: no reset
        { { 0 }, 0, 0 },          //
        { { 0, 1 }, 1, 1 },       // off and on again: one reset
        { { 0, 1, 0, 1 }, 1, 1 }, // toggled twice between blocks: still one
        { { 0, 1, 0 }, 1, 0 },    // switched on and off: the states were cleared at the transition
        { { 0, 0, 1, 1 }, 1, 1 }, { { 2, 1 }, 1, 1 },
    };

    for (const auto& c : cases)
    {
        ProbeEffect effect;
        for (int value : c.calls)
            effect.setActive (value);
        EXPECT_EQ (effect.resets, 0) << "a reset must wait for the audio thread";

        runOneBlock (effect);
        EXPECT_EQ (effect.resets, c.resets);
        EXPECT_EQ (effect.resetsBeforeLastBlock, c.resets) << "the reset comes before the block";
        EXPECT_EQ (effect.activeSeen, c.activeSeen);

        // No setActive call lies between the two blocks, so a higher count here would mean the
        // request had not been consumed.
        runOneBlock (effect);
        EXPECT_EQ (effect.resets, c.resets) << "a reset is applied once";
    }
}

TEST (TEffect, EachSwitchOnBetweenBlocksResets)
{
    ProbeEffect effect;
    for (int round = 1; round <= 3; ++round)
    {
        effect.setActive (0);
        runOneBlock (effect);
        EXPECT_EQ (effect.activeSeen, 0);
        effect.setActive (1);
        runOneBlock (effect);
        EXPECT_EQ (effect.activeSeen, 1);
        EXPECT_EQ (effect.resets, round);
    }
}
