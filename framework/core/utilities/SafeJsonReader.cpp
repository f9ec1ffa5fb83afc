/*
 * Turns JSON text into a tree of juce::var values once its size has been checked. One entry point
 * wants an object or array and reports why it refused, the other takes a single value of any kind
 * and answers a refusal with void. Both run a parser in which a value reader picks the reader for
 * objects, arrays, strings or numbers by the first character, and the container readers call it
 * again for their members. These steps share one cursor, one depth count and one failure record;
 * since null also reads as void, failure is told by the record, not by the value.
 */
#include "framework/core/utilities/SafeJsonReader.h"

#include <limits>

namespace vx
{
namespace
{
/** Recursive descent in the toolkit's order of checks, so values, refusals and their places are its own. Every
    step returns at once after the first failure; the depth is counted before descending. */
class Parser
{
public:
    using Pointer = juce::String::CharPointerType;

    // Keeps pointers into the caller's text, not a copy, so that string must outlive the parser.
    explicit Parser (Pointer text)
        : start (text)
        , current (text)
    {
    }

    bool hasFailed() const noexcept { return failed; }

    juce::Result getResult() const
    {
        return failed ? juce::Result::fail (juce::String (line) + ":" + juce::String (column) + ": error: " + message)
                      : juce::Result::ok();
    }

    juce::var parseObjectOrArray()
    {
        skipWhitespace();
        const auto location = current;
        if (matchIf ('{'))
            return parseObject (location);
        if (matchIf ('['))
            return parseArray (location);
        // A text of white space alone gets past this without a failure and gives void.
        if (! isEOF())
            fail ("Expected '{' or '['", current);
        return {};
    }

    juce::var parseAny()
    {
        skipWhitespace();
        const auto originalLocation = current;

        switch (readChar())
        {
            case '{':
                return parseObject (originalLocation);
            case '[':
                return parseArray (originalLocation);
            case '"':
                return parseString ('"');
            case '\'':
                return parseString ('\'');

            // The sign is consumed here and passed on as a flag, and white space may follow it, so
            // "- 5" reads as -5.
            case '-':
                skipWhitespace();
                return parseNumber (true);

            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                // Steps back onto the digit just read, because parseNumber reads the first digit
                // itself.
                current = originalLocation;
                return parseNumber (false);

            case 't':
                if (matchString ("rue"))
                    return true;
                break;
            case 'f':
                if (matchString ("alse"))
                    return false;
                break;
            case 'n':
                if (matchString ("ull"))
                    return {};
                break;

            default:
                break;
        }

        // A word that matches in part, such as "trap", has already moved the cursor, so the error
        // is placed at the saved start of the value.
        fail ("Syntax error", originalLocation);
        return {};
    }

private:
    void fail (const juce::String& text, Pointer location)
    {
        if (failed)
            return;
        failed = true;
        message = text;
        for (auto p = start; p < location && ! p.isEmpty(); ++p)
        {
            ++column;
            if (*p == '\n')
            {
                column = 1;
                ++line;
            }
        }
    }

    // Unlike the toolkit's, reading never moves past the end of the text.
    juce::juce_wchar readChar() noexcept
    {
        // At the terminator this returns 0 and stays put, so callers can read again at the end and
        // get 0 again.
        const auto c = *current;
        if (c != 0)
            ++current;
        return c;
    }

    juce::juce_wchar peekChar() const noexcept { return *current; }
    bool isEOF() const noexcept { return peekChar() == 0; }
    void skipWhitespace() noexcept { current = current.findEndOfWhitespace(); }

    bool matchIf (char c) noexcept
    {
        if (peekChar() != (juce::juce_wchar) c)
            return false;
        ++current;
        return true;
    }

    bool matchString (const char* t) noexcept
    {
        while (*t != 0)
            if (! matchIf (*t++))
                return false;
        return true;
    }

    // Counts one more open container. With the cap at 64, the 64th nested bracket passes and the
    // 65th fails at its own position. Only a successful return takes the level off again; after a
    // failure parsing stops, so the count no longer matters.
    bool enter (Pointer location)
    {
        if (++depth <= SafeJsonReader::maximumDepth)
            return true;
        fail ("Nested more than " + juce::String (SafeJsonReader::maximumDepth) + " levels deep", location);
        return false;
    }

    /** The four hexadecimal digits after "\u", or -1 after a failure reported at errorLocation. */
    int readHexQuad (Pointer errorLocation)
    {
        int value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (readChar());
            if (digit < 0)
            {
                fail ("Syntax error in unicode escape sequence", errorLocation);
                return -1;
            }
            value = (value << 4) + digit;
        }
        return value;
    }

