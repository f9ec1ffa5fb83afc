#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vx
{
/** The pixel scale written in an image file name: the text after its last "@" up to the next "." must be a digit
    followed by "x" ("knob@2x.png" gives 2); anything else gives 0. */
int getImageScaleFromFileName (const juce::String& fileName);

/** An image drawn at a pixel scale: scale pixels per logical unit, so a picture of twice the resolution is drawn at
    the same logical size. Sizes and coordinates of the interface are logical. */
class ScaledImage
{
public:
    /** A null image; every number is 0. */
    ScaledImage() = default;

    /** Decodes the stream with the image formats the toolkit knows; a stream that does not decode gives a null image
        with the given scale. A scale of 0 or less counts as 1. */
    ScaledImage (juce::InputStream& stream, int scale);

    /** Takes an image already decoded; a scale of 0 or less counts as 1. */
    ScaledImage (const juce::Image& image, int scale);

    bool isValid() const noexcept { return image.isValid(); }
    const juce::Image& getImage() const noexcept { return image; }
    int getScale() const noexcept { return scale; }

    int getWidth() const noexcept { return bounds.getWidth(); }
    int getHeight() const noexcept { return bounds.getHeight(); }
    juce::Rectangle<int> getBounds() const noexcept { return bounds; }
    juce::Rectangle<float> getFloatBounds() const noexcept { return floatBounds; }
    float getFloatWidth() const noexcept { return floatBounds.getWidth(); }
    float getFloatHeight() const noexcept { return floatBounds.getHeight(); }

    /** Draws the whole image with its top left at the logical point (x, y). */
    void drawAt (juce::Graphics& g, int x, int y) const;

    /** Draws a logical source area of the image into a logical destination area. */
    void drawArea (juce::Graphics& g, int destX, int destY, int destW, int destH, int sourceX, int sourceY, int sourceW,
                   int sourceH) const;
    void drawArea (juce::Graphics& g, juce::Rectangle<int> destination, juce::Rectangle<int> source) const;

    /** True when any pixel behind the logical pixel (x, y) is fully opaque; false outside the image. */
    bool isOpaqueAt (int x, int y) const;

private:
    juce::Image image;
    int scale = 0;
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> floatBounds;
};
} // namespace vx
