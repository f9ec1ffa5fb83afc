#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vx
{
/** The one way XML from outside the process is read (files, clipboard, stored states, replies): a size cap, no
    DOCTYPE or ENTITY declarations (so no entity expansion and no external resources), a cap on nesting depth,
    then JUCE's parser on the text itself.
*/
class SafeXmlReader
{
public:
    static constexpr size_t maximumTextBytes = 16 * 1024 * 1024;
    static constexpr int maximumDepth = 64;

    /** The root element of the text, or null with a reason in error. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* error = nullptr);

    /** Reads at most maximumTextBytes of the file and parses it; a larger file is refused without reading it. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String* error = nullptr);

    /** The root element of a binary state packed by juce::AudioProcessor::copyXmlToBinary: the magic, a positive
        length, then the text; the text taken is the shorter of the length field and the bytes there. */
    static std::unique_ptr<juce::XmlElement> parseBinaryState (const void* data, size_t size,
                                                               juce::String* error = nullptr);
};
} // namespace vx
