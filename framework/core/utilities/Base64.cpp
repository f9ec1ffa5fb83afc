/*
 * Converts bytes to Base64 text and back through 24-bit groups, each holding three bytes or four
 * 6-bit values. Encoding looks characters up in the alphabet, and decoding uses a reverse table
 * built from that same alphabet at compile time, so the two cannot disagree. The decoder writes
 * into a block sized for the worst case and trims it at the end.
 */
#include "framework/core/utilities/Base64.h"

#include <array>

namespace vx
{
namespace
{
constexpr const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int notInAlphabet = -1;

// Indexed only with characters below 128, so outside text never reads past it.
constexpr std::array<int8_t, 128> makeDecodeTable()
{
    std::array<int8_t, 128> table {};
    // Zero is the value of "A", so a zeroed table would accept every character; each entry is
    // marked first.
    for (auto& entry : table)
        entry = notInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[(size_t) alphabet[i]] = (int8_t) i;
    return table;
}

constexpr auto decodeTable = makeDecodeTable();
} // namespace

juce::String base64Encode (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const uint8_t*> (data.getData());
    const size_t size = data.getSize();

    juce::MemoryOutputStream out;
    out.preallocate ((size + 2) / 3 * 4 + 1);

    for (size_t i = 0; i < size; i += 3)
    {
        const size_t n = juce::jmin ((size_t) 3, size - i);
        // Missing bytes stay zero bits: 0x4D 0x61 gives the group 0x4D6100, values 19, 22, 4 and
        // the text "TWE=".
        uint32_t group = (uint32_t) bytes[i] << 16;
        if (n > 1)
            group |= (uint32_t) bytes[i + 1] << 8;
        if (n > 2)
            group |= bytes[i + 2];

        out.writeByte (alphabet[(group >> 18) & 63]);
        out.writeByte (alphabet[(group >> 12) & 63]);
        out.writeByte (n > 1 ? alphabet[(group >> 6) & 63] : '=');
        out.writeByte (n > 2 ? alphabet[group & 63] : '=');
    }

    return out.toString();
}

bool base64Decode (juce::MemoryBlock& out, const juce::String& text)
{
    out.reset();
    // An upper bound, since the writes below are unchecked: 7 characters reserve 6 bytes and give
    // at most 5.
    out.setSize (text.getNumBytesAsUTF8() / 4 * 3 + 3);
    auto* bytes = static_cast<uint8_t*> (out.getData());
    size_t written = 0;
    uint32_t group = 0;
    int count = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (uint32_t) p.getAndAdvance();
        if (c == '=')
            break;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')
            continue;

        const int value = c < decodeTable.size() ? decodeTable[c] : notInAlphabet;
        if (value == notInAlphabet)
        {
            out.reset();
            return false;
        }

        group = (group << 6) | (uint32_t) value;
        if (++count == 4)
        {
            bytes[written++] = (uint8_t) (group >> 16);
            bytes[written++] = (uint8_t) (group >> 8);
            bytes[written++] = (uint8_t) group;
            group = 0;
            count = 0;
        }
    }

    // Two left-over characters carry 12 bits, of which the low 4 are dropped; three carry 18 and
    // lose 2. "TWE" thus gives 0x4D and 0x61 again.
    if (count == 2)
    {
        bytes[written++] = (uint8_t) (group >> 4);
    }
    else if (count == 3)
    {
        bytes[written++] = (uint8_t) (group >> 10);
        bytes[written++] = (uint8_t) (group >> 2);
    }

    out.setSize (written);
    return true;
}

// Empty text and a failed decode both give an empty block; the other overload tells them apart.
juce::MemoryBlock base64Decode (const juce::String& text)
{
    juce::MemoryBlock block;
    base64Decode (block, text);
    return block;
}
} // namespace vx
