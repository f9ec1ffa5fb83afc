#include "framework/core/utilities/SafeXmlReader.h"

#include "framework/core/utilities/TextUtilities.h"
#include "framework/core/utilities/WellFormedUtf8.h"

#include <expat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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
    if (! isWellFormedUtf8 (chars, size))
        return false;
    text = juce::String::fromUTF8 (chars, static_cast<int> (size));
    return true;
}

const char* const declarationsRefused = "The document contains declarations, which are not accepted";

/** Builds the tree from expat's events. The open elements wait on a stack of their own, each with its children
    still apart, and a child joins its parent only when it closes: neither reading, nor a refusal half-way, nor
    freeing what was read recurses deeper than the cap.

    Where the toolkit's parser reads a well-formed document in its own way, the tree follows it, so a document reads
    as it always did: attribute values keep tabs and line ends as written; CDATA keeps its line ends as written; text
    runs on across comments, and text that is only white space is dropped. What that parser would read differently
    or never finish is refused instead: names it cannot read, processing instructions inside the root and character
    references with more digits than it takes. */
class TreeBuilder
{
public:
    TreeBuilder (const char* textToRead, size_t sizeInBytes)
        : text (textToRead)
        , size (sizeInBytes)
        , parser (XML_ParserCreate ("UTF-8"), &XML_ParserFree)
    {
    }

    std::unique_ptr<juce::XmlElement> read (juce::String* error)
    {
        if (parser == nullptr)
            return refuse (error, "The document cannot be read");

        auto* p = parser.get();
        XML_SetUserData (p, this);
        XML_SetElementHandler (p, &TreeBuilder::onStart, &TreeBuilder::onEnd);
        XML_SetCharacterDataHandler (p, &TreeBuilder::onCharacters);
        XML_SetCdataSectionHandler (p, &TreeBuilder::onCdataStart, &TreeBuilder::onCdataEnd);
        XML_SetProcessingInstructionHandler (p, &TreeBuilder::onInstruction);
        XML_SetStartDoctypeDeclHandler (p, &TreeBuilder::onDoctype);
        XML_SetEntityDeclHandler (p, &TreeBuilder::onEntity);
        XML_SetExternalEntityRefHandler (p, &TreeBuilder::onExternalEntity);
        XML_SetParamEntityParsing (p, XML_PARAM_ENTITY_PARSING_NEVER);

        XML_Parse (p, text, static_cast<int> (size), XML_TRUE);

        if (refusal.isNotEmpty())
            return refuse (error, refusal);
        if (root != nullptr)
            return std::move (root);

        return refuse (error, "The document is not well-formed XML (line " +
                                  juce::String ((juce::int64) XML_GetCurrentLineNumber (p)) + ", column " +
                                  juce::String ((juce::int64) XML_GetCurrentColumnNumber (p) + 1) +
                                  "): " + XML_ErrorString (XML_GetErrorCode (p)));
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    static void XMLCALL onStart (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        of (self).start (name, attributes);
    }
    static void XMLCALL onEnd (void* self, const XML_Char*) { of (self).end(); }
    static void XMLCALL onCharacters (void* self, const XML_Char* s, int length) { of (self).characters (s, length); }
    static void XMLCALL onCdataStart (void* self) { of (self).cdataStart(); }
    static void XMLCALL onCdataEnd (void* self) { of (self).cdataEnd(); }

    static void XMLCALL onInstruction (void* self, const XML_Char*, const XML_Char*)
    {
        // The toolkit's parser skips instructions before the root, but one inside it, followed by text, sends
        // that parser into an endless loop; the user-folder files are read by it after this check.
        auto& builder = of (self);
        if (! builder.open.empty())
            builder.stop ("The document contains processing instructions after its start, which are not accepted");
    }

    static void XMLCALL onDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (self).stop (declarationsRefused);
    }

    static void XMLCALL onEntity (void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (self).stop (declarationsRefused);
    }

    static int XMLCALL onExternalEntity (XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        return XML_STATUS_ERROR;
    }

