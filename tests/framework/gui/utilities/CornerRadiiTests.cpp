/*
 * Checks the rounded-rectangle helpers from two sides: the geometry of the path they build, probed
 * with point tests, and the pixels and graphics state left after a fill. Expected values follow
 * from the radii, so a change in corner order or in the cap shows up as a wrong point.
 */
#include "framework/gui/utilities/CornerRadii.h"

#include <gtest/gtest.h>

using strata::CornerRadii;

TEST (CornerRadii, EachCornerHasItsOwnRadiusCappedToFit)
{
    {
        juce::Path path;
        strata::addRoundedRectangle (path, { 0.0f, 0.0f, 10.0f, 4.0f }, { 5.0f, 5.0f, 5.0f, 5.0f });
        EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 4.0f)) << "radius 5 capped to 2";
        EXPECT_FALSE (path.contains (0.5f, 0.5f));
        EXPECT_TRUE (path.contains (0.5f, 2.0f)) << "the cap meets the side at half height";
        EXPECT_TRUE (path.contains (5.0f, 0.2f)) << "the straight top between the corners";
        EXPECT_FALSE (path.contains (9.5f, 3.5f));
    }

    // Top-left, top-right, bottom-left, bottom-right: only the bottom-left one is rounded.
    juce::Path path;
    // The arc's centre is (20, 50). Point (12, 57) is 8 and 7 away, 113 squared against 100, so it
    // is outside; (13, 53) gives 49 + 9 = 58 and is inside.
    strata::addRoundedRectangle (path, { 10.0f, 20.0f, 40.0f, 40.0f }, { 0.0f, 0.0f, 10.0f, 0.0f });
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {
        { 10.5f, 20.5f, true },  { 49.5f, 20.5f, true },  { 49.5f, 59.5f, true },
        { 10.5f, 59.5f, false }, { 12.0f, 57.0f, false }, { 13.0f, 53.0f, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (path.contains (c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST (CornerRadii, FillingLeavesTheGraphicsStateAsItWas)
{
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::blue);
        strata::fillRoundedRectangle (g, juce::Colours::red, { 0.0f, 0.0f, 20.0f, 10.0f }, { 5.0f, 5.0f, 5.0f, 5.0f });
        // No colour is set again here, so this lower half shows which colour the fill left behind.
        g.fillRect (0, 10, 20, 10);
    }
    EXPECT_EQ (image.getPixelAt (10, 5), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "a rounded corner";
    EXPECT_EQ (image.getPixelAt (10, 15), juce::Colours::blue) << "the caller's colour is back";
}
