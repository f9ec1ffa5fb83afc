#include "framework/core/utilities/SafeXmlReader.h"

#include <cstring>

namespace vx
{
namespace
{
std::unique_ptr<juce::XmlElement> refuse (juce::String* error, const juce::String& reason)
{
    if (error != nullptr)
        *error = reason;
    return nullptr;
}

// Outside bytes are checked before they become a juce::String, which expects valid UTF-8.
bool textFromUtf8 (const void* data, size_t size, juce::String& text)
{
    auto* chars = static_cast<const char*> (data);
    if (size > 0 && ! juce::CharPointer_UTF8::isValidString (chars, static_cast<int> (size)))
        return false;
    text = juce::String::fromUTF8 (chars, static_cast<int> (size));
    return true;
}

bool startsWith (juce::CharPointer_UTF8 p, const char* prefix)
{
    return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}

// Counts element nesting without building anything, so that a deep document never reaches the recursive parser.
int measureDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        const auto c = *p;

        if (c == '/')
        {
            --depth;
        }
        else if (c == '!' || c == '?')
        {
            // Comments, CDATA and processing instructions do not nest; skip to their end.
            const char* end = c == '?'                     ? "?>"
                              : startsWith (p, "![CDATA[") ? "]]>"
                              : startsWith (p, "!--")      ? "-->"
                                                           : ">";
            const int found = juce::CharacterFunctions::indexOf (p, juce::CharPointer_ASCII (end));
            if (found < 0)
                break;
            p += found;
            continue;
        }
        else
        {
            ++depth;
            deepest = std::max (deepest, depth);

            // An element that closes itself does not deepen the document.
            auto q = p;
            juce::juce_wchar quote = 0, previous = 0;
            while (! q.isEmpty())
            {
                const auto ch = *q;
                if (quote != 0)
                {
                    if (ch == quote)
                        quote = 0;
                }
                else if (ch == '"' || ch == '\'')
                {
                    quote = ch;
                }
                else if (ch == '>')
                {
                    if (previous == '/')
                        --depth;
                    break;
                }
                previous = ch;
                ++q;
            }
            p = q;
        }
    }

    return deepest;
}

// Inside an element and followed by text, a processing instruction sends the toolkit's parser into an endless loop.
// Only the prolog may hold them: past the declaration, the instructions and comments that the parser skips before
// the root element, none is accepted.
bool hasInstructionAfterProlog (const juce::String& text)
{
    auto p = text.getCharPointer();
    for (;;)
    {
        const int next = p.indexOf (static_cast<juce::juce_wchar> ('<'));
        if (next < 0)
            return false;
        p += next;

        const bool instruction = startsWith (p, "<?");
        if (! instruction && ! startsWith (p, "<!--"))
            break;
        p += instruction ? 2 : 4;
        const char* end = instruction ? "?>" : "-->";
        const int found = p.indexOf (juce::CharPointer_ASCII (end));
        if (found < 0)
            return false;
        p += found + static_cast<int> (std::strlen (end));
    }
    return p.indexOf (juce::CharPointer_ASCII ("<?")) >= 0;
}
// The toolkit's parser turns any numeric character reference into a character, even one that is no Unicode code
// point (past 0x10FFFF, a surrogate, zero): such text cannot be written back as UTF-8, so it is refused.
bool hasInvalidCharacterReference (const juce::String& text)
{
    auto p = text.getCharPointer();
    for (;;)
    {
        const int next = p.indexOf (juce::CharPointer_ASCII ("&#"));
        if (next < 0)
            return false;
        p += next + 2;
        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;
        juce::uint32 value = 0;
        int digits = 0;
        for (;; ++p)
        {
            const auto c = *p;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = static_cast<int> (c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = static_cast<int> (c - 'a') + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = static_cast<int> (c - 'A') + 10;
            if (digit < 0)
                break;
            value = value * (hex ? 16u : 10u) + static_cast<juce::uint32> (digit);
            if (value > 0x10ffff)
                return true;
            ++digits;
        }
        if (digits == 0 || *p != ';' || value == 0 || (value >= 0xd800 && value <= 0xdfff))
            return true;
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> SafeXmlReader::parse (const juce::String& text, juce::String* error)
{
    if (text.getCharPointer().sizeInBytes() > maximumTextBytes + 1)
        return refuse (error, "The document is too large");

    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return refuse (error, "The document contains declarations, which are not accepted");

    if (measureDepth (text) > maximumDepth)
        return refuse (error, "The document is nested too deeply");

    if (hasInstructionAfterProlog (text))
        return refuse (error, "The document contains processing instructions after its start, which are not accepted");

    if (hasInvalidCharacterReference (text))
        return refuse (error, "The document contains a character reference that is no character");

    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    auto root = document.getDocumentElement();
    if (root == nullptr)
        return refuse (error, document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                                        : juce::String ("The document is empty"));
    return root;
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parseFile (const juce::File& file, juce::String* error)
{
    if (! file.existsAsFile())
        return refuse (error, "The file does not exist");

    if (static_cast<juce::uint64> (file.getSize()) > maximumTextBytes)
        return refuse (error, "The document is too large");

    // Read through the cap rather than by the size the file reports: a device or a file that grows reports none.
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return refuse (error, "The file cannot be read");
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maximumTextBytes + 1));
    if (in.getStatus().failed())
        return refuse (error, "The file cannot be read");
    if (bytes.getSize() > maximumTextBytes)
        return refuse (error, "The document is too large");

    juce::String text;
    if (! textFromUtf8 (bytes.getData(), bytes.getSize(), text))
        return refuse (error, "The document is not valid UTF-8 text");
    return parse (text, error);
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parseBinaryState (const void* data, size_t size, juce::String* error)
{
    constexpr juce::uint32 magic = 0x21324356;

    if (data == nullptr || size <= 8)
        return refuse (error, "The state is too short");

    auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return refuse (error, "The state is not in a known format");

    const auto length = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length == 0)
        return refuse (error, "The state is empty");

    const auto available = std::min (size - 8, length);
    if (available > maximumTextBytes)
        return refuse (error, "The document is too large");

    juce::String text;
    if (! textFromUtf8 (bytes + 8, available, text))
        return refuse (error, "The state is not valid UTF-8 text");
    return parse (text, error);
}
} // namespace vx