    /** A \u escape whose first four digits are read: a high surrogate followed by an escaped low one is one
        character; any other surrogate, which no text can hold, is U+FFFD. */
    juce::juce_wchar completeEscape (int value)
    {
        constexpr juce::juce_wchar replacement = 0xfffd;
        if (value >= 0xdc00 && value <= 0xdfff)
            return replacement;
        if (value < 0xd800 || value > 0xdbff)
            return (juce::juce_wchar) value;

        const auto afterHigh = current;
        if (current[0] == '\\' && current[1] == 'u')
        {
            const auto errorLocation = current + 1;
            current += 2;
            const auto low = readHexQuad (errorLocation);
            if (low < 0)
                return 0;
            if (low >= 0xdc00 && low <= 0xdfff)
                return (juce::juce_wchar) (0x10000 + ((value - 0xd800) << 10) + (low - 0xdc00));
            // The second escape was not a low half, so it is left unread and parseString takes it
            // as a character of its own.
            current = afterHigh;
        }
        return replacement;
    }

    juce::String parseString (juce::juce_wchar quoteChar)
    {
        juce::MemoryOutputStream buffer (256);

        for (;;)
        {
            auto c = readChar();

            // Tested before escapes are resolved, so an escaped quote goes into the text instead
            // of ending it.
            if (c == quoteChar)
                break;

            if (c == '\\')
            {
                const auto errorLocation = current;
                c = readChar();

                switch (c)
                {
                    case 'a':
                        c = '\a';
                        break;
                    case 'b':
                        c = '\b';
                        break;
                    case 'f':
                        c = '\f';
                        break;
                    case 'n':
                        c = '\n';
                        break;
                    case 'r':
                        c = '\r';
                        break;
                    case 't':
                        c = '\t';
                        break;
                    case 'u':
                    {
                        const auto value = readHexQuad (errorLocation);
                        if (value < 0)
                            return {};
                        // A failure in the second half returns 0, which by itself would look like
                        // the end of the text, hence the check of the record.
                        c = completeEscape (value);
                        if (failed)
                            return {};
                        break;
                    }
                    default:
                        // Quotes, backslash, slash and any other character stand for themselves.
                        break;
                }
            }

            if (c == 0)
            {
                fail ("Unexpected EOF in string constant", current);
                return {};
            }

            buffer.appendUTF8Char (c);
        }

        return buffer.toUTF8();
    }

    // Reads the digits as a magnitude and applies the sign last. Plain integers become int or
    // int64; a fraction, an exponent or too many digits sends the whole number to readDouble from
    // its first digit.
    juce::var parseNumber (bool isNegative)
    {
        const auto originalPos = current;
        const auto first = readChar();
        if (first < '0' || first > '9')
        {
            fail ("Syntax error in number", originalPos);
            return {};
        }

        juce::int64 intValue = first - '0';
        bool tooLarge = false;

        for (;;)
        {
            const auto lastPos = current;
            const auto c = readChar();
            const auto digit = (int) c - '0';

            if (juce::isPositiveAndBelow (digit, 10))
            {
                // Tests before multiplying, so the sum cannot overflow: after 922337203685477580 a
                // 7 still fits, giving the largest int64, and an 8 does not. The flag then stays
                // set while the other digits are scanned, so what follows the number is still
                // checked.
                if (intValue > (std::numeric_limits<juce::int64>::max() - digit) / 10)
                    tooLarge = true;
                else if (! tooLarge)
                    intValue = intValue * 10 + digit;
                continue;
            }

            if (c == 'e' || c == 'E' || c == '.')
                return readDouble (originalPos, isNegative);

            if (juce::CharacterFunctions::isWhitespace (c) || c == ',' || c == '}' || c == ']' || c == 0)
            {
                // Puts the separator back for the container reader, which needs to see the comma
                // or bracket.
                current = lastPos;
                break;
            }

            fail ("Syntax error in number", lastPos);
            return {};
        }

        // The magnitude decides, so -9223372036854775808 also becomes a double, although an int64
        // could hold it.
        if (tooLarge)
        {
            const auto end = current;
            const auto value = readDouble (originalPos, isNegative);
            current = end;
            return value;
        }

        const auto correctedValue = isNegative ? -intValue : intValue;
        // Magnitudes up to 2147483647 fit 31 bits and are kept as int; from 2147483648 on, with
        // either sign, the value is an int64.
        return (intValue >> 31) != 0 ? juce::var (correctedValue) : juce::var ((int) correctedValue);
    }

