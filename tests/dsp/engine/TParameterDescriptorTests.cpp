/*
 * Pins down how parameter values travel between the normalised range 0 to 1 and real units. Two
 * tables drive the taper tests: one goes forward and back through each taper, the other feeds
 * values at or beyond the limits to toNormalised and checks both its result and the clamped value
 * it writes back. The remaining tests check the descriptor table of effect type 405 and the
 * conversion functions that look a descriptor up by type and index, including their answer when
 * there is none.
 */
#include "dsp/engine/TParameterDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using T = TParameterDescriptor;

// Stands for "off" in the tapers that have such a position, and is also what the conversion
// functions return for an unknown type or index.
constexpr float off = TParameterDescriptor::offValue;

// One forward and return trip. Exponential from 20 to 20000 gives 20·√1000 = 632.46 at 0.5, while
// the reverse form from 1 to 1000 gives 1 + 1000 − √1000 = 969.38. The two-slope taper spends its
// first half on two thirds of the range, so 0 to 30 reaches 20 at 0.5 and 25 at 0.75. The split
// taper puts 0 at 7/9: half of that, 0.3889, is −30, and 8/9 is halfway from 0 to 12.
struct MappingCase
{
    T descriptor;
    float normalised;
    // Can lie outside the descriptor's range: exponentialWithEnds from 10 to 100 yields 0 at the
    // bottom and 1000, ten times the maximum, at the top. Its inner values stay exponential, 31.62
    // at 0.5.
    float real;
    // The normalised value the real one maps back to; differs from normalised where a taper is not invertible.
    float back;
};

// Real values are expected to about 1e-5 relative, normalised ones to 1e-5.
const MappingCase mappingCases[] = {
    { { T::linear, -10.0f, 10.0f, "", nullptr }, 0.5f, 0.0f, 0.5f },
    { { T::linear, -10.0f, 10.0f, "", nullptr }, 0.25f, -5.0f, 0.25f },
    { { T::exponential, 20.0f, 20000.0f, "", nullptr }, 0.0f, 20.0f, 0.0f },
    { { T::exponential, 20.0f, 20000.0f, "", nullptr }, 0.5f, 632.455532f, 0.5f },
    { { T::exponential, 20.0f, 20000.0f, "", nullptr }, 1.0f, 20000.0f, 1.0f },
    { { T::stepped, 0.0f, 10.0f, "", nullptr }, 0.55f, 6.0f, 0.6f },
    { { T::stepped, 0.0f, 10.0f, "", nullptr }, 0.449f, 4.0f, 0.4f },
    { { T::stepped, 0.0f, 10.0f, "", nullptr }, 0.45f, 5.0f, 0.5f },
    { { T::stepped, -3.0f, 3.0f, "", nullptr }, 0.25f, -2.0f, 1.0f / 6.0f }, // −1.5 rounds away from zero
    { { T::linearWithOff, 0.0f, 100.0f, "", nullptr }, 0.0f, off, 0.0f },
    { { T::linearWithOff, 0.0f, 100.0f, "", nullptr }, 0.5f, 50.0f, 0.5f },
    { { T::exponentialWithEnds, 10.0f, 100.0f, "", nullptr }, 0.0f, 0.0f, 0.0f },
    { { T::exponentialWithEnds, 10.0f, 100.0f, "", nullptr }, 0.5f, 31.6227766f, 0.5f },
    { { T::exponentialWithEnds, 10.0f, 100.0f, "", nullptr }, 1.0f, 1000.0f, 1.0f },
    { { T::bipolarLinear, -12.0f, 24.0f, "", nullptr }, 0.5f, 0.0f, 0.5f },
    { { T::bipolarLinear, -12.0f, 24.0f, "", nullptr }, 0.25f, -6.0f, 0.25f },
    { { T::bipolarLinear, -12.0f, 24.0f, "", nullptr }, 0.75f, 12.0f, 0.75f },
    { { T::bipolarExponential, 0.1f, 100.0f, "", nullptr }, 0.5f, 0.0f, 0.5f },
    { { T::bipolarExponential, 0.1f, 100.0f, "", nullptr }, 0.75f, 3.16227766f, 0.75f },
    { { T::bipolarExponential, 0.1f, 100.0f, "", nullptr }, 0.25f, -3.16227766f, 0.25f },
    { { T::bipolarExponential, 0.1f, 100.0f, "", nullptr }, 1.0f, 100.0f, 1.0f },
    { { T::reverseExponential, 1.0f, 1000.0f, "", nullptr }, 0.0f, 1.0f, 0.0f },
    { { T::reverseExponential, 1.0f, 1000.0f, "", nullptr }, 0.5f, 969.377223f, 0.5f },
    { { T::reverseExponential, 1.0f, 1000.0f, "", nullptr }, 1.0f, 1000.0f, 1.0f },
    { { T::ratio, 0.1f, 10.0f, "", nullptr }, 0.5f, 1.0f, 0.5f },
    { { T::ratio, 0.1f, 10.0f, "", nullptr }, 0.75f, 3.16227766f, 0.75f },
    { { T::ratio, 0.1f, 10.0f, "", nullptr }, 0.25f, 0.316227766f, 0.25f },
    { { T::ratio, 0.1f, 10.0f, "", nullptr }, 0.0f, 0.1f, 0.0f },
    { { T::twoSlopeWithOff, 0.0f, 30.0f, "", nullptr }, 0.0f, off, 0.0f },
    { { T::twoSlopeWithOff, 0.0f, 30.0f, "", nullptr }, 0.25f, 10.0f, 0.25f },
    { { T::twoSlopeWithOff, 0.0f, 30.0f, "", nullptr }, 0.5f, 20.0f, 0.5f },
    { { T::twoSlopeWithOff, 0.0f, 30.0f, "", nullptr }, 0.75f, 25.0f, 0.75f },
    { { T::splitWithOff, -60.0f, 12.0f, "", nullptr }, 0.0f, off, 0.0f },
    { { T::splitWithOff, -60.0f, 12.0f, "", nullptr }, 0.3888889f, -30.0f, 0.3888889f },
    { { T::splitWithOff, -60.0f, 12.0f, "", nullptr }, 0.7777778f, 0.0f, 0.7777778f },
    { { T::splitWithOff, -60.0f, 12.0f, "", nullptr }, 0.8888889f, 6.0f, 0.8888889f },
    { { 42, 0.0f, 10.0f, "", nullptr }, 0.3f, 3.0f, 0.3f }, // unknown tapers behave as linear
    { { -1, 0.0f, 10.0f, "", nullptr }, 0.7f, 7.0f, 0.7f },
};

