/*
 * Renders a knob by computing a colour for each sample point of its disc and blending the average
 * over the panel. The constructor prepares two images: the panel with the shadows, and the same
 * with the whole body at angle 0. Each frame copies the second, shades the skirt again at its own
 * angle and strokes the pointer on top. Painting a frame leaves both prepared images as they are,
 * so frames can be asked for in any order.
 */
#include "KnobPainter.h"

#include "PanelPalette.h"

namespace kest::assets
{
namespace
{
struct Vec3
{
    float x, y, z;

    Vec3 operator+ (Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    Vec3 operator* (float f) const { return { x * f, y * f, z * f }; }
    float dot (Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 normalised() const { return *this * (1.0f / std::sqrt (dot (*this))); }
};

// Light from the upper left and in front; the viewer looks straight at the panel.
const Vec3 light = Vec3 { -0.45f, -0.65f, 0.62f }.normalised();
// Halfway between the light and the viewer, for the highlights. These three constants are
// initialised in the order they stand in, and both this one and the azimuth read light, so light
// must stay first.
const Vec3 halfway = (light + Vec3 { 0.0f, 0.0f, 1.0f }).normalised();
// The light's direction on the panel, measured like the pointer's angle: clockwise from straight
// up, with y growing downwards. Here it is about -0.61 radians, some 35 degrees to the left.
const float lightAzimuth = std::atan2 (light.x, -light.y);

constexpr float capEdge = 0.70f;    // cap radius as a share of the body's
constexpr float bevelWidth = 0.05f; // the cap's chamfer
constexpr float roundedEdge = 0.94f;

// Eases from 0 at edge0 to 1 at edge1, flat at both ends and clamped outside them, so shading that
// starts here shows no crease. Halfway, as with 0.97 between 0.94 and 1, it gives 0.5.
float smooth (float edge0, float edge1, float x)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// A fixed pseudo-random value in -1..1 for an integer, for the machining rings of the cap.
float hashed (int n)
{
    auto h = (juce::uint32) n * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The low 16 bits run from 0 to 65535, and 65535 / 32767.5 - 1 is exactly 1.
    return (float) (h & 0xffff) / 32767.5f - 1.0f;
}

struct Rgb
{
    float r, g, b;
};

// The highlight s is added equally to all channels, so it stays white whatever the albedo. The sum
// may pass 1; toByte clamps it after the samples are averaged.
Rgb lit (Rgb albedo, Vec3 normal, float ambient, float diffuse, float specular, float shininess)
{
    const auto d = juce::jmax (0.0f, normal.dot (light));
    const auto s = specular * std::pow (juce::jmax (0.0f, normal.dot (halfway)), shininess);
    const auto k = ambient + diffuse * d;
    return { albedo.r * k + s, albedo.g * k + s, albedo.b * k + s };
}

/** The colour of the knob at (x, y) relative to its centre, in units of its radius; rotation turns the knurl. */
Rgb shade (float x, float y, float rotation, int knurls, float pixelsPerRadius)
{
    const auto r = std::sqrt (x * x + y * y);
    const auto theta = std::atan2 (x, -y);
    // At the very centre r is 0, and the test keeps the division from giving NaN.
    const Vec3 outward { r > 0.0f ? x / r : 0.0f, r > 0.0f ? y / r : 0.0f, 0.0f };
    const Vec3 along { -outward.y, outward.x, 0.0f };
    const Vec3 up { 0.0f, 0.0f, 1.0f };
    const Rgb skirt { 0.085f, 0.085f, 0.09f };

    if (r > capEdge)
    {
        // The skirt: a shallow cone with grooves across it, rounded over at its outer edge.
        const auto tilt = 0.22f + 1.15f * smooth (roundedEdge, 1.0f, r);
        // knurls is a whole number, so the sine meets itself where theta jumps from pi to -pi and
        // the skirt shows no seam.
        const auto phase = (float) knurls * (theta - rotation);
        // The grooves fade out over the same band in which the edge rounds over, so the rim itself
        // is smooth. The tilt ends at 0.22 + 1.15 = 1.37 radians, still short of a right angle, so
        // the normal keeps facing the viewer.
        const auto groove = 0.32f * std::sin (phase) * (1.0f - smooth (roundedEdge, 1.0f, r));
        const auto normal = (outward * std::sin (tilt) + along * groove + up * std::cos (tilt)).normalised();
        const auto depth = 0.9f + 0.1f * std::cos (phase);
        return lit ({ skirt.r * depth, skirt.g * depth, skirt.b * depth }, normal, 0.55f, 1.5f, 0.22f, 18.0f);
    }

    // The cap: spun metal, whose concentric grooves throw the light back along the line towards it.
    const auto conic = std::pow (std::cos (theta - lightAzimuth), 2.0f);
    // Each ring is 1 / 1.6 of a pixel wide and has one value all the way round.
    const auto rings = 0.018f * hashed ((int) (r * pixelsPerRadius * 1.6f));
    const auto face = 0.30f + 0.26f * std::pow (conic, 3.0f) + 0.05f * (1.0f - r / capEdge) + rings;
    const Rgb metal { face * 0.97f, face * 0.98f, face * 1.02f };

    if (r > capEdge - bevelWidth)
    {
        // The chamfer leans from 0.15 radians at its inner side to 1.10 at the cap's edge.
        const auto tilt = 0.95f * smooth (capEdge - bevelWidth, capEdge, r) + 0.15f;
        const auto normal = (outward * std::sin (tilt) + up * std::cos (tilt)).normalised();
        return lit (metal, normal, 0.35f, 0.95f, 0.55f, 24.0f);
    }

    return lit (metal, up, 0.35f, 0.95f, 0.10f, 24.0f);
}

juce::uint8 toByte (float v)
{
    return (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, v) * 255.0f);
}
} // namespace

// createCopy matters here: a juce::Image shares its pixels when copied plainly, so drawing the
// shadows would change the caller's panel.
KnobPainter::KnobPainter (const juce::Image& ground, float pixelScale, juce::Point<float> knobCentre, float knobRadius)
    : scale (pixelScale)
    , radius (knobRadius)
    , centre (knobCentre)
    , shadowed (ground.createCopy())
{
    juce::Graphics g (shadowed);
    juce::Path body;
    const auto c = centre * scale;
    const auto rad = radius * scale;

    // A wide soft shadow thrown to the lower right, and a tight dark one where the knob meets the panel.
    body.addEllipse (c.x - rad + 1.4f * scale, c.y - rad + 2.2f * scale, 2.0f * rad, 2.0f * rad);
    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), juce::roundToInt (5.0f * scale), {})
        .drawForPath (g, body);

