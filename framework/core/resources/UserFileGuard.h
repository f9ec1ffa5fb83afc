#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The checks a file of the user folder passes before anything else reads it at start: a size cap, then a reading
    that holds its nesting depth by construction. A refusal says why, in a sentence that names no path.
    Any thread. */
class UserFileGuard
{
public:
    /** "standalone.xml", "preferences.xml", "versioncheck.xml". */
    static constexpr juce::int64 settingsFileLimit = 8 * 1024 * 1024;
    /** "initial.bin", "default.bin". */
    static constexpr juce::int64 stateFileLimit = 8 * 1024 * 1024;
    /** "presets.db". */
    static constexpr juce::int64 databaseFileLimit = 256 * 1024 * 1024;

    /** A properties file in XML form that the toolkit may then read and write back: no larger than the limit,
        accepted by the safe reader, with a "PROPERTIES" root, and every value that the toolkit would parse as XML
        when it saves (a text that starts with '<') accepted by the safe reader as well. A missing file passes. */
    [[nodiscard]] static juce::Result checkSettingsFile (const juce::File& file,
                                                         juce::int64 maximumBytes = settingsFileLimit);

    /** Reads a state file whole, refusing one larger than the limit before reading it. */
    [[nodiscard]] static juce::Result readStateFile (const juce::File& file, juce::MemoryBlock& bytes,
                                                     juce::int64 maximumBytes = stateFileLimit);

    /** A database file: no larger than the limit, and starting with SQLite's header. A missing or empty file
        passes (it is made anew). */
    [[nodiscard]] static juce::Result checkDatabaseFile (const juce::File& file,
                                                         juce::int64 maximumBytes = databaseFileLimit);
};
} // namespace vx
