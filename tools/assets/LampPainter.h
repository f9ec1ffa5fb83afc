#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kest::assets
{
/** Draws the power lamp: a glass dome in a dark metal bezel, deep red and unlit when off, the accent colour with a
    soft glow on the panel when on. */
class LampPainter
{
public:
    /** image is drawn at scale pixels per logical unit; centre is logical. The glow fades out within 16 units. */
    static void paint (juce::Image& image, float scale, juce::Point<float> centre, bool on);
};
} // namespace kest::assets
