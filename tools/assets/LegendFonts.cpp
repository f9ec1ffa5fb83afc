/*
 * Loads two font files into typefaces and sizes fonts from them by the height of their capitals.
 * Loading has to succeed before a font is asked for, since sizing reads the typeface's outlines.
 */
#include "LegendFonts.h"

#include "TypefaceSerialiser.h"
#include "framework/core/ui/GuiUtilities.h"

namespace kest::assets
{
namespace
{
juce::Result loadTypeface (const juce::File& file, juce::Typeface::Ptr& typeface)
{
    juce::MemoryBlock data;

    if (auto result = TypefaceSerialiser::serialise (file, file.getFileNameWithoutExtension(), data); result.failed())
        return result;

    // The stream reads data in place without copying it, so data has to live until the typeface is
    // built.
    juce::MemoryInputStream stream (data, false);
    typeface = new juce::CustomTypeface (stream);
    return juce::Result::ok();
}
} // namespace

juce::Result LegendFonts::load (const juce::File& semiboldFile, const juce::File& regularFile)
{
    if (auto result = loadTypeface (semiboldFile, semibold); result.failed())
        return result;

    return loadTypeface (regularFile, regular);
}

juce::Font LegendFonts::ofCapHeight (const juce::Typeface::Ptr& typeface, float capHeight)
{
    // The height of a capital at font height 1, from the outline of "H".
    juce::Path outline;
    // A CustomTypeface uses character codes as glyph numbers, so 'H' can be passed directly. If
    // "H" is 0.7 high, a cap height of 7 needs font height 10. Without an outline, 0.5 avoids
    // dividing by zero.
    typeface->getOutlineForGlyph ('H', outline);
    const auto ratio = outline.isEmpty() ? 0.5f : outline.getBounds().getHeight();
    return vx::fontFromTypeface (typeface, capHeight / ratio);
}

juce::Font LegendFonts::section (float capHeight) const
{
    return ofCapHeight (semibold, capHeight).withExtraKerningFactor (0.14f);
}

juce::Font LegendFonts::scale (float capHeight) const
{
    return ofCapHeight (regular, capHeight);
}
} // namespace kest::assets
