/*
 * Checks that KnobLaF draws a rotary slider as one frame of a box, chosen by the slider's
 * position. Each frame has its own solid colour, so a single pixel tells which one was painted.
 * paintKnob() calls the drawing method directly with a position from 0 to 1 and ignores the
 * slider's value. KnobLaF uses its box until it is destroyed, so each test declares the box first.
 */
#include "BoxFixture.h"
#include "framework/gui/sprites/KnobLaF.h"
#include "framework/gui/sprites/SpriteColourIds.h"

#include <gtest/gtest.h>

namespace
{
using vx::box::Box;
using vx::box::KnobLaF;

// Frame k is 2 × 2 logical pixels of red k.
juce::Colour colourOfFrame (int k)
{
    // The red value carries the frame number, which therefore must stay below 256; the largest box
    // here ends at 100.
    return juce::Colour ((juce::uint8) k, 0, 200);
}

juce::File knobBox (const juce::File& file, int numFrames)
{
    vx::test::BoxFixture fixture;

    // Entries go in from the highest number down, so a right result cannot come from archive
    // order.
    for (int k = numFrames; --k >= 0;)
        fixture.add (juce::String (k) + "@2x.png", vx::test::pngOf (4, 4, colourOfFrame (k)));

    return fixture.writeTo (file);
}

juce::Colour paintKnob (KnobLaF& laf, juce::Slider& slider, float position)
{
    // At 200 % every device pixel of the frame lands on one pixel of the image.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    laf.drawRotarySlider (g, 0, 0, 2, 2, position, 0.0f, 1.0f, slider);
    return image.getPixelAt (1, 1);
}

class KnobLaFTest : public ::testing::Test
{
protected:
    juce::TemporaryFile folder;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};
} // namespace

TEST_F (KnobLaFTest, PicksTheFrameOfTheSliderPosition)
{
    Box box (knobBox (folder.getFile().getChildFile ("knob.box"), 101));
    KnobLaF laf (box, KnobLaF::Options {});

    const struct
    {
        // With 101 frames the position is multiplied by 100 and rounded to the nearest: 0.004
        // gives 0.4 and frame 0, 0.006 gives 0.6 and frame 1, 0.996 gives 99.6 and frame 100.
        float position;
        int frame;
    } cases[] = { { 0.0f, 0 }, { 0.004f, 0 }, { 0.006f, 1 }, { 0.5f, 50 }, { 0.996f, 100 }, { 1.0f, 100 } };

    for (const auto& c : cases)
        EXPECT_EQ (paintKnob (laf, slider, c.position), colourOfFrame (c.frame)) << c.position;

    // With a single frame the last index is 0, so every position leads to it.
    Box single (knobBox (folder.getFile().getChildFile ("single.box"), 1));
    KnobLaF singleLaf (single, KnobLaF::Options {});

    for (const auto position : { 0.0f, 0.5f, 1.0f })
        EXPECT_EQ (paintKnob (singleLaf, slider, position), colourOfFrame (0)) << position;
}

TEST_F (KnobLaFTest, DrawsNothingOverAnEmptyBox)
{
    Box box { juce::File() };
    KnobLaF laf (box, Box::PreloadFrames::afterFirstUse, -1);

    for (const auto position : { 0.0f, 0.5f, 1.0f })
        EXPECT_EQ (paintKnob (laf, slider, position).getARGB(), 0u) << position;
}

TEST_F (KnobLaFTest, ADisabledKnobIsDrawnAtItsDisabledOpacity)
{
    Box box (knobBox (folder.getFile().getChildFile ("knob.box"), 3));
    KnobLaF laf (box, KnobLaF::Options {});
    slider.setLookAndFeel (&laf);

    // The renderer's blending rounds the alpha by one at most.
    slider.setEnabled (false);
    // Until the slider gets a colour of its own for this ID, a disabled knob is drawn about half
    // opaque.
    EXPECT_NEAR (paintKnob (laf, slider, 0.0f).getAlpha(), 128, 1);

    // The alpha of this colour is what sets the opacity: 64 replaces the default 128.
    slider.setColour (vx::box::disabledOpacityColourId, juce::Colours::black.withAlpha ((juce::uint8) 64));
    EXPECT_NEAR (paintKnob (laf, slider, 0.0f).getAlpha(), 64, 1);

    slider.setEnabled (true);
    EXPECT_EQ (paintKnob (laf, slider, 0.0f).getAlpha(), 255);
    // The slider belongs to the fixture and outlives laf, and JUCE requires a look-and-feel to be
    // detached before it is destroyed.
    slider.setLookAndFeel (nullptr);
}

TEST_F (KnobLaFTest, GoingAwayGivesBackTheImagesAsItsDelaySays)
{
    for (const int delay : { -1, 0 })
    {
        const auto file = knobBox (folder.getFile().getChildFile ("release" + juce::String (delay) + ".box"), 2);
        Box box (file);
        {
            // The inner block ends the KnobLaF while its box lives on. Painting first makes sure
            // that frame 0 is decoded.
            KnobLaF laf (box, Box::PreloadFrames::afterFirstUse, delay);
            paintKnob (laf, slider, 0.0f);
        }
        file.deleteFile();
        // With the file gone, frame 0 is valid only if it was kept: a negative delay keeps the
        // images, 0 drops them at once.
        EXPECT_EQ (box.getFrame (0).isValid(), delay < 0) << delay;
    }
}
