#pragma once

#include "FontLibrary.h"

#include <memory>

namespace kest::manual
{
/** A font as the manual names it: family, size in points, weight, and whether it is italic. */
struct FontSpec
{
    juce::String family = "Open Sans";
    double size = 9.5;
    int weight = 400;
    bool italic = false;
};

/** Pango layouts for one cairo context: text set in a font, at a width, ready to be measured and drawn. */
class TextLayouter
{
public:
    struct LayoutDeleter
    {
        void operator() (PangoLayout* layout) const { g_object_unref (layout); }
    };
    using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

    TextLayouter (const FontLibrary& fonts, cairo_t* cr);
    ~TextLayouter();

    /** Lays out Pango markup; width <= 0 means one unwrapped line. */
    Layout layout (const juce::String& markup, const FontSpec& font, double width,
                   PangoAlignment alignment = PANGO_ALIGN_LEFT, double lineSpacing = 0.0) const;

    /** A plain text (no markup) on one line. */
    Layout plain (const juce::String& text, const FontSpec& font) const;

    static double height (PangoLayout* layout);
    static double width (PangoLayout* layout);
    /** The distance from the layout's top to its first baseline. */
    static double baseline (PangoLayout* layout);

    /** Draws at (x, y), the top left of the layout's logical box, in the current source colour. */
    void draw (PangoLayout* layout, double x, double y) const;

    cairo_t* getContext() const noexcept { return cr; }

private:
    cairo_t* cr;
    PangoContext* context;

    JUCE_DECLARE_NON_COPYABLE (TextLayouter)
};
} // namespace kest::manual
