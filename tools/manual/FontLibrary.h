#pragma once

#include <juce_core/juce_core.h>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

namespace kest::manual
{
/** The typefaces the manual is set in, from the font files it is given and no others, so that the PDF does not
    depend on what else a machine has installed. Pango's contexts made here measure in points (72 per inch). */
class FontLibrary
{
public:
    FontLibrary();
    ~FontLibrary();

    /** Adds one font file; fails for a file that is missing or holds no font. */
    [[nodiscard]] juce::Result addFontFile (const juce::File& file);

    /** A Pango context for drawing on cr, with unhinted metrics as a PDF wants them; the caller unrefs it. */
    PangoContext* createContext (cairo_t* cr) const;

    /** Whether a family of that name was added. */
    bool hasFamily (const juce::String& family) const;

private:
    FcConfig* config = nullptr;
    mutable PangoFontMap* fontMap = nullptr;
    juce::StringArray families;

    JUCE_DECLARE_NON_COPYABLE (FontLibrary)
};
} // namespace kest::manual
