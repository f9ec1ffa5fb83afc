/*
 * Converts between version text and one packed integer.
 */
#include "framework/core/utilities/VersionCode.h"

namespace vx
{
int getVersionCode (const juce::String& version)
{
    juce::StringArray parts;
    parts.addTokens (version.upToFirstOccurrenceOf ("-", false, false), ".", "");
    auto part = [&parts] (int i) { return i < parts.size() ? parts[i].getIntValue() : 0; };
    return makeVersionCode (part (0), part (1), part (2));
}

juce::String getVersionString (int versionCode)
{
    // Undoes the packing: 66053 gives 1, 258 % 256 = 2, and 5. Minor and patch must lie within 0
    // to 255 to come back unchanged.
    return juce::String (versionCode / 65536) + "." + juce::String ((versionCode / 256) % 256) + "." +
           juce::String (versionCode % 256);
}
} // namespace vx
