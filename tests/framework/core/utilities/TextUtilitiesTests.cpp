/*
 * Pins the exact text and results of the number formatting, version comparison and token splitting
 * functions. Two of the tests walk tables of cases and stream the inputs into the failure message,
 * so that a broken row can be told from the others. The tests share no state and may run in any
 * order.
 */
#include "framework/core/utilities/TextUtilities.h"

#include <gtest/gtest.h>

// The size after scaling picks the decimals: the full form has three below 1, two below 10, one
// below 100 and none above, and the compact form has one fewer where there is one to drop. So
// 12500 with kilo becomes 12.5, printed as "12.5 k" or "12 k". Zero is "0.0" in both.
TEST (FormatValue, BandsOfDecimalsKiloAndMilli)
{
    struct Case
    {
        float value;
        bool kilo, milli;
        const char* full;
        const char* compact;
    };
    const Case cases[] = {
        { 0.0f, false, false, "0.0", "0.0" },        { 0.5f, false, false, "0.500", "0.50" },
        { 5.0f, false, false, "5.00", "5.0" },       { 50.0f, false, false, "50.0", "50" },
        { 500.0f, false, false, "500", "500" },      { 12500.0f, false, false, "12500", "12500" },
        { 12500.0f, true, false, "12.5 k", "12 k" }, { 2500.0f, true, false, "2.50 k", "2.5 k" },
        { 999.0f, true, false, "999", "999" },       { 0.005f, false, true, "5.00 m", "5.0 m" },
        { 0.05f, false, true, "50.0 m", "50 m" },    { 0.5f, false, true, "500 m", "500 m" },
        { 2.5f, false, true, "2.50", "2.5" },        { 0.0026f, false, false, "0.003", "0.00" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (vx::formatValue (c.value, c.kilo, c.milli, "", "-"), c.full) << c.value;
        EXPECT_EQ (vx::formatValueCompact (c.value, c.kilo, c.milli, "", "-"), c.compact) << c.value;
    }
}

TEST (FormatValue, PrefixFollowsTheSignAndRoundingIsHalfToEven)
{
    EXPECT_EQ (vx::formatValue (-5.0f, false, false, "+", "-"), "-5.00");
    EXPECT_EQ (vx::formatValue (5.0f, false, false, "+", "-"), "+5.00");
    EXPECT_EQ (vx::formatValue (-0.005f, false, true, "+", "-"), "-5.00 m");
    EXPECT_EQ (vx::formatValue (0.0f, false, false, "+", "-"), "+0.0");
    EXPECT_EQ (vx::formatValue (-12500.0f, true, false, "", "minus "), "minus 12.5 k");

    // These values are exact in binary and therefore true ties: 100.5 goes down to 100 and 101.5
    // up to 102, both even.
    EXPECT_EQ (vx::formatValue (100.5f, false, false, "", "-"), "100");
    EXPECT_EQ (vx::formatValue (101.5f, false, false, "", "-"), "102");
    EXPECT_EQ (vx::formatValueCompact (12.5f, false, false, "", "-"), "12");
}

TEST (CompareVersionStrings, ComparesPartByPartIgnoringSuffixes)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // Missing parts count as zero, so 1.0 equals 1.0.0 and an empty string equals 0.0.0. Parts
    // compare as numbers, which puts 1.10 above 1.9.
    const Case cases[] = {
        { "1.0.0", "1.0.0", 0 }, { "2.0.0", "1.0.0", 1 },      { "1.0.0", "2.0.0", -1 },  { "1.0", "1.0.0", 0 },
        { "2.0", "1.15.1", 1 },  { "2.0.11", "1.15", 1 },      { "3.2.5.1", "3.2.5", 1 }, { "3.2.5", "3.2.5.1", -1 },
        { "", "0.0.0", 0 },      { "1.2.5-beta", "1.2.5", 0 }, { "1.10", "1.9", 1 },      { "1.2.5-2.0", "1.2.6", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vx::compareVersionStrings (c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST (SplitTokens, SplitsAtWhitespaceKeepingQuotedTextTogether)
{
    EXPECT_EQ (vx::splitTokens ("Off 6 12 18"), juce::StringArray ({ "Off", "6", "12", "18" }));
    // The quote characters stay in the token, so a caller that wants the bare text has to strip
    // them.
    EXPECT_EQ (vx::splitTokens ("a \"b c\" d"), juce::StringArray ({ "a", "\"b c\"", "d" }));
    EXPECT_TRUE (vx::splitTokens ("").isEmpty());
}