// One toNormalised call on a value that may lie outside the range. Clamping follows the taper: off
// survives in the tapers that have it, although 150 in the same range of 0 to 100 becomes 100, and
// bipolarExponential limits by magnitude, turning −200 into −100.
struct ClampCase
{
    T descriptor;
    float input;
    // What the argument must hold afterwards. It need not match the normalised result exactly:
    // 0.05 in a bipolarExponential range starting at 0.1 stays 0.05 while mapping to the centre,
    // 0.5.
    float clamped;
    float normalised;
};

const ClampCase clampCases[] = {
    { { T::linear, -10.0f, 10.0f, "", nullptr }, 25.0f, 10.0f, 1.0f },
    { { T::linear, -10.0f, 10.0f, "", nullptr }, -25.0f, -10.0f, 0.0f },
    { { T::linear, 10.0f, -10.0f, "", nullptr }, 25.0f, 10.0f, 0.0f }, // a falling range still clamps
    { { T::bipolarLinear, -12.0f, 24.0f, "", nullptr }, -20.0f, -12.0f, 0.0f },
    { { T::bipolarLinear, -12.0f, 24.0f, "", nullptr }, 30.0f, 24.0f, 1.0f },
    { { T::linearWithOff, 0.0f, 100.0f, "", nullptr }, off, off, 0.0f },
    { { T::linearWithOff, 0.0f, 100.0f, "", nullptr }, 150.0f, 100.0f, 1.0f },
    { { T::twoSlopeWithOff, 0.0f, 30.0f, "", nullptr }, off, off, 0.0f },
    { { T::twoSlopeWithOff, 0.0f, 30.0f, "", nullptr }, 40.0f, 30.0f, 1.0f },
    { { T::splitWithOff, -60.0f, 12.0f, "", nullptr }, off, off, 0.0f },
    { { T::splitWithOff, -60.0f, 12.0f, "", nullptr }, 20.0f, 12.0f, 1.0f },
    { { T::bipolarExponential, 0.1f, 100.0f, "", nullptr }, -200.0f, -100.0f, 0.0f },
    { { T::bipolarExponential, 0.1f, 100.0f, "", nullptr }, 0.05f, 0.05f, 0.5f }, // inside ±min is the centre
    { { T::exponential, 20.0f, 20000.0f, "", nullptr }, 5.0f, 20.0f, 0.0f },
    { { T::exponential, 20.0f, 20000.0f, "", nullptr }, 30000.0f, 20000.0f, 1.0f },
    { { T::exponentialWithEnds, 10.0f, 100.0f, "", nullptr }, 1000.0f, 100.0f, 1.0f },
    { { T::exponentialWithEnds, 10.0f, 100.0f, "", nullptr }, 0.0f, 10.0f, 0.0f },
    { { T::stepped, 0.0f, 10.0f, "", nullptr }, -1.0f, 0.0f, 0.0f },
    { { T::reverseExponential, 1.0f, 1000.0f, "", nullptr }, 2000.0f, 1000.0f, 1.0f },
    { { T::ratio, 0.1f, 10.0f, "", nullptr }, 0.01f, 0.1f, 0.0f },
    { { 42, 0.0f, 10.0f, "", nullptr }, 20.0f, 10.0f, 1.0f },
};

