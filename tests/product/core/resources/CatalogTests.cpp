/*
 * Checks the effect catalogue against a fixed table of expected parameters. A fresh effect is
 * created from its code, each parameter is compared with its row, and the switches are also
 * compared with the engine's own descriptors, so the two descriptions cannot drift apart. A second
 * test covers how a gain parameter converts between user and normalised values.
 */
#include "dsp/engine/TParameterDescriptor.h"
#include "product/core/resources/Catalog.h"

#include <gtest/gtest.h>

TEST (Catalog, HoldsTheTwelveParametersInOrder)
{
    Catalog catalog;
    auto effect = catalog.createEffect ("TA_BRNM");
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (catalog.createEffect ("TA_OTHER"), nullptr);
    EXPECT_EQ (effect->getProductCode(), "QX27");
    EXPECT_EQ (effect->getEngineType(), 405);

    // Rows stand in catalogue order, while engineIndex addresses the engine's table: mid_q is
    // parameter 5 but engine entry 4. Zero steps marks a continuous parameter. For a switch the
    // user value is a step index, so mid_freq at 5 reads "1k".
    struct Row
    {
        const char* name;
        const char* displayName;
        int engineIndex;
        int steps;
        float defaultUser;
        const char* defaultText;
    };
    const Row rows[] = {
        { "power", "Power", 10000, 2, 1.0f, "On" },      { "high_freq", "High Freq", 0, 3, 1.0f, "10" },
        { "high_gain", "High Gain", 1, 11, 5.0f, "0" },  { "mid_freq", "Mid Freq", 2, 11, 5.0f, "1k" },
        { "mid_gain", "Mid Gain", 3, 11, 5.0f, "0" },    { "mid_q", "Mid Q", 4, 3, 1.0f, "Normal" },
        { "low_freq", "Low Freq", 5, 3, 1.0f, "60" },    { "low_gain", "Low Gain", 6, 11, 5.0f, "0" },
        { "hpf", "HPF", 7, 4, 0.0f, "Bypass" },          { "lpf", "LPF", 8, 5, 4.0f, "Bypass" },
        { "input", "Input Gain", 9, 0, 0.0f, "0.0 dB" }, { "output", "Output Level", 10, 0, 0.0f, "0.0 dB" },
    };

    ASSERT_EQ (effect->getNumParameters(), 12);
    const auto* descriptors = getEffectParameterDescriptors (405);
    ASSERT_NE (descriptors, nullptr);

    for (int i = 0; i < 12; ++i)
    {
        const auto& row = rows[i];
        auto* p = effect->getParameter (i);
        EXPECT_EQ (p->getName(), row.name);
        EXPECT_EQ (p->getDisplayName(), row.displayName);
        EXPECT_EQ (p->getId(), i);
        EXPECT_EQ (p->getEngineIndex(), row.engineIndex);
        EXPECT_EQ (p->getNumSteps(), row.steps) << row.name;
        EXPECT_EQ (p->getUserValue(), row.defaultUser) << row.name;
        EXPECT_TRUE (p->isPersistent());
        EXPECT_EQ (p->isExcluded(), i == 0);
        juce::String text;
        p->getValueText (true, text);
        EXPECT_EQ (text, row.defaultText) << row.name;

        // Every switch has as many items as the engine has steps for it.
        if (i >= 1 && i <= 9)
        {
            // Steps count both ends of the range, so the 11 steps of high_gain need a maximum 10
            // above the minimum. The guard above keeps out power, whose index is 10000, and the
            // two stepless gains.
            const auto& d = descriptors[row.engineIndex];
            EXPECT_EQ (row.steps, static_cast<int> (d.maximum - d.minimum) + 1) << row.name;
        }
    }

    juce::String item;
    effect->getParameter ("mid_q")->getIndexText (0, item);
    EXPECT_EQ (item, "Narrow");
    effect->getParameter ("mid_freq")->getIndexText (10, item);
    EXPECT_EQ (item, "5.6k");
}

TEST (Catalog, GainParametersUseTheEngineRange)
{
    Catalog catalog;
    auto effect = catalog.createEffect ("TA_BRNM");
    auto* input = effect->getParameter ("input");
    EXPECT_EQ (input->getDefaultNormalisedValue(), 0.5f);
    // The user value is kept at 25 while the normalised value reads 1.
    input->setUserValue (25.0f);
    EXPECT_EQ (input->getUserValue(), 25.0f);
    EXPECT_EQ (input->getNormalisedValue(), 1.0f);
    // A quarter is half way down from the default 0.5, which is 0 dB, and gives -5 dB.
    input->setNormalisedValue (0.25f);
    EXPECT_FLOAT_EQ (input->getUserValue(), -5.0f);
}
