/*
 * Checks the RC4 stream cipher against known results and tests its option to start over from the
 * key after a fixed number of bytes. Each call of encipher() uses a new cipher object and so
 * begins at the start of the keystream. Only the last check keeps one object over two calls, to
 * show that its state carries on.
 */
#include "framework/core/resources/RC4.h"

#include <gtest/gtest.h>

namespace
{
// Takes data by value, because process() works in place and the caller's bytes must stay as they
// are.
std::vector<juce::uint8> encipher (const std::string& key, std::vector<juce::uint8> data, int rekeyInterval = 0)
{
    vx::RC4 (key.data(), key.size(), rekeyInterval).process (data.data(), data.size());
    return data;
}

std::vector<juce::uint8> bytesOf (const std::string& text)
{
    return { text.begin(), text.end() };
}

std::string hexOf (const std::vector<juce::uint8>& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size(), 0).toStdString();
}
} // namespace

TEST (RC4, MatchesPublishedVectors)
{
    struct Case
    {
        std::string key, plain, cipherHex;
    };

    const Case cases[] = {
        { "Key", "Plaintext", "bbf316e8d940af0ad3" },
        { "Wiki", "pedia", "1021bf0420" },
        { "Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333" },
        // 40-bit key 0102030405, first 16 bytes of keystream.
        { "\x01\x02\x03\x04\x05", std::string (16, '\0'), "b2396305f03dc027ccc3524a0a1118a8" },
    };

    for (const auto& c : cases)
    {
        const auto cipher = encipher (c.key, bytesOf (c.plain));
        EXPECT_EQ (hexOf (cipher), c.cipherHex) << c.plain;
        // RC4 combines data and keystream by XOR, so running the cipher again with the same key
        // restores the plain text.
        EXPECT_EQ (encipher (c.key, cipher), bytesOf (c.plain)) << "deciphering " << c.plain;
    }
}

TEST (RC4, RekeyingStartsOverFromTheKeyAfterEveryInterval)
{
    // The published keystream of the key "Key", which no interval of 0 or less ever starts over.
    const auto stream = encipher ("Key", std::vector<juce::uint8> (8));
    ASSERT_EQ (hexOf (stream), "eb9f7781b734ca72");
    for (const int never : { 0, -3 })
        EXPECT_EQ (hexOf (encipher ("Key", std::vector<juce::uint8> (10), never)), "eb9f7781b734ca72a719") << never;

    const auto rekeyedBy4 = encipher ("Key", std::vector<juce::uint8> (8), 4);
    EXPECT_EQ (rekeyedBy4, (std::vector<juce::uint8> { stream[0], stream[1], stream[2], stream[3], stream[0], stream[1],
                                                       stream[2], stream[3] }));

    // 7 bytes at an interval of 3 make two full runs and the first byte of a third.
    const auto rekeyedBy3 = encipher ("Key", std::vector<juce::uint8> (7), 3);
    EXPECT_EQ (rekeyedBy3, (std::vector<juce::uint8> { stream[0], stream[1], stream[2], stream[0], stream[1], stream[2],
                                                       stream[0] }));

    // The count runs on across calls.
    std::vector<juce::uint8> split (8);
    vx::RC4 cipher ("Key", 3, 4);
    cipher.process (split.data(), 3);
    // The first call used 3 of the 4 bytes, so the restart falls after the first byte of this one.
    cipher.process (split.data() + 3, 5);
    EXPECT_EQ (split, rekeyedBy4);
}
