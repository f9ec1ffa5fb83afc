#include "DeterministicZip.h"

namespace kest::assets
{
void DeterministicZip::add (const juce::String& entryPath, juce::MemoryBlock data)
{
    entries[entryPath] = std::move (data);
}

juce::MemoryBlock DeterministicZip::build() const
{
    // The builder writes the local time's fields, so a time made from local fields reads the same in every zone.
    const juce::Time entryTime (2020, 0, 1, 0, 0, 0, 0, true);

    juce::ZipFile::Builder builder;

    for (const auto& [path, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, false), level, path, entryTime);

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}
} // namespace kest::assets
