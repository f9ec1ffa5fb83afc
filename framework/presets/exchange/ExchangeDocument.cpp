#include "framework/presets/exchange/ExchangeDocument.h"

#include "framework/core/utilities/DocumentLimits.h"
#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/core/utilities/WholeFileWriter.h"

#include <string_view>

namespace vx
{
namespace
{
/** Whether the text's start names "preset" as its root element, past a byte order mark, white space, the
    declaration, instructions and comments. Read as bytes: the start may end inside a character, and nothing of the
    text has been checked yet. */
bool startsAsPreset (const char* text, size_t size)
{
    std::string_view rest (text, size);
    if (rest.substr (0, 3) == "\xef\xbb\xbf")
        rest.remove_prefix (3);

    const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (;;)
    {
        while (! rest.empty() && isSpace (rest.front()))
            rest.remove_prefix (1);
        if (rest.empty() || rest.front() != '<')
            return false;
        const std::string_view end = rest.substr (0, 2) == "<?" ? "?>" : rest.substr (0, 4) == "<!--" ? "-->" : "";
        if (end.empty())
            break;
        const auto found = rest.find (end);
        if (found == std::string_view::npos)
            return false;
        rest.remove_prefix (found + end.size());
    }

    rest.remove_prefix (1);
    size_t length = 0;
    while (length < rest.size() && ! isSpace (rest[length]) && rest[length] != '>' && rest[length] != '/')
        ++length;
    return rest.substr (0, length) == "preset";
}

/** A preset is refused by its size alone: its cap lies far below the reader's, which a bank may fill. */
juce::Result checkDocumentSize (bool isPreset, juce::uint64 bytes)
{
    if (! isPreset || bytes <= DocumentLimits::maximumPresetDocumentBytes)
        return juce::Result::ok();
    return juce::Result::fail ("The preset document is " + DocumentLimits::describeBytes (bytes) +
                               " long; a preset may hold at most " +
                               DocumentLimits::describeBytes (DocumentLimits::maximumPresetDocumentBytes));
}

/** Enough of a document's start to find its root tag behind a declaration and a comment or two. */
constexpr size_t headBytes = 4096;
} // namespace

std::unique_ptr<juce::XmlElement> ExchangeDocument::readFile (const juce::File& file, juce::String& error)
{
    if (file.isDirectory())
    {
        error = "Cannot load from " + inQuotes (file) + " because it is a directory";
        return nullptr;
    }
    if (! file.existsAsFile())
    {
        error = "Cannot load from " + inQuotes (file) + " because it does not exist";
        return nullptr;
    }

    const auto refused = [&] (const juce::String& reason)
    {
        error = "Cannot load from " + inQuotes (file) + ". " + reason + ".";
        return nullptr;
    };

    // The start is read first, so that a preset far beyond its cap is refused without reading the rest.
    const auto size = (juce::uint64) std::max<juce::int64> (0, file.getSize());
    {
        juce::MemoryBlock head;
        if (juce::FileInputStream in (file); in.openedOk())
            in.readIntoMemoryBlock (head, (ssize_t) headBytes);
        if (const auto checked =
                checkDocumentSize (startsAsPreset ((const char*) head.getData(), head.getSize()), size);
            checked.failed())
            return refused (checked.getErrorMessage());
    }

    juce::String reason;
    auto document = SafeXmlReader::parseFile (file, &reason);
    if (document == nullptr)
        return refused (reason);
    if (const auto checked = checkDocumentSize (document->hasTagName ("preset"), size); checked.failed())
        return refused (checked.getErrorMessage());
    return document;
}

std::unique_ptr<juce::XmlElement> ExchangeDocument::readText (const juce::String& text, juce::String& error)
{
    const auto refused = [&] (const juce::String& reason)
    {
        error = "The text is not a readable document. " + reason + ".";
        return nullptr;
    };

    const auto utf8 = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    if (const auto checked = checkDocumentSize (startsAsPreset (utf8, std::min (size, headBytes)), size);
        checked.failed())
        return refused (checked.getErrorMessage());

    juce::String reason;
    auto document = SafeXmlReader::parse (text, &reason);
    if (document == nullptr)
        return refused (reason);
    if (const auto checked = checkDocumentSize (document->hasTagName ("preset"), size); checked.failed())
        return refused (checked.getErrorMessage());
    return document;
}

juce::Result ExchangeDocument::writeFile (const juce::XmlElement& document, const juce::File& file)
{
    if (file.isDirectory())
        return juce::Result::fail ("Cannot save to " + inQuotes (file) + " because it is a directory");
    if (! file.getParentDirectory().isDirectory())
        return juce::Result::fail ("Cannot save to " + inQuotes (file) + " because its folder does not exist");
    // Written whole or not at all: a full disk leaves no cut-short document behind.
    return WholeFileWriter::writeText (file, toText (document));
}

juce::String ExchangeDocument::toText (const juce::XmlElement& document)
{
    return document.toString();
}

juce::String ExchangeDocument::fileStemFor (const juce::String& name)
{
    // Most file systems take 255 bytes of a name; this leaves room for " (n)" and the extension.
    constexpr int maximumStemBytes = 200;

    juce::String controls;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        controls << juce::String::charToString (c);
    controls << juce::String::charToString (0x7f);

    auto stem = juce::File::createLegalFileName (name).removeCharacters (controls).trim();
    while (stem.startsWithChar ('~') || stem.startsWithChar ('.'))
        stem = stem.substring (1).trimStart();
    while (stem.getNumBytesAsUTF8() > (size_t) maximumStemBytes)
        stem = stem.dropLastCharacters (1);
    stem = stem.trimEnd();
    return stem.isEmpty() ? juce::String ("Untitled") : stem;
}

juce::File ExchangeDocument::withExtensionAdded (const juce::File& file, const juce::String& extension)
{
    // Not through getSiblingFile: a name such as "~x" would be read as a path from the home folder.
    return juce::File (file.getFullPathName() + (extension.startsWithChar ('.') ? extension : "." + extension));
}
} // namespace vx
