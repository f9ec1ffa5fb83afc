#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** Packs a document as a binary state, byte for byte as juce::AudioProcessor::copyXmlToBinary does: the magic
    0x21324356, the text's length (the total size minus 9), the single-line UTF-8 text and a zero byte, all
    little-endian. It needs only juce_core, so the preset documents can pack inline states without the audio modules.
    A document whose elements follow text, which the toolkit's writer cannot write on one line, is written with
    empty line ends instead. SafeXmlReader::parseBinaryState reads it back. */
void packBinaryState (const juce::XmlElement& document, juce::MemoryBlock& destination);

/** Decodes a binary state kept in juce::MemoryBlock's base-64 text form (the byte count, a dot, the toolkit's
    alphabet), as "filterState" holds it; a count the text cannot carry is refused before anything is allocated for
    it. Whether at least one byte came out. */
[[nodiscard]] bool decodeStoredState (const juce::String& text, juce::MemoryBlock& block);
} // namespace vx
