#pragma once

#include <juce_core/juce_core.h>

namespace kest::assets
{
/** Writing what a generator job makes. */
class OutputFile
{
public:
    /** Writes the bytes, making the folder first. */
    static juce::Result write (const juce::File& file, const void* data, size_t size);
    static juce::Result write (const juce::File& file, const juce::MemoryBlock& data);

    /** Writes the text only when the file holds another, so that what includes it is not rebuilt for nothing. */
    static juce::Result writeIfChanged (const juce::File& file, const juce::String& text);
};
} // namespace kest::assets
