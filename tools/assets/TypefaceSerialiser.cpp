/*
 * Reads a font file into memory and opens the same bytes twice: through FreeType, to learn which
 * characters the font has, and through JUCE, to obtain the glyphs. The characters of a fixed list
 * of ranges that FreeType confirms are copied one by one into a custom typeface, which is then
 * written to the caller's memory block. Each failure comes back as a Result naming the font file,
 * and the block is left untouched until the font has passed its checks.
 */
#include "TypefaceSerialiser.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace kest::assets
{
namespace
{
/** The characters a font has, by FreeType's character map; the toolkit's own face would hand out the
    missing-glyph box for the others. */
class CharacterMap
{
public:
    // FreeType reads the font from the caller's block without copying it, so fontData must outlive
    // this object. If either call fails, face stays null, which isValid() reports.
    CharacterMap (const juce::MemoryBlock& fontData)
    {
        if (FT_Init_FreeType (&library) == 0)
            FT_New_Memory_Face (library, static_cast<const FT_Byte*> (fontData.getData()), (FT_Long) fontData.getSize(),
                                0, &face);
    }

    ~CharacterMap()
    {
        // The face must go first: closing the library also frees its faces and would leave this
        // handle dangling.
        if (face != nullptr)
            FT_Done_Face (face);

        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    bool isValid() const noexcept { return face != nullptr; }
    // FreeType returns glyph index 0, the missing-glyph box, for a character the font does not
    // map.
    bool has (juce::juce_wchar c) const { return FT_Get_Char_Index (face, (FT_ULong) c) != 0; }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CharacterMap)
};

// Basic Latin, Latin-1, Latin Extended-A, and the punctuation and signs of General Punctuation that texts use.
const std::pair<juce::juce_wchar, juce::juce_wchar> characterRanges[] = {
    { 0x20, 0x7e },     { 0xa0, 0x17f },    { 0x2013, 0x2014 }, { 0x2018, 0x201e }, { 0x2020, 0x2022 },
    { 0x2026, 0x2026 }, { 0x2030, 0x2030 }, { 0x2039, 0x203a }, { 0x20ac, 0x20ac }, { 0x2122, 0x2122 },
};
} // namespace

juce::Result TypefaceSerialiser::serialise (const juce::File& fontFile, const juce::String& name,
                                            juce::MemoryBlock& result)
{
    juce::MemoryBlock fontData;

    if (! fontFile.loadFileAsData (fontData) || fontData.isEmpty())
        return juce::Result::fail ("cannot read the font " + fontFile.getFullPathName());

    // Declared after fontData, so it is destroyed before the bytes it reads.
    const CharacterMap characters (fontData);
    auto source = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    // Validity is tested before has(), which needs an open face. A font that opens but maps no
    // 'A', such as a pure symbol font, is refused as well.
    if (! characters.isValid() || source == nullptr || ! characters.has ('A'))
        return juce::Result::fail ("not a usable font: " + fontFile.getFullPathName());

    juce::CustomTypeface typeface;
    typeface.setCharacteristics (name, source->getStyle(), source->getAscent(), ' ');

    // Both ends of a range are included. Copying a single character per call lets gaps inside a
    // range be skipped.
    for (const auto& [first, last] : characterRanges)
        for (auto c = first; c <= last; ++c)
            if (characters.has (c))
                typeface.addGlyphsFromOtherTypeface (*source, c, 1);

    // With false the stream replaces what result held instead of appending to it.
    juce::MemoryOutputStream out (result, false);

    if (! typeface.writeToStream (out))
        return juce::Result::fail ("cannot serialise the font " + fontFile.getFullPathName());

    return juce::Result::ok();
}
} // namespace kest::assets
