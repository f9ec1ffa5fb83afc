/*
 * Checks that SpriteComponent paints its current frame from a box, fades when disabled and accepts
 * clicks by the box's mask. lampBox() builds a box of two plainly coloured frames, with or without
 * a mask, and paintSprite() calls paint() directly on a transparent image, so no window is needed.
 * The component refers to the box, which therefore has to outlive it.
 */
#include "BoxFixture.h"
#include "framework/gui/sprites/SpriteColourIds.h"
#include "framework/gui/sprites/SpriteComponent.h"

#include <gtest/gtest.h>

namespace
{
using vx::box::Box;
using vx::box::SpriteComponent;

juce::Image paintSprite (SpriteComponent& sprite)
{
    // At 200 % every device pixel of the frame lands on one pixel of the image.
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    sprite.paint (g);
    return image;
}

/** A lamp: frames off (red) and on (green), and a mask of 4 × 2 logical pixels opaque in its left half only. */
juce::File lampBox (const juce::File& file, bool withMask)
{
    vx::test::BoxFixture fixture;
    fixture.add ("0@2x.png", vx::test::pngOf (4, 4, juce::Colours::red))
        .add ("1@2x.png", vx::test::pngOf (4, 4, juce::Colours::green));

    if (withMask)
    {
        juce::Image mask (juce::Image::ARGB, 8, 4, true);
        // The left 4 of 8 pixel columns are opaque, which at scale 2 are the logical columns 0 and
        // 1.
        mask.clear ({ 0, 0, 4, 4 }, juce::Colours::black);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (mask, png);
        fixture.add ("_hit_test@2x.png", png.getMemoryBlock());
    }

    return fixture.writeTo (file);
}

class SpriteComponentTest : public ::testing::Test
{
protected:
    juce::TemporaryFile folder;
};
} // namespace

TEST_F (SpriteComponentTest, PaintsItsCurrentFrameAndDimsWhenDisabled)
{
    Box box (lampBox (folder.getFile().getChildFile ("lamp.box"), false));
    SpriteComponent sprite (box, SpriteComponent::Options {});
    // This box has no mask to take a size from, so the test sets one.
    sprite.setBounds (0, 0, 2, 2);
    EXPECT_EQ (sprite.getNumFrames(), 2);

    EXPECT_EQ (paintSprite (sprite).getPixelAt (1, 1), juce::Colours::red);
    sprite.setCurrentFrame (1);
    EXPECT_EQ (paintSprite (sprite).getPixelAt (1, 1), juce::Colours::green);
    // Device pixel (4, 4) is logical (2, 2), just outside the sprite, and must stay untouched.
    EXPECT_EQ (paintSprite (sprite).getPixelAt (4, 4).getAlpha(), 0);

    sprite.setEnabled (false);
    EXPECT_NEAR (paintSprite (sprite).getPixelAt (1, 1).getAlpha(), 128, 1);
    // The alpha of this colour, 200, takes the place of the default 128; its black does not matter
    // to the check.
    sprite.setColour (vx::box::disabledOpacityColourId, juce::Colours::black.withAlpha ((juce::uint8) 200));
    EXPECT_NEAR (paintSprite (sprite).getPixelAt (1, 1).getAlpha(), 200, 1);
}

TEST_F (SpriteComponentTest, TakesTheMaskSizeAndOnlyItsOpaqueClicks)
{
    Box masked (lampBox (folder.getFile().getChildFile ("masked.box"), true));
    SpriteComponent sprite (masked, Box::PreloadFrames::afterFirstUse);
    // No bounds were set: the mask of 8 × 4 pixels at scale 2 gives the component its 4 × 2.
    EXPECT_EQ (sprite.getBounds(), juce::Rectangle<int> (0, 0, 4, 2));
    EXPECT_TRUE (sprite.hitTest (0, 0));
    EXPECT_TRUE (sprite.hitTest (1, 1));
    // Columns 2 and 3 lie inside the bounds but on the transparent half, so clicks there are
    // refused.
    EXPECT_FALSE (sprite.hitTest (2, 0));
    EXPECT_FALSE (sprite.hitTest (3, 1));

    Box plain (lampBox (folder.getFile().getChildFile ("plain.box"), false));
    SpriteComponent unmasked (plain, SpriteComponent::Options {});
    unmasked.setBounds (0, 0, 4, 2);
    // Without a mask the sprite takes clicks over its whole area, including where the other one
    // refuses them.
    EXPECT_TRUE (unmasked.hitTest (0, 0));
    EXPECT_TRUE (unmasked.hitTest (3, 1));
}

TEST_F (SpriteComponentTest, AnEmptyBoxDrawsNothing)
{
    Box box { juce::File() };
    SpriteComponent sprite (box, Box::PreloadFrames::immediately);
    sprite.setBounds (0, 0, 4, 4);
    // With no frames even index 1 is out of range; neither this call nor painting may fail on it.
    sprite.setCurrentFrame (1);

    const auto image = paintSprite (sprite);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0u);
}
