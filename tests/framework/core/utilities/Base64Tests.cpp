/*
 * Checks Base64 encoding and decoding on byte blocks, with fixed examples, refused input and round
 * trips over many lengths. Decoding reports success through its bool result and writes into a
 * block given by the caller; a second form returns the block itself and shows failure only as an
 * empty one. The bytesOf helpers build the input, and contentOf turns blocks into vectors for
 * comparison.
 */
#include "framework/core/utilities/Base64.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Taking ints lets callers write 0xfb without a cast; each value is cut to its low 8 bits.
juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (int v : values)
    {
        const auto b = (uint8_t) v;
        block.append (&b, 1);
    }
    return block;
}

juce::MemoryBlock bytesOf (const char* text)
{
    // strlen leaves out the closing zero, so "abc" gives 3 bytes. Bytes of value zero need the
    // other overload.
    return juce::MemoryBlock (text, strlen (text));
}

// juce::MemoryBlock's operator== hands memcmp null pointers for empty blocks, which UBSan rejects.
std::vector<uint8_t> contentOf (const juce::MemoryBlock& block)
{
    const auto* begin = static_cast<const uint8_t*> (block.getData());
    return block.isEmpty() ? std::vector<uint8_t>() : std::vector<uint8_t> (begin, begin + block.getSize());
}
} // namespace

TEST (Base64, EncodesStandardAlphabetWithPadding)
{
    EXPECT_EQ (vx::base64Encode (bytesOf ("abc")), "YWJj");
    EXPECT_EQ (vx::base64Encode (bytesOf ("ab")), "YWI=");
    EXPECT_EQ (vx::base64Encode (bytesOf ("a")), "YQ==");
    // The bits 11111011 11111111 split into 62, 63 and, filled with two zero bits, 60: the
    // characters +, / and 8. One "=" completes the group of four.
    EXPECT_EQ (vx::base64Encode (bytesOf ({ 0xfb, 0xff })), "+/8=");
    EXPECT_EQ (vx::base64Encode ({}), "");
}

TEST (Base64, DecodesUpToPaddingAndPartialGroups)
{
    struct Case
    {
        const char* text;
        juce::MemoryBlock expected;
    };
    // A partial group yields its whole bytes only: "YWI" carries 18 bits, hence 2 bytes, with or
    // without the "=".
    const Case cases[] = {
        { "YWJj", bytesOf ("abc") },
        { "YWI=", bytesOf ("ab") },
        { "YWI", bytesOf ("ab") },
        { "YQ==", bytesOf ("a") },
        { "+/8=", bytesOf ({ 0xfb, 0xff }) },
        { "", {} },
        { "YWJjZ", bytesOf ("abc") }, // a trailing lone character yields no byte
        { "YW Jj\r\n\tYQ", bytesOf ("abca") },
        { "YWI=garbage!", bytesOf ("ab") }, // nothing after the first "=" is read
        { "=YWJj", {} },
    };
    for (const auto& c : cases)
    {
        // Filled beforehand, so that a decoder which appends or leaves the block untouched on
        // empty input is caught.
        juce::MemoryBlock out = bytesOf ("left over");
        EXPECT_TRUE (vx::base64Decode (out, c.text)) << c.text;
        EXPECT_EQ (contentOf (out), contentOf (c.expected)) << c.text;
    }
}

TEST (Base64, CharactersOutsideTheAlphabetFailCleanly)
{
    const juce::String hostile[] = {
        "YW*j",
        "YWJj-_",                                    // the URL-safe alphabet is not accepted
        juce::String::fromUTF8 ("YW\xc3\xa9j"),      // e acute
        juce::String::fromUTF8 ("YWJj\xe2\x80\x83"), // em space is not whitespace here
        juce::String::charToString (0x10ffff),
        juce::String::charToString (0x7f),
        juce::String::charToString (0x80),
    };
    for (const auto& text : hostile)
    {
        juce::MemoryBlock out = bytesOf ("left over");
        EXPECT_FALSE (vx::base64Decode (out, text)) << text;
        // A failure leaves nothing behind, even for "YWJj-_", whose first four characters are
        // valid.
        EXPECT_EQ (out.getSize(), 0u) << text;
        EXPECT_EQ (vx::base64Decode (text).getSize(), 0u) << text;
    }
}

TEST (Base64, EveryByteAndLengthRoundTrips)
{
    // The fixed seed repeats the same bytes in each run, so a failure can be reproduced.
    juce::Random random (42);
    // Lengths 0 to 69 pass through all three remainders by 3, and so through each kind of padding.
    for (int length = 0; length < 70; ++length)
    {
        juce::MemoryBlock data;
        for (int i = 0; i < length; ++i)
        {
            const auto b = (uint8_t) (length == 0 ? 0 : (i * 37 + random.nextInt (256)));
            data.append (&b, 1);
        }
        const auto text = vx::base64Encode (data);
        // Integer division rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, or 8
        // characters.
        EXPECT_EQ (text.length(), (length + 2) / 3 * 4);
        // JUCE's own encoder serves as an independent reference, so an error shared by our two
        // directions would still show.
        EXPECT_EQ (text, juce::Base64::toBase64 (data.getData(), data.getSize()));
        EXPECT_EQ (contentOf (vx::base64Decode (text)), contentOf (data)) << length;
    }
}