    void stop (const juce::String& reason)
    {
        if (stopped)
            return;
        stopped = true;
        refusal = reason;
        XML_StopParser (parser.get(), XML_FALSE);
    }

    /** The bytes of the event expat is reporting, or false when it cannot tell. */
    bool currentEvent (const char*& start, int& count) const
    {
        const auto index = XML_GetCurrentByteIndex (parser.get());
        count = XML_GetCurrentByteCount (parser.get());
        if (index < 0 || count <= 0 || static_cast<size_t> (index) + static_cast<size_t> (count) > size)
            return false;
        start = text + index;
        return true;
    }

    void start (const XML_Char* name, const XML_Char** attributes)
    {
        if (stopped)
            return;
        flushText();

        if (static_cast<int> (open.size()) >= SafeXmlReader::maximumDepth)
        {
            stop ("The document is nested more than " + juce::String (SafeXmlReader::maximumDepth) + " levels deep");
            return;
        }

        const char* tagStart = nullptr;
        int tagBytes = 0;
        if (! currentEvent (tagStart, tagBytes))
        {
            stop ("The document cannot be read");
            return;
        }

        int attributeCount = 0;
        bool namesRead = isToolkitName (name);
        for (; attributes[2 * attributeCount] != nullptr; ++attributeCount)
            namesRead = namesRead && isToolkitName (attributes[2 * attributeCount]);
        if (! namesRead)
        {
            stop ("The document has a name the toolkit cannot read");
            return;
        }
        if (attributeCount > SafeXmlReader::maximumAttributes)
        {
            stop ("The document has an element with more than " + juce::String (SafeXmlReader::maximumAttributes) +
                  " attributes");
            return;
        }

        std::vector<std::optional<juce::String>> values (static_cast<size_t> (attributeCount));
        const auto written = readValuesAsWritten (tagStart, tagStart + tagBytes, values);
        if (written != WrittenValues::read)
        {
            stop (written == WrittenValues::tooManyReferences
                      ? "The document has an attribute value with more references than can be read in reasonable time"
                      : "The document contains a character reference with more digits than can be read");
            return;
        }

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (int i = 0; i < attributeCount; ++i)
        {
            const auto& written = values[static_cast<size_t> (i)];
            element->setAttribute (juce::String::fromUTF8 (attributes[2 * i]),
                                   written ? *written : juce::String::fromUTF8 (attributes[2 * i + 1]));
        }
        open.push_back ({ std::move (element), {} });
    }

    /** The toolkit's reading of names: ASCII letters and digits, '_', '-', ':' and '.', and beyond U+009F any
        letter or digit. */
    static bool isToolkitName (const XML_Char* name)
    {
        for (juce::CharPointer_UTF8 p (name); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            const bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            const bool read = c == '_' || c == '-' || c == ':' || c == '.' || ascii ||
                              (c >= 0xa0 && juce::CharacterFunctions::isLetterOrDigit (c));
            if (! read)
                return false;
        }
        return true;
    }

    enum class WrittenValues
    {
        read,
        tooManyDigits,
        tooManyReferences
    };

    /** Walks the start tag as written (expat has found it well formed): every character reference must have no
        more digits than the toolkit reads, and a value holding a tab or a line end as written is decoded here,
        where expat would have made each a space and the toolkit keeps them; expat's reading holds for the others.
        The toolkit's parser copies a whole value again for every reference in it, so a value whose references
        times its length exceed SafeXmlReader::maximumReferenceWork would stall it: the user-folder files meet that
        parser after this reader. */
    static WrittenValues readValuesAsWritten (const char* p, const char* const end,
                                              std::vector<std::optional<juce::String>>& values)
    {
        const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        ++p;
        while (p < end && ! isSpace (*p) && *p != '/' && *p != '>')
            ++p;

        for (auto& value : values)
        {
            while (p < end && *p != '"' && *p != '\'')
                ++p;
            if (p == end)
                return WrittenValues::tooManyDigits;
            const auto quote = *p++;
            const auto* const valueStart = p;
            bool hasWrittenWhitespace = false;
            size_t references = 0;
            for (; p < end && *p != quote; ++p)
            {
                hasWrittenWhitespace = hasWrittenWhitespace || *p == '\t' || *p == '\r' || *p == '\n';
                if (*p != '&')
                    continue;
                ++references;
                if (p + 1 < end && p[1] == '#')
                {
                    const bool hex = p + 2 < end && p[2] == 'x';
                    int digits = 0;
                    for (auto* d = p + (hex ? 3 : 2); d < end && *d != ';'; ++d)
                        ++digits;
                    if (digits > (hex ? 8 : 12))
                        return WrittenValues::tooManyDigits;
                }
            }
            if (references * static_cast<size_t> (p - valueStart) > SafeXmlReader::maximumReferenceWork)
                return WrittenValues::tooManyReferences;
            if (hasWrittenWhitespace)
                value = decodeValue (valueStart, p);
            ++p;
        }
        return WrittenValues::read;
    }

