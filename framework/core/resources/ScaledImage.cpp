/*
 * Reads an image's pixel scale from its file name and draws or probes the image in logical
 * coordinates. The constructors fix the scale and derive the logical sizes from the pixel size.
 * Drawing shrinks the graphics context by the scale and multiplies coordinates by it, so that
 * image pixels keep their full resolution.
 */
#include "framework/core/resources/ScaledImage.h"

namespace vx
{
int getImageScaleFromFileName (const juce::String& fileName)
{
    const auto at = fileName.lastIndexOfChar ('@');

    if (at < 0)
        return 0;

    const auto suffix = fileName.substring (at + 1).upToFirstOccurrenceOf (".", false, false);

    if (suffix.length() == 2 && suffix[0] >= '0' && suffix[0] <= '9' && suffix[1] == 'x')
        return suffix[0] - '0';

    return 0;
}

ScaledImage::ScaledImage (juce::InputStream& stream, int imageScale)
    : ScaledImage (juce::ImageFileFormat::loadFrom (stream), imageScale)
{
}

// The whole-number bounds round down while the float bounds stay exact: 101 pixels at scale 2 give
// a width of 50 and a float width of 50.5.
ScaledImage::ScaledImage (const juce::Image& decoded, int imageScale)
    : image (decoded)
    , scale (imageScale > 0 ? imageScale : 1)
    , bounds (0, 0, decoded.getWidth() / scale, decoded.getHeight() / scale)
    , floatBounds (0.0f, 0.0f, (float) decoded.getWidth() / (float) scale, (float) decoded.getHeight() / (float) scale)
{
}

void ScaledImage::drawAt (juce::Graphics& g, int x, int y) const
{
    // A default-made object has scale 0 but also a null image, so this return keeps the division
    // below from meeting zero.
    if (! image.isValid())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / (float) scale));
    // The multiplication cancels the transform for the position: at scale 2, x 10 becomes 20 and
    // lands at logical 10.
    g.drawImageAt (image, x * scale, y * scale);
}

void ScaledImage::drawArea (juce::Graphics& g, int destX, int destY, int destW, int destH, int sourceX, int sourceY,
                            int sourceW, int sourceH) const
{
    if (! image.isValid())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / (float) scale));
    g.drawImage (image, destX * scale, destY * scale, destW * scale, destH * scale, sourceX * scale, sourceY * scale,
                 sourceW * scale, sourceH * scale);
}

void ScaledImage::drawArea (juce::Graphics& g, juce::Rectangle<int> destination, juce::Rectangle<int> source) const
{
    drawArea (g, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), source.getX(),
              source.getY(), source.getWidth(), source.getHeight());
}

bool ScaledImage::isOpaqueAt (int x, int y) const
{
    if (! image.isValid())
        return false;

    // A partly covered block at the right or bottom edge still counts.
    const auto columns = (image.getWidth() + scale - 1) / scale;
    const auto rows = (image.getHeight() + scale - 1) / scale;

    // With 101 pixels at scale 2 there are 51 columns, so x 50 is accepted although getWidth() is
    // 50.
    if (x < 0 || y < 0 || x >= columns || y >= rows)
        return false;

    // The intersection trims an edge block to real pixels; in that example column 50 covers just
    // pixel 100.
    const auto block = juce::Rectangle<int> (x * scale, y * scale, scale, scale).getIntersection (image.getBounds());

    for (int py = block.getY(); py < block.getBottom(); ++py)
        for (int px = block.getX(); px < block.getRight(); ++px)
            if (image.getPixelAt (px, py).getAlpha() == 255)
                return true;

    return false;
}
} // namespace vx
