#include "framework/presets/exchange/ExchangeDocument.h"

#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/core/utilities/WholeFileWriter.h"

namespace vx
{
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

    juce::String reason;
    auto document = SafeXmlReader::parseFile (file, &reason);
    if (document == nullptr)
        error = "Cannot load from " + inQuotes (file) + ". " + reason + ".";
    return document;
}

std::unique_ptr<juce::XmlElement> ExchangeDocument::readText (const juce::String& text, juce::String& error)
{
    juce::String reason;
    auto document = SafeXmlReader::parse (text, &reason);
    if (document == nullptr)
        error = "The text is not a readable document. " + reason + ".";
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
