#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace vx::test
{
/** A tiny PNG filled with one colour. */
inline juce::MemoryBlock pngOf (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A sprite box file built entry by entry, in the order the entries are added. */
class BoxFixture
{
public:
    BoxFixture& add (const juce::String& name, juce::MemoryBlock data)
    {
        entries.emplace_back (name, std::move (data));
        return *this;
    }

    /** A 2 × 2 image of colour at scale 2 (one logical pixel). */
    BoxFixture& addImage (const juce::String& name, juce::Colour colour = juce::Colours::white)
    {
        return add (name, pngOf (2, 2, colour));
    }

    juce::MemoryBlock build() const
    {
        juce::ZipFile::Builder builder;

        for (const auto& [name, data] : entries)
            // Not a copy: the toolkit copies an empty block with a null pointer; the entries outlive the builder.
            builder.addEntry (new juce::MemoryInputStream (data.getData(), data.getSize(), false), 0, name,
                              juce::Time (2020, 0, 1, 0, 0));

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    juce::File writeTo (const juce::File& file) const
    {
        const auto data = build();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }

private:
    std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
};

/** The threads of this process that carry the name (as the system knows it); every thread for an empty name. */
inline int countThreadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& task :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (name.isEmpty() || task.getFile().getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}
} // namespace vx::test
