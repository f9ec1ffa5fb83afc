#include "framework/core/utilities/SafeJsonReader.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
/** The same value, of the same type, down to every element and property in its order. */
bool same (const juce::var& a, const juce::var& b)
{
    if (a.isArray() || b.isArray())
    {
        if (! a.isArray() || ! b.isArray() || a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (! same (a[i], b[i]))
                return false;
        return true;
    }
    if (a.isObject() || b.isObject())
    {
        auto* x = a.getDynamicObject();
        auto* y = b.getDynamicObject();
        if (x == nullptr || y == nullptr || x->getProperties().size() != y->getProperties().size())
            return false;
        for (int i = 0; i < x->getProperties().size(); ++i)
            if (x->getProperties().getName (i) != y->getProperties().getName (i) ||
                ! same (x->getProperties().getValueAt (i), y->getProperties().getValueAt (i)))
                return false;
        return true;
    }
    if (a.isDouble() && b.isDouble())
        return (double) a == (double) b; // the toolkit's comparison takes infinity for unequal to itself
    return a.equalsWithSameType (b);
}

juce::String nested (int levels)
{
    return juce::String::repeatedString ("[", levels) + juce::String::repeatedString ("]", levels);
}
} // namespace

TEST (SafeJsonReader, ReadsAndRefusesAsTheToolkitDoes)
{
    const juce::String texts[] = {
        // Accepted, with the toolkit's values and types.
        R"({"success":true,"returnValue":{"new":true,"version":"1.3.0","url":"https://example.org/a?b=c"}})",
        R"(['x', "y", 'it"s', "it's", ""])",
        R"(["\a\b\f\n\r\t\"\'\\\/\x\u0041\u20ac", 'K\u00e4se'])",
        "[0, 007, 2147483647, 2147483648, -2147483648, 9223372036854775807, 1.5, -1.5e3, 2E2, 1e999, - 5, 1.]",
        R"([1, 2, ], {"a": 1, })",
        R"({"a": 1, "a": 2, "b": [ ] , "c" : { } })",
        "[\"a\nb\tc\"]",
        "[1] and whatever follows",
        "  \r\n\t ",
        "",
        nested (64),
        // Refused, with the toolkit's message and place.
        "<html>busy</html>",
        "[1 2]",
        "{a:1}",
        R"({"a" 1})",
        R"({"a":1 "b":2})",
        "[\"abc",
        "['abc",
        "[\"abc\\",
        "[1,",
        "{\"a\":",
        "{",
        "[tru]",
        "[nul]",
        "[fals]",
        R"(["\u12G4"])",
        R"(["\u0000"])",
        "[1x]",
        "[\n\n  x]",
        "[\"\n\", \n 12a]",
        "[+1]",
    };

    for (const auto& text : texts)
    {
        juce::var ours, theirs;
        const auto ourResult = vx::SafeJsonReader::parse (text, ours);
        const auto theirResult = juce::JSON::parse (text, theirs);
        EXPECT_EQ (ourResult.getErrorMessage(), theirResult.getErrorMessage()) << text;
        EXPECT_TRUE (same (ours, theirs)) << text << "\nours:   " << juce::JSON::toString (ours, true)
                                          << "\ntheirs: " << juce::JSON::toString (theirs, true);
    }

    for (const auto* text : { "true", " false", "null", " 42 ", "-7", "1.25", "'text'", "\"a\\\"b\"", "[1, 'x']",
                              R"({"a": [true]})", "true and more", "", "  ", "garbage", "'open", "tru" })
        EXPECT_TRUE (same (vx::SafeJsonReader::fromString (text), juce::JSON::fromString (text))) << text;
}

TEST (SafeJsonReader, RefusesWhatNestsTooDeeplyOrIsTooLarge)
{
    const auto deep = juce::String::repeatedString ("[", 300000);
    const juce::String refused[] = {
        nested (65),
        deep,
        // A quote the old nesting check did not take for a string's start hid the brackets behind it.
        "['\"'," + deep,
        "[\"\\\"\"," + deep,
        juce::String::repeatedString ("{\"a\":", 100000),
        juce::String::repeatedString ("[{\"a\":", 50000),
        "[" + juce::String::repeatedString (" ", (int) vx::SafeJsonReader::maximumTextBytes) + "]",
    };
    for (const auto& text : refused)
    {
        juce::var result ("left alone");
        const auto parsed = vx::SafeJsonReader::parse (text, result);
        EXPECT_TRUE (parsed.failed()) << text.substring (0, 40);
        EXPECT_EQ (result, juce::var ("left alone"));
        EXPECT_TRUE (vx::SafeJsonReader::fromString (text).isVoid()) << text.substring (0, 40);
    }

    juce::var result;
    EXPECT_EQ (vx::SafeJsonReader::parse ("[[" + nested (64) + "]]", result).getErrorMessage(),
               "1:65: error: Nested more than 64 levels deep");
}

TEST (SafeJsonReader, ReadsSoundlyWhereTheToolkitMisreads)
{
    const auto pile = juce::String::charToString (0x1f600);
    const auto replacement = juce::String::charToString (0xfffd);
    const struct
    {
        const char* text;
        juce::var value; ///< void: refused
    } cases[] = {
        // The toolkit reads past the end of the text after a lone minus sign, or takes the next character for a
        // digit.
        { "[-]", {} },
        { "[-", {} },
        { "[- x]", {} },
        // It overflows a 64-bit integer.
        { "[99999999999999999999]", juce::Array<juce::var> { 1.0e20 } },
        { "[-99999999999999999999]", juce::Array<juce::var> { -1.0e20 } },
        // It overflows an int on an exponent of ten digits or more.
        { "[1e99999999999, 1e-99999999999, -2.5E+000000000000000000001]",
          juce::Array<juce::var> { std::numeric_limits<double>::infinity(), 0.0, -25.0 } },
        // It writes each half of a surrogate pair as a character of its own, which no text can hold.
        { R"(["\ud83d\ude00"])", juce::Array<juce::var> { pile } },
        { R"(["\ud83d"])", juce::Array<juce::var> { replacement } },
        { R"(["\ude00x"])", juce::Array<juce::var> { replacement + "x" } },
        { R"(["\ud83d\u0041"])", juce::Array<juce::var> { replacement + "A" } },
        { R"(["\ud83d\u00G1"])", {} },
        // It asserts on an empty name.
        { R"({"":1})", {} },
    };
    for (const auto& c : cases)
    {
        juce::var result;
        const auto parsed = vx::SafeJsonReader::parse (c.text, result);
        EXPECT_EQ (parsed.wasOk(), ! c.value.isVoid()) << c.text << ": " << parsed.getErrorMessage();
        EXPECT_TRUE (same (result, c.value)) << c.text << ": " << juce::JSON::toString (result, true);
    }
}
