#include "TapePainter.h"

namespace kest::assets
{
namespace
{
// Fixed pseudo-random values in 0..1, so the tape is the same on every run.
float hashed (int n, int salt)
{
    // Unsigned, so the products wrap instead of overflowing.
    auto h = (juce::uint32) n * 374761393u + (juce::uint32) salt * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (float) (h & 0xffff) / 65535.0f;
}

float smoothNoise (float x, int salt)
{
    const auto i = (int) std::floor (x);
    const auto t = x - (float) i;
    const auto a = hashed (i, salt), b = hashed (i + 1, salt);
    return a + (b - a) * t * t * (3.0f - 2.0f * t);
}

// How far in from its outer side a torn end is at height y (logical): fibres torn at random, coarse and fine.
float tearDepth (float y, int salt)
{
    return 0.4f + 1.9f * smoothNoise (y / 2.3f, salt) + 1.1f * smoothNoise (y / 0.7f, salt + 1);
}
} // namespace

int TapePainter::widthOf (Piece piece)
{
    return piece == Piece::middle ? 32 : 10;
}

juce::Image TapePainter::paint (Piece piece, int scale)
{
    const auto width = widthOf (piece) * scale, pixelHeight = height * scale;
    juce::Image image (juce::Image::ARGB, width, pixelHeight, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // The tape spans rows 2..28 of its 30; below it a faint shadow.
    const auto top = 2.0f, bottom = 28.0f;
    constexpr int samples = 4;

    for (int py = 0; py < pixelHeight; ++py)
    {
        // Crepe of the paper: each row a little lighter or darker, the same across the whole strip.
        const auto row = 0.99f + 0.02f * hashed (py, 7) - 0.012f * hashed (py / 3, 11);

        for (int px = 0; px < width; ++px)
        {
            float covered = 0.0f, shadow = 0.0f;

            for (int s = 0; s < samples * samples; ++s)
            {
                const auto x = ((float) px + ((float) (s % samples) + 0.5f) / samples) / (float) scale;
                const auto y = ((float) py + ((float) (s / samples) + 0.5f) / samples) / (float) scale;
                auto inside = y >= top && y <= bottom;

                if (piece == Piece::start)
                    inside = inside && x >= tearDepth (y, 3);
                else if (piece == Piece::end)
                    inside = inside && x <= (float) widthOf (piece) - tearDepth (y, 5);

                covered += inside ? 1.0f : 0.0f;

                if (! inside && y > bottom && y < bottom + 1.6f)
                    shadow += 1.0f - (y - bottom) / 1.6f;
            }

            covered /= samples * samples;
            shadow /= samples * samples;

            const auto yLogical = ((float) py + 0.5f) / (float) scale;
            // The long edges of the tape catch a little less light.
            const auto edge = 1.0f - 0.06f * juce::jmax (0.0f, 1.0f - (yLogical - top) / 1.5f) -
                              0.08f * juce::jmax (0.0f, 1.0f - (bottom - yLogical) / 1.5f);
            const auto k = row * edge;
            // The paper is opaque: the note draws its middle in overlapping tiles, which a translucent tape would
            // show as lighter seams.
            const auto alpha = covered + 0.18f * shadow * (1.0f - covered);
            const auto tapeShare = alpha > 0.0f ? covered / alpha : 0.0f;
            pixels.setPixelColour (px, py,
                                   juce::Colour::fromFloatRGBA (0.97f * k * tapeShare, 0.93f * k * tapeShare,
                                                                0.81f * k * tapeShare, alpha));
        }
    }

    return image;
}
} // namespace kest::assets
