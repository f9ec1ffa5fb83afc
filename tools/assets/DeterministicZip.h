#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace kest::assets
{
/** A ZIP archive built in memory that comes out byte for byte the same on every run: entries sorted by path, one
    fixed modification time, one compression level. */
class DeterministicZip
{
public:
    /** compressionLevel: 0 stores the entries as they are (for data that is compressed already), 9 deflates hardest. */
    explicit DeterministicZip (int compressionLevel = 9)
        : level (compressionLevel)
    {
    }

    /** Adds or replaces an entry. */
    void add (const juce::String& entryPath, juce::MemoryBlock data);

    bool contains (const juce::String& entryPath) const { return entries.count (entryPath) != 0; }
    int size() const noexcept { return (int) entries.size(); }

    juce::MemoryBlock build() const;

private:
    int level;
    std::map<juce::String, juce::MemoryBlock> entries;
};
} // namespace kest::assets
