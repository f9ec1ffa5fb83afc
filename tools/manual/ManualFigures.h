#pragma once

#include "TextLayouter.h"

namespace kest::manual
{
/** The manual's pictures: "panel", the front panel as the program draws it (a picture made by the asset generator);
    "toolbar", a drawing of the toolbar with numbered callouts; "signal-flow", the equalizer's signal path. */
class ManualFigures
{
public:
    ManualFigures() = default;
    ~ManualFigures();

    /** Reads the front panel's composite picture, drawn at twice its logical size with the toolbar's band on top. */
    [[nodiscard]] juce::Result loadPanelPicture (const juce::File& png);

    static const juce::StringArray& names();
    bool isAvailable (const juce::String& name) const;

    /** The figure's height when drawn at that width, in points. */
    double getHeight (const juce::String& name, double width) const;

    void draw (const TextLayouter& text, const juce::String& name, double x, double y, double width) const;

    /** A toolbar button of side `side` at (x, y) with one of the toolbar's icons ("power", "previous", "next",
        "menu", "undo", "redo", "burger"), drawn as the program draws it. */
    static void drawButtonIcon (cairo_t* cr, const juce::String& icon, double x, double y, double side);

    /** The panel picture without the toolbar band, or null; for the cover. */
    cairo_surface_t* getPanelSurface() const noexcept { return panel; }

    /** The toolbar's height and the panel's width in the program's logical pixels. */
    static constexpr int toolbarHeight = 40;
    int getPanelWidth() const noexcept { return panelWidth; }

private:
    void drawPanel (double x, double y, double width, cairo_t* cr) const;
    void drawToolbar (const TextLayouter& text, double x, double y, double width) const;
    void drawSignalFlow (const TextLayouter& text, double x, double y, double width) const;

    cairo_surface_t* panel = nullptr;
    int panelWidth = 671;

    JUCE_DECLARE_NON_COPYABLE (ManualFigures)
};
} // namespace kest::manual
