/*
 * Traces a rectangle whose four corners can each have a different radius, and fills that shape.
 * The outline is built clockwise from the top-left corner in a temporary path, which the fill then
 * draws in one colour.
 */
#include "framework/gui/utilities/CornerRadii.h"

namespace strata
{
void addRoundedRectangle (juce::Path& path, juce::Rectangle<float> bounds, CornerRadii radii)
{
    using juce::MathConstants;
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // Bounds of 100 by 20 give a cap of 10, so a radius of 16 is drawn as 10. Empty bounds give 0,
    // which sends all four corners down the square branch.
    const float cap = juce::jmin (w / 2.0f, h / 2.0f);
    auto capped = [cap] (float r) { return juce::jmin (r, cap); };
    const float tl = capped (radii.topLeft), tr = capped (radii.topRight);
    const float br = capped (radii.bottomRight), bl = capped (radii.bottomLeft);

    // Angles run clockwise from 12 o'clock, so each arc is the quarter inside its corner.
    if (tl > 0.0f)
        path.addCentredArc (x + tl, y + tl, tl, tl, 0.0f, 1.5f * MathConstants<float>::pi,
                            2.0f * MathConstants<float>::pi, true);
    else
        path.startNewSubPath (x, y);

    // Passing false continues the current sub-path: the arc is joined to the last point by a
    // straight line, which forms the edge.
    if (tr > 0.0f)
        path.addCentredArc (x + w - tr, y + tr, tr, tr, 0.0f, 0.0f, MathConstants<float>::halfPi, false);
    else
        path.lineTo (x + w, y);

    if (br > 0.0f)
        path.addCentredArc (x + w - br, y + h - br, br, br, 0.0f, MathConstants<float>::halfPi,
                            MathConstants<float>::pi, false);
    else
        path.lineTo (x + w, y + h);

    if (bl > 0.0f)
        path.addCentredArc (x + bl, y + h - bl, bl, bl, 0.0f, MathConstants<float>::pi, 1.5f * MathConstants<float>::pi,
                            false);
    else
        path.lineTo (x, y + h);

    path.closeSubPath();
}

void fillRoundedRectangle (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds, CornerRadii radii)
{
    juce::Path path;
    addRoundedRectangle (path, bounds, radii);
    const juce::Graphics::ScopedSaveState saved (g);
    g.setColour (colour);
    g.fillPath (path);
}
} // namespace strata
