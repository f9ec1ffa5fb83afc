#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kest::assets
{
/** The typefaces the panel's legends are drawn with, taken from font files the way the resource archive serialises
    them, so the pictures carry the same glyphs as the program's own texts. Sizes are given as cap heights. */
class LegendFonts
{
public:
    juce::Result load (const juce::File& semiboldFile, const juce::File& regularFile);

    /** Section names and captions: capitals, letter-spaced. */
    juce::Font section (float capHeight) const;

    /** Scale texts. */
    juce::Font scale (float capHeight) const;

private:
    static juce::Font ofCapHeight (const juce::Typeface::Ptr& typeface, float capHeight);

    juce::Typeface::Ptr semibold, regular;
};
} // namespace kest::assets
