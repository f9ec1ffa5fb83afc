#pragma once

#include "KnobScale.h"
#include "LegendFonts.h"

#include <vector>

namespace kest::assets
{
/** Lays out and draws the front-panel picture behind the knobs: the plate with its grain, edges and screws, the
    product's name, the groups with their names, and around every knob its marks, scale texts and caption. Scale texts
    that would touch another legend or knob are left out, the ends and centre of each scale first. */
class PanelPainter
{
public:
    static constexpr int width = 680;
    static constexpr int height = 350;

    PanelPainter (const LegendFonts& fonts, const std::vector<KnobScale>& scales);

    /** The picture at scale pixels per logical unit, opaque. */
    juce::Image paint (int scale) const;

    /** What did not fit: legends without room, frames crossing a legend or a knob. Empty for a good layout. */
    const juce::StringArray& getProblems() const noexcept { return problems; }

private:
    struct Legend
    {
        juce::String text;
        juce::GlyphArrangement glyphs; ///< with its ink centred on the origin
        juce::Rectangle<float> ink;    ///< where the ink lies on the panel
        juce::Colour colour;
        const KnobLayout::Knob* owner; ///< the knob a scale text or caption belongs to
    };

    struct Bracket
    {
        float left, right, y;
        float gapLeft, gapRight; ///< the line stops around the group's name
    };

    static Legend makeLegend (const juce::String& text, const juce::Font& font, juce::Colour colour,
                              const KnobLayout::Knob* owner = nullptr);
    bool isFree (juce::Rectangle<float> box, const KnobLayout::Knob* owner) const;
    bool place (Legend legend, juce::Point<float> centre);
    void layOutScale (const KnobScale& scale, int priority);
    void layOutCaption (const KnobScale& scale, const juce::String& caption);
    void layOutGroup (const juce::String& title, std::initializer_list<const char*> parameters);

    void paintPlate (juce::Image& image, int scale) const;
    void paintScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngle) const;
    void paintMarks (juce::Graphics& g) const;

    const LegendFonts& fonts;
    const std::vector<KnobScale>& scales;
    std::vector<Legend> legends;
    std::vector<Bracket> brackets;
    std::vector<std::pair<juce::Point<float>, float>> occupiedCircles;
    juce::StringArray problems;
};
} // namespace kest::assets
