#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kest::assets
{
/** Turns a font file (TrueType or OpenType) into the serialised typeface form the program reads, holding the glyphs
    of the Latin ranges that interface texts use (those the font has) and their kerning. */
class TypefaceSerialiser
{
public:
    /** name becomes the typeface's name; the style comes from the font. */
    static juce::Result serialise (const juce::File& fontFile, const juce::String& name, juce::MemoryBlock& result);
};
} // namespace kest::assets