// The tolerance grows with the expected value but never drops below 1e-5: 20000 may be off by 0.2,
// while an expected 0 still has room for rounding error.
void expectNearRelative (float actual, float expected)
{
    EXPECT_NEAR (actual, expected, 1.0e-5f * std::max (1.0f, std::abs (expected)));
}
} // namespace

TEST (TParameterDescriptor, TapersMapBothWays)
{
    for (const auto& c : mappingCases)
    {
        SCOPED_TRACE ("taper " + std::to_string (c.descriptor.taper) + ", v = " + std::to_string (c.normalised));
        const float real = c.descriptor.fromNormalised (c.normalised);
        expectNearRelative (real, c.real);

        // toNormalised clamps its argument in place, so it gets a copy that it may change. The
        // copy starts from the computed value rather than the table's, which makes this a true
        // round trip.
        float value = real;
        EXPECT_NEAR (c.descriptor.toNormalised (value), c.back, 1.0e-5f);
    }
}

TEST (TParameterDescriptor, ToNormalisedClampsByTheTapersRule)
{
    for (const auto& c : clampCases)
    {
        SCOPED_TRACE ("taper " + std::to_string (c.descriptor.taper) + ", x = " + std::to_string (c.input));
        float value = c.input;
        EXPECT_NEAR (c.descriptor.toNormalised (value), c.normalised, 1.0e-6f);
        // Exact comparison, because a clamped value is a limit, off or the untouched input and
        // involves no rounding.
        EXPECT_EQ (value, c.clamped);
    }
}

TEST (TParameterDescriptor, EqualizerTableHasTwelveEntries)
{
    // The expected content of one descriptor. The order of the rows matters as well, since callers
    // address parameters by index.
    struct Row
    {
        const char* name;
        int taper;
        float minimum, maximum;
        const char* unit;
    };
    const Row rows[] = {
        { "High Freq", T::stepped, 0, 2, nullptr }, { "High Gain", T::stepped, 0, 10, nullptr },
        { "Mid Freq", T::stepped, 0, 10, nullptr }, { "Mid Gain", T::stepped, 0, 10, nullptr },
        { "Mid Q", T::stepped, 0, 2, nullptr },     { "Low Freq", T::stepped, 0, 2, nullptr },
        { "Low Gain", T::stepped, 0, 10, nullptr }, { "HPF", T::stepped, 0, 3, nullptr },
        { "LPF", T::stepped, 0, 4, nullptr },       { "In Gain", T::linear, -10, 10, "dB" },
        { "Out Level", T::linear, -10, 10, "dB" },  { "Oversampling", T::stepped, 0, 1, nullptr },
    };

    const auto* table = getEffectParameterDescriptors (405);
    // Both checks must stop the test on failure, because the loop below reads twelve entries
    // through this pointer.
    ASSERT_NE (table, nullptr);
    ASSERT_EQ (getEffectParameterCount (405), 12);
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_STREQ (table[i].name, rows[i].name);
        EXPECT_EQ (table[i].taper, rows[i].taper);
        EXPECT_EQ (table[i].minimum, rows[i].minimum);
        EXPECT_EQ (table[i].maximum, rows[i].maximum);
        // A parameter without a unit has a null pointer, not an empty string, so the two cases
        // need different checks.
        if (rows[i].unit == nullptr)
            EXPECT_EQ (table[i].unit, nullptr);
        else
            EXPECT_STREQ (table[i].unit, rows[i].unit);
    }
}

TEST (TParameterDescriptor, ConversionsByEffectType)
{
    // Index 9 runs from −10 to 10, so 25 is clamped to 10 and gives 1. Index 2 has steps 0 to 10,
    // so 0.55 lands on 5.5 and rounds up to 6.
    EXPECT_FLOAT_EQ (engineParameterToNormalised (405, 9, 25.0f), 1.0f);
    EXPECT_FLOAT_EQ (engineParameterToNormalised (405, 3, 5.0f), 0.5f);
    EXPECT_FLOAT_EQ (engineParameterFromNormalised (405, 2, 0.55f), 6.0f);
    EXPECT_FLOAT_EQ (engineParameterFromNormalised (405, 10, 0.5f), 0.0f);

    // The direct neighbours of 405 and its negative make sure that the lookup matches the exact
    // number.
    for (int type : { 0, 1, 404, 406, -405 })
    {
        SCOPED_TRACE (type);
        EXPECT_EQ (getEffectParameterDescriptors (type), nullptr);
        EXPECT_EQ (getEffectParameterCount (type), 0);
        EXPECT_EQ (engineParameterToNormalised (type, 0, 1.0f), off);
        EXPECT_EQ (engineParameterFromNormalised (type, 0, 0.5f), off);
    }

    // An index past the table is refused rather than read.
    for (int index : { -1, 12, 10000 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (engineParameterToNormalised (405, index, 1.0f), off);
        EXPECT_EQ (engineParameterFromNormalised (405, index, 0.5f), off);
    }
}