    /** A value of a well-formed start tag with its references read and everything else as written. */
    static juce::String decodeValue (const char* p, const char* const end)
    {
        juce::MemoryOutputStream out;
        while (p < end)
        {
            if (*p != '&')
            {
                out.writeByte (*p++);
                continue;
            }
            const auto* const semicolon = std::find (p, end, ';');
            const std::string name (p + 1, semicolon);
            p = semicolon + 1;
            if (name == "amp")
                out.writeByte ('&');
            else if (name == "lt")
                out.writeByte ('<');
            else if (name == "gt")
                out.writeByte ('>');
            else if (name == "quot")
                out.writeByte ('"');
            else if (name == "apos")
                out.writeByte ('\'');
            else if (name.size() > 1 && name[0] == '#')
                out.appendUTF8Char ((juce::juce_wchar) std::strtoul (name.c_str() + (name[1] == 'x' ? 2 : 1), nullptr,
                                                                     name[1] == 'x' ? 16 : 10));
        }
        return out.toString();
    }

    void end()
    {
        if (stopped)
            return;
        flushText();

        auto closing = std::move (open.back());
        open.pop_back();
        // Prepending from the last keeps the order without walking the list for every child.
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (open.empty())
        {
            // The toolkit reads nothing after the root element either.
            root = std::move (closing.element);
            stop ({});
        }
        else
        {
            open.back().children.push_back (std::move (closing.element));
        }
    }

    void characters (const XML_Char* s, int length)
    {
        if (stopped || inCdata || open.empty())
            return;

        const char* raw = nullptr;
        int rawBytes = 0;
        const bool reference = currentEvent (raw, rawBytes) && raw[0] == '&';
        if (reference && raw[1] == '#')
        {
            // The toolkit reads at most 8 hexadecimal or 12 decimal digits and then misreads what follows.
            const bool hex = raw[2] == 'x';
            const int digits = rawBytes - (hex ? 4 : 3);
            if (digits > (hex ? 8 : 12))
            {
                stop ("The document contains a character reference with more digits than can be read");
                return;
            }
        }

        pending.append (s, static_cast<size_t> (length));
        if (! significant)
            significant = reference ? hasNonSpaceByte (s, length) : hasNonWhitespaceCharacter (s, length);
    }

