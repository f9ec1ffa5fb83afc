/*
 * Turns numbers into short display text, and compares, splits and quotes strings. Both formatters
 * work alike: the sign picks the prefix, then the magnitude picks a band, which sets the decimals
 * and the unit. No state is kept, so a result depends on the arguments alone.
 */
#include "framework/core/utilities/TextUtilities.h"

namespace vx
{
namespace
{
juce::String fixed (float v, int decimals)
{
    return juce::String (v, decimals);
}

juce::String rounded (float v)
{
    return juce::String (juce::roundToInt (v));
}

const juce::String& prefixFor (float value, const juce::String& positivePrefix, const juce::String& negativePrefix)
{
    return value < 0.0f ? negativePrefix : positivePrefix;
}
} // namespace

juce::String formatValue (float value, bool useKilo, bool useMilli, const juce::String& positivePrefix,
                          const juce::String& negativePrefix)
{
    // The magnitude is what gets formatted, so the sign shows only if the negative prefix carries
    // it: -2.5 with the prefix "-" reads "-2.50".
    const auto& prefix = prefixFor (value, positivePrefix, negativePrefix);
    if (value == 0.0f)
        return prefix + "0.0";

    const float m = std::abs (value);
    if (useMilli && m < 1.0f)
    {
        // The bands are tested on the unscaled value: 0.005 gives "5.00 m", 0.05 gives "50.0 m"
        // and 0.5 gives "500 m".
        if (m < 0.01f)
            return prefix + fixed (m * 1000.0f, 2) + " m";
        if (m < 0.1f)
            return prefix + fixed (m * 1000.0f, 1) + " m";
        return prefix + rounded (m * 1000.0f) + " m";
    }
    if (useKilo && m >= 1000.0f)
    {
        // 12345 gives "12.3 k" and 1500 gives "1.50 k"; without useKilo both fall through to the
        // last line and read "12345" and "1500".
        if (m >= 10000.0f)
            return prefix + fixed (m / 1000.0f, 1) + " k";
        return prefix + fixed (m / 1000.0f, 2) + " k";
    }
    if (m < 1.0f)
        return prefix + fixed (m, 3);
    if (m < 10.0f)
        return prefix + fixed (m, 2);
    if (m < 100.0f)
        return prefix + fixed (m, 1);
    return prefix + rounded (m);
}

juce::String formatValueCompact (float value, bool useKilo, bool useMilli, const juce::String& positivePrefix,
                                 const juce::String& negativePrefix)
{
    const auto& prefix = prefixFor (value, positivePrefix, negativePrefix);
    if (value == 0.0f)
        return prefix + "0.0";

    const float m = std::abs (value);
    if (useMilli && m < 1.0f)
    {
        if (m < 0.01f)
            return prefix + fixed (m * 1000.0f, 1) + " m";
        return prefix + rounded (m * 1000.0f) + " m";
    }
    if (useKilo && m >= 1000.0f)
    {
        if (m >= 10000.0f)
            return prefix + rounded (m / 1000.0f) + " k";
        return prefix + fixed (m / 1000.0f, 1) + " k";
    }
    // Values below 1 get here only with useMilli off; 0.256 then reads "0.26".
    if (m < 1.0f)
        return prefix + fixed (m, 2);
    if (m < 10.0f)
        return prefix + fixed (m, 1);
    return prefix + rounded (m);
}

int compareVersionStrings (const juce::String& a, const juce::String& b)
{
    auto partsOf = [] (const juce::String& version)
    { return juce::StringArray::fromTokens (version.upToFirstOccurrenceOf ("-", false, false), ".", ""); };

    const auto partsA = partsOf (a);
    const auto partsB = partsOf (b);
    const int count = juce::jmax (partsA.size(), partsB.size());

    for (int i = 0; i < count; ++i)
    {
        const int partA = i < partsA.size() ? partsA[i].getIntValue() : 0;
        const int partB = i < partsB.size() ? partsB[i].getIntValue() : 0;
        // Parts compare as numbers, not as text, so 1.10 is newer than 1.9. The first difference
        // decides and later parts are not looked at.
        if (partA != partB)
            return partA < partB ? -1 : 1;
    }
    return 0;
}

juce::StringArray splitTokens (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, true);
    return tokens;
}
juce::String inQuotes (const juce::String& text)
{
    return "\"" + text + "\"";
}

juce::String inQuotes (const juce::File& file)
{
    return inQuotes (file.getFullPathName());
}
} // namespace vx
