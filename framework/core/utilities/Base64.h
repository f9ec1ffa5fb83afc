#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** Standard Base64 (alphabet A-Z a-z 0-9 + /): every 3 bytes become 4 characters, the last group padded with "=". */
juce::String base64Encode (const juce::MemoryBlock& data);

/** Clears out and decodes text up to its first "=" or its end: each group of 4 characters gives 3 bytes, a final
    group of 2 or 3 characters gives 1 or 2, a lone final character none. Whitespace is skipped. Any other character
    outside the alphabet fails the decode: out is left empty and the result is false. */
bool base64Decode (juce::MemoryBlock& out, const juce::String& text);

/** The decoded bytes of text; empty when the text holds a character outside the alphabet. */
juce::MemoryBlock base64Decode (const juce::String& text);
} // namespace vx
