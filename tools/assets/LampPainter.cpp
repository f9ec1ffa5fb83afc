/*
 * Builds the lamp in layers from the panel upwards, each covering part of the one before: glow,
 * bezel shadow, bezel, dark gap, glass, reflection. The order is what makes it work, since the
 * bezel hides the middle of the glow and the reflection has to lie on the glass. Sizes are logical
 * units, scaled by one transform, and the lit and unlit lamps share their geometry.
 */
#include "LampPainter.h"

#include "PanelPalette.h"

namespace kest::assets
{
namespace
{
juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
}

// The circle is filled around centre while the colours spread from focus, so an offset focus makes
// a flat disc look domed. Stops are given as shares of radius from the focus; on the far side,
// where the distance exceeds radius, the last colour goes on. The gradient starts without colours,
// so the stops must cover 0 to 1.
void radial (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Point<float> focus,
             std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    juce::ColourGradient gradient;
    gradient.point1 = focus;
    gradient.point2 = focus + juce::Point<float> (radius, 0.0f);
    gradient.isRadial = true;

    for (const auto& [position, colour] : stops)
        gradient.addColour (position, colour);

    g.setGradientFill (gradient);
    g.fillEllipse (circle (centre, radius));
}
} // namespace

void LampPainter::paint (juce::Image& image, float scale, juce::Point<float> centre, bool on)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const auto accent = PanelPalette::accent;
    constexpr float glass = 8.5f, bezel = 11.5f;

    // Drawn first because the bezel covers it out to 11.5 of its 16 units; only the stops beyond
    // about 0.72 are seen on the panel.
    if (on)
        radial (g, centre, 16.0f, centre,
                { { 0.0, accent.withAlpha (0.55f) },
                  { 0.55, accent.withAlpha (0.22f) },
                  { 0.8, accent.withAlpha (0.06f) },
                  { 1.0, accent.withAlpha (0.0f) } });

    // The bezel's shadow on the panel, then the bezel lit from the upper left.
    juce::Path ring;
    ring.addEllipse (circle (centre + juce::Point<float> (0.6f, 1.0f), bezel));
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), juce::roundToInt (2.5f * scale), {}).drawForPath (g, ring);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5a5a), centre.x - bezel, centre.y - bezel,
                                             juce::Colour (0xff141414), centre.x + bezel, centre.y + bezel, false));
    g.fillEllipse (circle (centre, bezel));
    // The same diagonal with dark and light swapped, so the inner ring looks sunken where the
    // outer one looks raised.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c0c0c), centre.x - bezel, centre.y - bezel,
                                             juce::Colour (0xff3a3a3a), centre.x + bezel, centre.y + bezel, false));
    g.fillEllipse (circle (centre, bezel - 1.3f));
    g.setColour (juce::Colour (0xff070707));
    g.fillEllipse (circle (centre, glass + 0.9f));

    const auto focus = centre + juce::Point<float> (-1.6f, -2.2f);

    if (on)
    {
        radial (g, centre, glass, focus,
                { { 0.0, juce::Colour (0xffffe2d2) },
                  { 0.25, juce::Colour (0xffff9a7c) },
                  { 0.7, accent },
                  { 1.0, accent.darker (0.6f) } });
        // Light spilling onto the bezel: clear out to 7.75 units, strongest at 8.75, just outside
        // the glass, and gone at 12.5.
        radial (g, centre, glass + 4.0f, centre,
                { { 0.0, juce::Colours::transparentWhite },
                  { 0.62, juce::Colours::transparentWhite },
                  { 0.7, accent.withAlpha (0.35f) },
                  { 1.0, accent.withAlpha (0.0f) } });
    }
    else
    {
        radial (g, centre, glass, focus,
                { { 0.0, juce::Colour (0xff5a2219) },
                  { 0.6, juce::Colour (0xff32110c) },
                  { 1.0, juce::Colour (0xff170705) } });
    }

    // The reflection of the light on the dome.
    const auto highlight = juce::Rectangle<float> (7.0f, 4.6f).withCentre (centre + juce::Point<float> (-2.2f, -3.6f));
    g.setGradientFill (juce::ColourGradient (
        juce::Colours::white.withAlpha (on ? 0.75f : 0.42f), highlight.getCentreX(), highlight.getY(),
        juce::Colours::white.withAlpha (0.0f), highlight.getCentreX(), highlight.getBottom(), false));
    g.fillEllipse (highlight);
}
} // namespace kest::assets
