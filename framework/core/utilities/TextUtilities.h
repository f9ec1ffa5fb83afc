#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** A parameter value as text: the prefix (negative prefix below 0), then the value in bands of 3, 2, 1 and 0
    decimals, with useMilli values below 1 as " m" and useKilo values from 1000 on as " k". */
juce::String formatValue (float value, bool useKilo, bool useMilli, const juce::String& positivePrefix,
                          const juce::String& negativePrefix);

/** The same bands as formatValue with one decimal fewer. */
juce::String formatValueCompact (float value, bool useKilo, bool useMilli, const juce::String& positivePrefix,
                                 const juce::String& negativePrefix);

/** -1 when a is older than b, 0 when equal, 1 when newer; parts from a "-" on are ignored, missing parts count 0. */
int compareVersionStrings (const juce::String& a, const juce::String& b);

/** Tokens separated by whitespace; text between double quotes stays one token, quotes included. */
juce::StringArray splitTokens (const juce::String& text);

/** The text between double quotes, as messages name what they speak of. */
juce::String inQuotes (const juce::String& text);
/** The file's full path between double quotes. */
juce::String inQuotes (const juce::File& file);
} // namespace vx
