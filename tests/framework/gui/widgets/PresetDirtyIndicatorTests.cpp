/*
 * Renders the indicator into an off-screen image and judges it by its pixels, since the dot's
 * position and colour are only visible there. One test turns the painted pixels into a bounding
 * box and compares it with the expected square. The other reads the centre pixel before and after
 * the indicator gets a colour of its own.
 */
#include "framework/gui/widgets/PresetDirtyIndicator.h"

#include <gtest/gtest.h>

using namespace vx;

namespace
{
/** The bounds of the pixels painted at least half opaque. */
juce::Rectangle<int> paintedArea (juce::Component& component)
{
    // Starts fully transparent, so alpha found later comes from the component's painting alone.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }
    // The half-opaque threshold drops the faint antialiased pixels at the dot's rim, which could
    // otherwise widen the box.
    juce::RectangleList<int> painted;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= 128)
                painted.addWithoutMerging ({ x, y, 1, 1 });
    return painted.getBounds();
}
} // namespace

TEST (PresetDirtyIndicator, TheDotFillsTheShorterSideWhereTheJustificationPutsIt)
{
    // The dot's side is the smaller of width and height. In 30 by 10 it is 10, which leaves 20
    // spare: centred puts x at 20 / 2 = 10, right-aligned at 20.
    const struct
    {
        int width, height;
        juce::Justification justification;
        juce::Rectangle<int> dot;
    } cases[] = {
        { 30, 10, juce::Justification::centred, { 10, 0, 10, 10 } },
        { 30, 10, juce::Justification::topLeft, { 0, 0, 10, 10 } },
        { 30, 10, juce::Justification::centredRight, { 20, 0, 10, 10 } },
        { 10, 30, juce::Justification::centred, { 0, 10, 10, 10 } },
        { 10, 30, juce::Justification::bottomLeft, { 0, 20, 10, 10 } },
    };
    for (const auto& c : cases)
    {
        // The colour is set on the parent only, so the dot can be seen just when the lookup
        // reaches it. Being declared first, the parent also outlives its child.
        juce::Component parent;
        parent.setColour (PresetDirtyIndicator::indicatorColourId, juce::Colours::red);
        PresetDirtyIndicator indicator ("dirty");
        EXPECT_EQ (indicator.getJustification(), juce::Justification::topLeft);
        parent.addAndMakeVisible (indicator);
        indicator.setSize (c.width, c.height);
        indicator.setJustification (c.justification);
        EXPECT_EQ (paintedArea (indicator), c.dot) << c.width << "x" << c.height;
    }
}

TEST (PresetDirtyIndicator, TakesItsOwnColourBeforeTheParents)
{
    juce::Component parent;
    parent.setColour (PresetDirtyIndicator::indicatorColourId, juce::Colours::red);
    PresetDirtyIndicator indicator ("dirty");
    parent.addAndMakeVisible (indicator);
    indicator.setSize (10, 10);

    juce::Image image (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (image);
        indicator.paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::red);

    indicator.setColour (PresetDirtyIndicator::indicatorColourId, juce::Colour (0xffbcbbb5));
    // Wipes the first dot, so the pixel read next can only come from the second painting.
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        indicator.paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xffbcbbb5));
}
