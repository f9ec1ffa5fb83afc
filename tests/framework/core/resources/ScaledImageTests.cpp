/*
 * Pins down how an image with a pixel scale behaves: the scale is read from an "@Nx" file name,
 * logical sizes are pixel sizes divided by it, and hit tests and drawing take logical coordinates.
 * Images are built in memory with known colours, wrapped with a scale, and checked through their
 * bounds, single points or pixels drawn on a canvas. Absent scales and undecodable data must give
 * defined results.
 */
#include "framework/core/resources/ScaledImage.h"

#include <gtest/gtest.h>

namespace
{
juce::Image makeImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (ScaledImage, ReadsTheScaleFromTheFileName)
{
    const std::pair<const char*, int> cases[] = {
        { "knob@2x.png", 2 },     { "knob@1x.png", 1 }, { "a@b@3x.png", 3 }, { "knob@2x", 2 },
        { "knob@2x.png.rc4", 2 }, { "knob.png", 0 },    { "knob@2.png", 0 }, { "knob@2X.png", 0 },
        { "knob@12x.png", 0 },    { "knob@x2.png", 0 }, { "knob@@.png", 0 }, { "", 0 },
        { "images/a@0x.png", 0 },
    };

    for (const auto& [name, scale] : cases)
        EXPECT_EQ (vx::getImageScaleFromFileName (name), scale) << name;
}

TEST (ScaledImage, LogicalBoundsFollowThePixelScale)
{
    const vx::ScaledImage empty;
    EXPECT_FALSE (empty.isValid());
    EXPECT_EQ (empty.getScale(), 0);
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int>());
    EXPECT_FALSE (empty.isOpaqueAt (0, 0));

    // 101 pixels at scale 2 are 50.5 units: the float width keeps the half, the integer width
    // drops it.
    const vx::ScaledImage doubled (makeImage (101, 50, juce::Colours::red), 2);
    EXPECT_EQ (doubled.getWidth(), 50);
    EXPECT_EQ (doubled.getHeight(), 25);
    EXPECT_FLOAT_EQ (doubled.getFloatWidth(), 50.5f);
    EXPECT_FLOAT_EQ (doubled.getFloatHeight(), 25.0f);

    // A scale that reads as 0 (a file name without one) must not divide by zero.
    for (int scale : { 0, -3 })
    {
        const vx::ScaledImage unscaled (makeImage (7, 5, juce::Colours::red), scale);
        EXPECT_EQ (unscaled.getScale(), 1);
        EXPECT_EQ (unscaled.getBounds(), juce::Rectangle<int> (0, 0, 7, 5));
        EXPECT_TRUE (unscaled.isOpaqueAt (6, 4));
    }
}

TEST (ScaledImage, DecodesStreamsAndLeavesGarbageNull)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (makeImage (6, 4, juce::Colours::blue), png);

    // The stream reads the PNG bytes in place without a copy, so png has to outlive it.
    juce::MemoryInputStream pngStream (png.getData(), png.getDataSize(), false);
    const vx::ScaledImage decoded (pngStream, 2);
    EXPECT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getBounds(), juce::Rectangle<int> (0, 0, 3, 2));
    EXPECT_EQ (decoded.getImage().getPixelAt (5, 3), juce::Colours::blue);

    juce::MemoryInputStream garbage ("not an image", 12, false);
    EXPECT_FALSE (vx::ScaledImage (garbage, 2).isValid());
}

TEST (ScaledImage, OpaqueWhereAnyPixelOfTheBlockIsOpaque)
{
    // 5 x 4 pixels at scale 2: logical 3 x 2 with the last column only half covered.
    auto image = makeImage (5, 4, juce::Colours::transparentBlack);
    image.setPixelAt (3, 1, juce::Colours::white);                   // logical (1, 0)
    image.setPixelAt (0, 2, juce::Colours::white.withAlpha (0.99f)); // not fully opaque
    image.setPixelAt (4, 3, juce::Colours::white);                   // logical (2, 1), the partial column

    const vx::ScaledImage mask (image, 2);

    // Logical (1, 0) covers pixels 2 to 3 by 0 to 1, which include the white (3, 1). Column 2 must
    // be hit although 5 / 2 rounds down to a width of 2. Doubling 1 << 30 would exceed the int
    // range, so such a point tests the bounds check.
    const std::tuple<int, int, bool> cases[] = {
        { 0, 0, false }, { 1, 0, true },  { 0, 1, false },  { 2, 1, true },   { 2, 0, false },
        { 3, 0, false }, { 0, 2, false }, { -1, 0, false }, { 0, -1, false }, { 1 << 30, 1 << 30, false },
    };

    for (const auto& [x, y, opaque] : cases)
        EXPECT_EQ (mask.isOpaqueAt (x, y), opaque) << x << ", " << y;
}

TEST (ScaledImage, DrawsAtLogicalCoordinates)
{
    auto source = makeImage (8, 8, juce::Colours::transparentBlack);
    source.clear ({ 4, 0, 4, 8 }, juce::Colours::red); // the right logical half (2 units at scale 2)
    const vx::ScaledImage image (source, 2);

    juce::Image canvas (juce::Image::ARGB, 10, 10, true);
    {
        // The inner scope ends the Graphics object before the canvas pixels are read.
        juce::Graphics g (canvas);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        image.drawAt (g, 3, 1);
    }
    // The image covers x 3 to 6, and its red half starts 2 units in, at x = 5. So x = 4 is the
    // transparent half and x = 7 lies outside.
    EXPECT_EQ (canvas.getPixelAt (5, 2), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (4, 2).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (7, 2).getAlpha(), 0);

    juce::Image area (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (area);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // The target comes first, then the source, also in logical units: { 2, 0, 2, 4 } selects
        // pixels 4 to 7 across and 0 to 7 down.
        image.drawArea (g, { 0, 0, 4, 4 }, { 2, 0, 2, 4 }); // the red half stretched over 4 x 4 units
    }
    EXPECT_EQ (area.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (area.getPixelAt (3, 3), juce::Colours::red);
    EXPECT_EQ (area.getPixelAt (5, 5).getAlpha(), 0);
}
