/*
 * Turns marked-up or plain text into Pango layouts, measures them and paints them on one cairo
 * context. Every layout comes from the Pango context made in the constructor, so measuring and
 * drawing use the same font setup. Callers build a layout, read its size to choose a position,
 * then draw it. Sizes go in and come out as doubles, converted to and from Pango's integer units
 * here.
 */
#include "TextLayouter.h"

namespace kest::manual
{
TextLayouter::TextLayouter (const FontLibrary& fonts, cairo_t* c)
    : cr (c)
    , context (fonts.createContext (c))
{
}

TextLayouter::~TextLayouter()
{
    // Only the Pango context is released; the cairo context is borrowed and must outlive any
    // drawing.
    g_object_unref (context);
}

TextLayouter::Layout TextLayouter::layout (const juce::String& markup, const FontSpec& font, double width,
                                           PangoAlignment alignment, double lineSpacing) const
{
    Layout result (pango_layout_new (context));
    auto* description = pango_font_description_new();
    pango_font_description_set_family (description, font.family.toRawUTF8());
    // Pango counts in 1/1024 units, so 9.5 points becomes 9728.
    pango_font_description_set_size (description, static_cast<gint> (font.size * PANGO_SCALE));
    pango_font_description_set_weight (description, static_cast<PangoWeight> (font.weight));
    pango_font_description_set_style (description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description (result.get(), description);
    // The layout keeps its own copy of the description.
    pango_font_description_free (description);

    if (width > 0.0)
    {
        pango_layout_set_width (result.get(), static_cast<int> (width * PANGO_SCALE));
        // A word wider than the line breaks between characters instead of running past the width.
        pango_layout_set_wrap (result.get(), PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment (result.get(), alignment);
    if (lineSpacing > 0.0)
        pango_layout_set_line_spacing (result.get(), static_cast<float> (lineSpacing));

    pango_layout_set_markup (result.get(), markup.toRawUTF8(), -1);
    return result;
}

TextLayouter::Layout TextLayouter::plain (const juce::String& text, const FontSpec& font) const
{
    auto result = layout ({}, font, 0.0);
    // Sets the text without parsing it, so & and < appear literally.
    pango_layout_set_text (result.get(), text.toRawUTF8(), -1);
    return result;
}

double TextLayouter::height (PangoLayout* layout)
{
    PangoRectangle logical;
    // The logical box, unlike the ink box, counts ascent and descent even where no glyph reaches
    // them.
    pango_layout_get_extents (layout, nullptr, &logical);
    return logical.height / static_cast<double> (PANGO_SCALE);
}

double TextLayouter::width (PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents (layout, nullptr, &logical);
    return logical.width / static_cast<double> (PANGO_SCALE);
}

double TextLayouter::baseline (PangoLayout* layout)
{
    return pango_layout_get_baseline (layout) / static_cast<double> (PANGO_SCALE);
}

void TextLayouter::draw (PangoLayout* layout, double x, double y) const
{
    cairo_move_to (cr, x, y);
    pango_cairo_show_layout (cr, layout);
}
} // namespace kest::manual