    // The toolkit's own tests: a referenced character counts as text unless it is ASCII white space, a written
    // one unless the character functions call it white space.
    static bool hasNonSpaceByte (const char* s, int length)
    {
        for (int i = 0; i < length; ++i)
            if (! (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13)))
                return true;
        return false;
    }

    static bool hasNonWhitespaceCharacter (const char* s, int length)
    {
        const auto* const endOfText = s + length;
        for (juce::CharPointer_UTF8 p (s); p.getAddress() < endOfText;)
            if (! juce::CharacterFunctions::isWhitespace (p.getAndAdvance()))
                return true;
        return false;
    }

    void flushText()
    {
        if (significant && ! open.empty())
            open.back().children.emplace_back (juce::XmlElement::createTextElement (
                juce::String::fromUTF8 (pending.data(), static_cast<int> (pending.size()))));
        pending.clear();
        significant = false;
    }

    void cdataStart()
    {
        if (stopped)
            return;
        flushText();
        const char* start = nullptr;
        int bytes = 0;
        if (! currentEvent (start, bytes))
        {
            stop ("The document cannot be read");
            return;
        }
        inCdata = true;
        cdataBegin = start + bytes;
    }

    void cdataEnd()
    {
        if (stopped)
            return;
        inCdata = false;
        // The section as written: expat would turn its CR LF into LF, the toolkit keeps it.
        const char* end = nullptr;
        int bytes = 0;
        if (! currentEvent (end, bytes) || end < cdataBegin)
        {
            stop ("The document cannot be read");
            return;
        }
        open.back().children.emplace_back (juce::XmlElement::createTextElement (
            juce::String::fromUTF8 (cdataBegin, static_cast<int> (end - cdataBegin))));
    }

    const char* const text;
    const size_t size;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser;

    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string pending;
    bool significant = false;
    bool inCdata = false;
    const char* cdataBegin = nullptr;
    bool stopped = false;
    juce::String refusal;
};
/** Whether an element somewhere below follows a text: written on one line, as the toolkit's properties file
    writes a stored element when it reads the file, the toolkit then writes a null line end and crashes. */
bool hasElementAfterText (const juce::XmlElement& e)
{
    bool afterText = false;
    for (auto* child : e.getChildIterator())
    {
        if (child->isTextElement())
            afterText = true;
        else if (afterText || hasElementAfterText (*child))
            return true;
    }
    return false;
}

/** Whether the toolkit's parser may take the text for a document: after white space, comments and instructions,
    which it skips, comes a '<'. */
bool startsLikeADocument (const juce::String& text)
{
    auto p = text.getCharPointer();
    for (;;)
    {
        p = p.findEndOfWhitespace();
        const bool comment = p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0;
        const bool instruction = p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0;
        if (! comment && ! instruction)
            return *p == '<';
        p += comment ? 4 : 2;
        const int close = p.indexOf (juce::CharPointer_ASCII (comment ? "-->" : "?>"));
        if (close < 0)
            return false;
        p += close + (comment ? 3 : 2);
    }
}
} // namespace

std::unique_ptr<juce::XmlElement> SafeXmlReader::parse (const juce::String& text, juce::String* error)
{
    if (text.getCharPointer().sizeInBytes() > maximumTextBytes + 1)
        return refuse (error, "The document is too large");

    // The toolkit skips white space before the declaration, which expat would refuse.
    const auto start = text.getCharPointer().findEndOfWhitespace();
    if (start.isEmpty())
        return refuse (error, "The document is empty");

    // The bytes as stored: the toolkit's own count re-encodes each character, and a string from elsewhere may hold
    // forms it would count shorter (expat refuses those).
    const auto* bytes = start.getAddress();
    const auto size = text.getCharPointer().sizeInBytes() - 1 - static_cast<size_t> (bytes - text.toRawUTF8());
    return TreeBuilder (bytes, size).read (error);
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

std::unique_ptr<juce::XmlElement> SafeXmlReader::parsePropertiesFile (const juce::File& file, juce::String* error)
{
    auto document = parseFile (file, error);
    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return document;

    // The properties file keeps a value's first child as its text when there is one, else the "val" attribute.
    for (auto* value : document->getChildWithTagNameIterator ("VALUE"))
    {
        if (auto* stored = value->getFirstChildElement())
        {
            if (hasElementAfterText (*stored))
                return refuse (error, "The value " + inQuotes (value->getStringAttribute ("name")) +
                                          " holds an element after a text, which the toolkit cannot store");
            continue;
        }
        const auto text = value->getStringAttribute ("val");
        if (! startsLikeADocument (text))
            continue;
        juce::String reason;
        if (parse (text, &reason) == nullptr)
            return refuse (error, "The value " + inQuotes (value->getStringAttribute ("name")) +
                                      " holds a document that cannot be read: " + reason);
    }
    return document;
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
