#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kest::assets
{
/** Draws the frames of a knob: a soft shadow on the panel, a black knurled skirt with a rounded edge, a machined metal
    cap with a bevel, lit from the upper left, and a pointer line in the accent colour. The shadow, the cap and the
    light stay put; the knurl and the pointer turn, so only they are drawn again for each frame. */
class KnobPainter
{
public:
    /** ground: the panel under the knob, drawn at scale pixels per logical unit; centre (in the ground) and radius
        are logical. */
    KnobPainter (const juce::Image& ground, float scale, juce::Point<float> centre, float radius);

    /** The frame with the pointer at angle, radians clockwise from straight up. */
    juce::Image paint (float angle) const;

private:
    /** Shades the body's pixels over the same pixels of under; with skirtOnly, just those the turning parts reach. */
    void paintBody (juce::Image& image, const juce::Image& under, float angle, bool skirtOnly) const;
    void paintPointer (juce::Image& image, float angle) const;

    const float scale, radius;
    const juce::Point<float> centre;
    juce::Image shadowed, still;
};
} // namespace kest::assets
