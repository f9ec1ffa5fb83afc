/*
 * Checks the measurements and the pixels of a scroll bar style made of a plain track and an inset
 * thumb. The first test reads sizes derived from a bar's thickness and the adjustable insets. The
 * second draws a bar into an image for several mouse and enabled states and samples single pixels
 * in and around the thumb.
 */
#include "framework/gui/looks/FlatScrollBarLookAndFeel.h"

#include <gtest/gtest.h>

using strata::FlatScrollBarLookAndFeel;

namespace
{
const juce::Colour track (0xff202020), thumb (0xff0000ff);

// Fixes the thumb at start 20 and length 30, so along the bar it covers 20 up to but not including
// 50. The mouse flags are passed in directly, which spares the tests any real pointer.
juce::Image drawBar (FlatScrollBarLookAndFeel& lookAndFeel, juce::ScrollBar& bar, bool over, bool down)
{
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g (image);
    lookAndFeel.drawScrollbar (g, bar, 0, 0, bar.getWidth(), bar.getHeight(), bar.isVertical(), 20, 30, over, down);
    return image;
}
} // namespace

TEST (FlatScrollBarLookAndFeel, ThumbSizesFollowTheInsets)
{
    FlatScrollBarLookAndFeel lookAndFeel;
    juce::ScrollBar vertical (true), horizontal (false);
    vertical.setSize (12, 200);
    horizontal.setSize (200, 12);

    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (vertical), 12);
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (horizontal), 12);
    // The order is top, left, bottom, right. The insets across the bar reduce the thumb's
    // thickness, which counts as at least 10, and those along the bar are added to the result.
    lookAndFeel.thumbInsets = juce::BorderSize<int> (3, 2, 4, 2);
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (vertical), 3 + 4 + 10) << "max (10, 8) plus top and bottom";
    // Across the horizontal bar 12 - 3 - 4 = 5 remains, so the floor of 10 applies and the result
    // is 14.
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (horizontal), 2 + 2 + 10);
    vertical.setSize (30, 200);
    // Here 30 - 2 - 2 = 26 exceeds the floor, giving 33.
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (vertical), 3 + 4 + 26);

    EXPECT_EQ (lookAndFeel.getScrollbarButtonSize (vertical), 30);
    EXPECT_EQ (lookAndFeel.getScrollbarButtonSize (horizontal), 12);
    lookAndFeel.scrollbarWidth = 9;
    EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), 9);
    EXPECT_FALSE (lookAndFeel.areScrollbarButtonsVisible());
    EXPECT_EQ (lookAndFeel.getScrollbarEffect(), nullptr);
}

TEST (FlatScrollBarLookAndFeel, DrawsTheTrackAndAnInsetThumbTintedByTheMouse)
{
    FlatScrollBarLookAndFeel lookAndFeel;
    lookAndFeel.thumbInsets = juce::BorderSize<int> (0, 2, 0, 2);
    lookAndFeel.setColour (FlatScrollBarLookAndFeel::thumbMouseOverColourId, juce::Colour (0x1affffff));
    lookAndFeel.setColour (FlatScrollBarLookAndFeel::thumbMouseDownColourId, juce::Colour (0x33ffffff));
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lookAndFeel);
    bar.setSize (12, 100);
    // The colour named track goes in as the background colour; no track colour is set until the
    // end of the test.
    bar.setColour (juce::ScrollBar::backgroundColourId, track);
    bar.setColour (juce::ScrollBar::thumbColourId, thumb);

    // The overlays are white at alpha 26 and 51, raising the blue thumb's red and green to about
    // 26 and 51. Pressing replaces the hover tint instead of adding to it, and a disabled bar
    // shows no thumb even under the mouse.
    const struct
    {
        bool enabled, over, down;
        juce::Colour inThumb;
    } cases[] = {
        { true, false, false, thumb },
        { true, true, false, thumb.overlaidWith (juce::Colour (0x1affffff)) },
        { true, true, true, thumb.overlaidWith (juce::Colour (0x33ffffff)) },
        { false, true, false, track },
    };
    for (const auto& c : cases)
    {
        bar.setEnabled (c.enabled);
        const auto image = drawBar (lookAndFeel, bar, c.over, c.down);
        // With insets of 2 on a bar 12 wide, the thumb spans x 2 to 9 and y 20 to 49, so this
        // point lies well inside it.
        EXPECT_EQ (image.getPixelAt (6, 35), c.inThumb) << c.enabled << c.over << c.down;
        EXPECT_EQ (image.getPixelAt (1, 35), track) << "inside the left inset";
        EXPECT_EQ (image.getPixelAt (6, 10), track) << "above the thumb";
        EXPECT_EQ (image.getPixelAt (6, 55), track) << "below the thumb";
    }

    bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::green);
    EXPECT_EQ (drawBar (lookAndFeel, bar, false, false).getPixelAt (6, 10), juce::Colours::green)
        << "a track colour takes the background's place";
    bar.setLookAndFeel (nullptr);
}
