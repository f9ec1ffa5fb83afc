#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vx
{
/** The one way XML from outside the process is read (files, clipboard, stored states, replies): a size cap, then
    expat, which builds the tree on a stack of its own and refuses past maximumDepth while it reads, so no input
    nests deeper than the cap in any code that follows. DOCTYPE declarations are refused as they start, so there is
    no entity expansion and no external resource. Well-formed documents give the same tree as juce::XmlDocument
    with empty text elements ignored, and nothing that parser would read differently or never finish is accepted.
    Thread-neutral.
*/
class SafeXmlReader
{
public:
    static constexpr size_t maximumTextBytes = 16 * 1024 * 1024;
    static constexpr int maximumDepth = 64;
    /** Far above what any document of the program holds; it bounds the cost of building an element. */
    static constexpr int maximumAttributes = 256;
    /** The most references times bytes in one attribute value: far above what any document of the program holds,
        it bounds the toolkit's parser, which copies the value again for every reference, to a few milliseconds. */
    static constexpr size_t maximumReferenceWork = size_t (1) << 28;

    /** The root element of the text, or null with a reason in error. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String* error = nullptr);

    /** Reads at most maximumTextBytes of the file and parses it; a larger file is refused without reading it, and
        so are bytes that are not well-formed UTF-8. */
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String* error = nullptr);

    /** parseFile for a juce::PropertiesFile in its XML form ("standalone.xml", "preferences.xml",
        "versioncheck.xml"). Such a file parses every stored value again when it saves, with the toolkit's parser,
        whenever the value reads as the start of an element; a value stored as text that this reader would refuse
        as a document is refused with the file, so saving can never meet it. Reading, it writes a value stored as an
        element on one line, which crashes the toolkit when an element there follows a text: refused too. */
    static std::unique_ptr<juce::XmlElement> parsePropertiesFile (const juce::File& file,
                                                                  juce::String* error = nullptr);

    /** The root element of a binary state packed by juce::AudioProcessor::copyXmlToBinary: the magic, a positive
        length, then the text; the text taken is the shorter of the length field and the bytes there. */
    static std::unique_ptr<juce::XmlElement> parseBinaryState (const void* data, size_t size,
                                                               juce::String* error = nullptr);
};
} // namespace vx
