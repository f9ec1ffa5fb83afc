/*
 * Gathers font files in a private fontconfig configuration and puts a Pango font map on top of it.
 * The first createContext builds the map and later calls share it, while adding another file drops
 * it so that the next context sees the new font. The library owns the configuration and one
 * reference to the map; each context belongs to its caller.
 */
#include "FontLibrary.h"

#include <pango/pangofc-fontmap.h>

namespace kest::manual
{
FontLibrary::FontLibrary()
    : config (FcConfigCreate())
{
}

FontLibrary::~FontLibrary()
{
    if (fontMap != nullptr)
        g_object_unref (fontMap);
    FcConfigDestroy (config);
}

juce::Result FontLibrary::addFontFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("font file " + file.getFullPathName() + " is missing");

    const auto path = file.getFullPathName().toStdString();
    const auto* name = reinterpret_cast<const FcChar8*> (path.c_str());
    int count = 0;
    auto* pattern = FcFreeTypeQuery (name, 0, nullptr, &count);
    if (pattern == nullptr || FcConfigAppFontAddFile (config, name) == FcFalse)
    {
        if (pattern != nullptr)
            FcPatternDestroy (pattern);
        return juce::Result::fail (file.getFullPathName() + " holds no font");
    }

    FcChar8* family = nullptr;
    // Only the first family name of the file's first face is recorded, and hasFamily compares with
    // that spelling, case included. The string belongs to the pattern, so it is copied before the
    // pattern is destroyed.
    if (FcPatternGetString (pattern, FC_FAMILY, 0, &family) == FcResultMatch)
        families.addIfNotAlreadyThere (juce::String::fromUTF8 (reinterpret_cast<const char*> (family)));
    FcPatternDestroy (pattern);

    // The font map reads the configuration once; a font added later needs a new map.
    if (fontMap != nullptr)
    {
        g_object_unref (fontMap);
        fontMap = nullptr;
    }
    return juce::Result::ok();
}

PangoContext* FontLibrary::createContext (cairo_t* cr) const
{
    if (fontMap == nullptr)
    {
        // The FreeType kind is asked for by name because only a fontconfig-based map can take the
        // private configuration.
        fontMap = pango_cairo_font_map_new_for_font_type (CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config (PANGO_FC_FONT_MAP (fontMap), config);
    }

    auto* context = pango_font_map_create_context (fontMap);
    pango_cairo_context_set_resolution (context, 72.0);

    auto* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics (options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style (options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options (context, options);
    cairo_font_options_destroy (options);

    pango_cairo_update_context (cr, context);
    return context;
}

bool FontLibrary::hasFamily (const juce::String& family) const
{
    return families.contains (family);
}
} // namespace kest::manual
