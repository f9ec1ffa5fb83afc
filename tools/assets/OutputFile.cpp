/*
 * Writes output bytes or text to disk, making the parent folder when needed, and reports a failure
 * as a result that names the path.
 */
#include "OutputFile.h"

namespace kest::assets
{
juce::Result OutputFile::write (const juce::File& file, const void* data, size_t size)
{
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data, size))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result OutputFile::write (const juce::File& file, const juce::MemoryBlock& data)
{
    return write (file, data.getData(), data.getSize());
}

juce::Result OutputFile::writeIfChanged (const juce::File& file, const juce::String& text)
{
    // A missing file loads as an empty string, so its existence is tested before the texts are
    // compared.
    if (file.existsAsFile() && file.loadFileAsString() == text)
        return juce::Result::ok();

    return write (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace kest::assets
