#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vx
{
/** Preset and bank documents as files and as clipboard text. Reading goes through the safe reader (size cap, no
    declarations, bounded nesting); a text whose root is a "preset" is refused beyond
    DocumentLimits::maximumPresetDocumentBytes, found from its start before the rest is read. Writing uses JUCE's
    default text format (an XML declaration with UTF-8 encoding, indented, CR LF line ends). Every failure comes with
    a text that can be shown to the user as it is. */
class ExchangeDocument
{
public:
    static constexpr const char* presetFileExtension = ".vrp";
    static constexpr const char* bankFileExtension = ".vrb";

    /** The document element of a file; null with the reason in error. */
    static std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, juce::String& error);

    /** The document element of a text such as the clipboard's; null with the reason in error. */
    static std::unique_ptr<juce::XmlElement> readText (const juce::String& text, juce::String& error);

    /** Writes the document through a temporary file that then replaces the target, so a failed write leaves an
        existing file as it was. */
    [[nodiscard]] static juce::Result writeFile (const juce::XmlElement& document, const juce::File& file);

    /** The text a document travels in on the clipboard. */
    static juce::String toText (const juce::XmlElement& document);

    /** The name of a preset or bank made the stem of one file inside a folder: without the characters a file name
        cannot hold or control characters, without blanks around it, without the leading "~" and "." that the
        toolkit reads as a path of its own or that would hide the file, short enough for an added " (n)" and
        extension; "Untitled" when nothing is left. */
    static juce::String fileStemFor (const juce::String& name);

    /** The file with the extension (its dot optional) added to its name, in the same folder whatever the name. */
    static juce::File withExtensionAdded (const juce::File& file, const juce::String& extension);
};
} // namespace vx