    juce::var readDouble (Pointer from, bool isNegative)
    {
        current = from;

        // The toolkit's reader overflows an int on an exponent of ten digits or more; nine already give infinity or
        // zero there, so a longer exponent is read as nine nines.
        auto p = from;
        while (p.isDigit())
            ++p;
        if (*p == '.')
            for (++p; p.isDigit();)
                ++p;
        if (*p == 'e' || *p == 'E')
        {
            ++p;
            if (*p == '+' || *p == '-')
                ++p;
            // Leading zeros do not count towards the length, so 1e0000000005 has a one-digit
            // exponent and takes the ordinary path.
            while (*p == '0')
                ++p;
            auto end = p;
            while (end.isDigit())
                ++end;
            if (end - p > 9)
            {
                // For 1e1234567890 this builds "1e999999999". The conversion moves its own pointer
                // through that copy, so the cursor is set by hand past the original digits.
                const auto bounded = juce::String (from, p) + "999999999";
                auto q = bounded.getCharPointer();
                const auto value = juce::CharacterFunctions::readDoubleValue (q);
                current = end;
                return isNegative ? -value : value;
            }
        }

        const auto value = juce::CharacterFunctions::readDoubleValue (current);
        return isNegative ? -value : value;
    }

    juce::var parseObject (Pointer location)
    {
        if (! enter (location))
            return {};

        // The var holds the reference that keeps the object alive, so the early returns below
        // release it, and the raw pointer is good as long as result is.
        auto* resultObject = new juce::DynamicObject();
        juce::var result (resultObject);
        const auto startOfObjectDecl = current;

        for (;;)
        {
            skipWhitespace();
            auto errorLocation = current;
            const auto c = readChar();

            // Also accepts the brace after a trailing comma, since a comma loops back to here.
            if (c == '}')
                break;

            if (c == 0)
            {
                // Points just after the opening brace, not at the end: {"a":1, fails at 1:2.
                // Without that last comma the text fails further down, at 1:7, for lack of a
                // separator.
                fail ("Unexpected EOF in object declaration", startOfObjectDecl);
                return {};
            }

            if (c != '"')
            {
                fail ("Expected a property name in double-quotes", errorLocation);
                return {};
            }

            errorLocation = current;
            const auto propertyName = parseString ('"');
            if (failed)
                return {};
            if (propertyName.isEmpty())
            {
                fail ("Invalid property name", errorLocation);
                return {};
            }

            skipWhitespace();
            errorLocation = current;
            if (readChar() != ':')
            {
                fail ("Expected ':'", errorLocation);
                return {};
            }

            auto value = parseAny();
            if (failed)
                return {};
            // A repeated name replaces the earlier value: {"a":1,"a":2} gives a = 2.
            resultObject->setProperty (juce::Identifier (propertyName), value);

            skipWhitespace();
            if (matchIf (','))
                continue;
            if (matchIf ('}'))
                break;

            fail ("Expected ',' or '}'", current);
            return {};
        }

        // Gives the level back so that siblings do not add up: [{},{}] reaches depth 2, not 3.
        --depth;
        return result;
    }

    juce::var parseArray (Pointer location)
    {
        if (! enter (location))
            return {};

        auto result = juce::var (juce::Array<juce::var>());
        // Points at the array held inside result, so elements are added in place.
        auto* destArray = result.getArray();
        const auto startOfArrayDecl = current;

        for (;;)
        {
            skipWhitespace();

            if (matchIf (']'))
                break;

            if (isEOF())
            {
                fail ("Unexpected EOF in array declaration", startOfArrayDecl);
                return {};
            }

            auto value = parseAny();
            // Checked before adding, because a void value may be a genuine null that belongs in
            // the array.
            if (failed)
                return {};
            destArray->add (value);

            skipWhitespace();
            if (matchIf (','))
                continue;
            if (matchIf (']'))
                break;

            fail ("Expected ',' or ']'", current);
            return {};
        }

        --depth;
        return result;
    }

    const Pointer start;
    Pointer current;
    int depth = 0;
    bool failed = false;
    juce::String message;
    int line = 1, column = 1;
};

// Counts UTF-8 bytes, not characters, so text outside ASCII reaches the cap with fewer characters.
// A text of exactly the cap passes.
bool isTooLarge (const juce::String& text)
{
    return static_cast<size_t> (text.getNumBytesAsUTF8()) > SafeJsonReader::maximumTextBytes;
}
} // namespace

juce::Result SafeJsonReader::parse (const juce::String& text, juce::var& result)
{
    if (isTooLarge (text))
        return juce::Result::fail ("The text is larger than " + juce::String ((juce::int64) maximumTextBytes) +
                                   " bytes");

    Parser parser (text.getCharPointer());
    auto value = parser.parseObjectOrArray();
    if (parser.hasFailed())
        return parser.getResult();
    // Assigned only after success, so a failed parse leaves the caller's previous value in place.
    result = value;
    return juce::Result::ok();
}

juce::var SafeJsonReader::fromString (const juce::String& text)
{
    if (isTooLarge (text))
        return {};

    Parser parser (text.getCharPointer());
    auto value = parser.parseAny();
    // The check matters for a string cut short, where parseAny returns an empty string rather than
    // void. Callers cannot tell a refusal from a text that says null.
    return parser.hasFailed() ? juce::var() : value;
}
} // namespace vx
