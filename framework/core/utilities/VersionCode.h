#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** A version major.minor.patch packed as major × 65536 + minor × 256 + patch ("1.2.5" is 66053). */
constexpr int makeVersionCode (int major, int minor, int patch) noexcept
{
    return major * 65536 + minor * 256 + patch;
}

/** The code of a "major.minor.patch" text; missing parts count as 0 and anything from a "-" on is ignored. */
int getVersionCode (const juce::String& version);

/** "major.minor.patch" of a version code. */
juce::String getVersionString (int versionCode);
} // namespace vx