    juce::Path contact;
    contact.addEllipse (c.x - rad, c.y - rad + 0.5f * scale, 2.0f * rad, 2.0f * rad);
    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), juce::roundToInt (1.5f * scale), {})
        .drawForPath (g, contact);

    // A separate copy again, because paintBody reads the bare shadowed panel while it writes the
    // body.
    still = shadowed.createCopy();
    paintBody (still, shadowed, 0.0f, false);
}

juce::Image KnobPainter::paint (float angle) const
{
    auto frame = still.createCopy();
    paintBody (frame, shadowed, angle, true);
    paintPointer (frame, angle);
    return frame;
}

// Positions are in image pixels here. Colours are blended over under, not over what image already
// holds: a frame starts with a finished body, and blending its rim again would make the partly
// covered pixels too dark or too bright.
void KnobPainter::paintBody (juce::Image& image, const juce::Image& under, float angle, bool skirtOnly) const
{
    const auto c = centre * scale;
    const auto rad = radius * scale;
    // One pixel of margin takes in the antialiased rim. The clip to the image keeps BitmapData
    // within bounds when the knob reaches over the border.
    const auto area = juce::Rectangle<float> (c.x - rad - 1.0f, c.y - rad - 1.0f, 2.0f * rad + 2.0f, 2.0f * rad + 2.0f)
                          .getSmallestIntegerContainer()
                          .getIntersection (image.getBounds());
    // About one groove every 6.6 pixels of circumference at any size: a radius of 40 pixels gives
    // 38.
    const auto knurls = juce::roundToInt (rad * 0.95f);
    // Edges get 16 samples a pixel, the rest 4.
    const float edges[] = { rad, rad * capEdge, rad * (capEdge - bevelWidth) };

    const juce::Image::BitmapData source (under, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::readWrite);

    for (int py = 0; py < area.getHeight(); ++py)
    {
        for (int px = 0; px < area.getWidth(); ++px)
        {
            const auto cx = (float) (area.getX() + px) + 0.5f - c.x, cy = (float) (area.getY() + py) + 0.5f - c.y;
            const auto r = std::sqrt (cx * cx + cy * cy);

            // The 1.5 pixels inside the cap's edge are drawn again too, since samples of those
            // pixels can fall on the turning skirt.
            if (r > rad + 1.0f || (skirtOnly && r < rad * capEdge - 1.5f))
                continue;

            const auto nearEdge =
                std::any_of (std::begin (edges), std::end (edges), [r] (float e) { return std::abs (r - e) < 1.5f; });
            const auto samples = nearEdge ? 4 : 2;
            float red = 0.0f, green = 0.0f, blue = 0.0f;
            int inside = 0;

            for (int sy = 0; sy < samples; ++sy)
            {
                for (int sx = 0; sx < samples; ++sx)
                {
                    const auto x = ((float) (area.getX() + px) + ((float) sx + 0.5f) / (float) samples - c.x) / rad;
                    const auto y = ((float) (area.getY() + py) + ((float) sy + 0.5f) / (float) samples - c.y) / rad;

                    if (x * x + y * y > 1.0f)
                        continue;

                    const auto colour = shade (x, y, angle, knurls, rad);
                    red += colour.r;
                    green += colour.g;
                    blue += colour.b;
                    ++inside;
                }
            }

            const auto base = source.getPixelColour (px, py);

            // Also guards the divisions by inside below.
            if (inside == 0)
            {
                pixels.setPixelColour (px, py, base);
                continue;
            }

            // The colour is the mean of the samples inside the disc, and coverage says how much of
            // the ground they hide. With 4 of 16 inside, a mean of 0.4 over a ground of 51 gives
            // 0.4 x 0.25 + 0.2 x 0.75 = 0.25, stored as 64.
            const auto coverage = (float) inside / (float) (samples * samples);
            const auto blend = [coverage] (float over, juce::uint8 ground)
            { return toByte (over * coverage + (float) ground / 255.0f * (1.0f - coverage)); };
            pixels.setPixelColour (px, py,
                                   juce::Colour (blend (red / (float) inside, base.getRed()),
                                                 blend (green / (float) inside, base.getGreen()),
                                                 blend (blue / (float) inside, base.getBlue())));
        }
    }
}

void KnobPainter::paintPointer (juce::Image& image, float angle) const
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    const juce::Point<float> direction { std::sin (angle), -std::cos (angle) };
    const auto from = centre + direction * (radius * 0.2f);
    const auto to = centre + direction * (radius * 0.9f);
    // In logical units, as the transform scales the drawing. A radius of 25 gives 2.125; below
    // about 21 the line stays at 1.8, above about 33 at 2.8.
    const auto width = juce::jlimit (1.8f, 2.8f, radius * 0.085f);
    const juce::PathStrokeType stroke (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);

    // A slightly wider dark line goes under the accent one. Its offset does not turn with the
    // angle, so the shadow falls to the lower right in every frame.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (line,
                  juce::PathStrokeType (width + 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.35f, 0.5f));
    g.setColour (PanelPalette::accent);
    g.strokePath (line, stroke);
}
} // namespace kest::assets
