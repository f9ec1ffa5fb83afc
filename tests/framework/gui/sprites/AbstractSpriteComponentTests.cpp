/*
 * Checks how a sprite chooses its frame, both when it is set directly and when an animation steps
 * it. TenFrames supplies the frame count the abstract class needs and makes stepAnimation public,
 * so a test passes in the time itself instead of waiting for it. VisibleSprite attaches a
 * RepaintCounter as the component's image cache, which turns each repaint into a number that can
 * be compared.
 */
#include "framework/gui/sprites/AbstractSpriteComponent.h"

#include <gtest/gtest.h>

namespace
{
class TenFrames : public vx::AbstractSpriteComponent
{
public:
    // Valid frames run from 0 to 10, so an animation across all of them in 1000 ms moves one frame
    // every 100 ms.
    int getNumFrames() const override { return 11; }
    using vx::AbstractSpriteComponent::stepAnimation;
};

// Counts the repaints of the component it is attached to: a repaint invalidates the cached image.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++repaints;
        // Returning false ends the repaint here: JUCE passes it no further up to a parent or
        // window.
        return false;
    }
    bool invalidate (const juce::Rectangle<int>&) override { return invalidateAll(); }
    void releaseResources() override {}

    int repaints = 0;
};

struct VisibleSprite
{
    VisibleSprite()
    {
        // JUCE drops repaints of a component that is hidden or has no area, so without both calls
        // the counter would stay at 0.
        sprite.setBounds (0, 0, 10, 10);
        sprite.setVisible (true);
        sprite.setCachedComponentImage (counter);
        // Attaching a cache repaints the component by itself, so the count is cleared last.
        counter->repaints = 0;
    }

    TenFrames sprite;
    RepaintCounter* counter = new RepaintCounter(); // owned by the sprite
};
} // namespace

TEST (AbstractSpriteComponent, ShowsOnlyFramesItHasAndRepaintsOnlyOnChange)
{
    VisibleSprite s;
    EXPECT_EQ (s.sprite.getCurrentFrame(), 0);

    s.sprite.setCurrentFrame (4);
    EXPECT_EQ (s.sprite.getCurrentFrame(), 4);
    EXPECT_EQ (s.counter->repaints, 1);

    // 4 is the frame already shown; -1 and 11 lie just outside 0 to 10.
    for (const int ignored : { 4, -1, 11, 1000 })
    {
        s.sprite.setCurrentFrame (ignored);
        EXPECT_EQ (s.sprite.getCurrentFrame(), 4) << ignored;
    }

    EXPECT_EQ (s.counter->repaints, 1);

    s.sprite.setCurrentFrame (10);
    EXPECT_EQ (s.sprite.getCurrentFrame(), 10);
    EXPECT_EQ (s.counter->repaints, 2);
}

TEST (AbstractSpriteComponent, AnimationStepsTruncateAndLandOnTheEndFrame)
{
    TenFrames sprite;
    const int start = 5000;
    sprite.startAnimation (0, start, 10, start + 1000);
    EXPECT_TRUE (sprite.isAnimating());

    const struct
    {
        // At 250 ms the quotient is 10 × 250 / 1000 = 2.5, shown as 2; at 999 ms it is 9.99, shown
        // as 9 with the animation still running.
        int elapsed, frame;
    } steps[] = { { 0, 0 }, { 99, 0 }, { 100, 1 }, { 250, 2 }, { 999, 9 } };

    for (const auto& step : steps)
    {
        sprite.stepAnimation (start + step.elapsed);
        EXPECT_EQ (sprite.getCurrentFrame(), step.frame) << step.elapsed;
        EXPECT_TRUE (sprite.isAnimating());
    }

    sprite.stepAnimation (start + 1000);
    EXPECT_EQ (sprite.getCurrentFrame(), 10);
    EXPECT_FALSE (sprite.isAnimating());

    // Downwards the quotient truncates toward zero as well: 10 - 10 × 250 / 1000 = 7.5 → 8.
    sprite.startAnimation (10, start, 0, start + 1000);
    sprite.stepAnimation (start + 250);
    EXPECT_EQ (sprite.getCurrentFrame(), 8);
    // A step one second late lands on the end frame; the plain formula would give 10 - 20 = -10.
    sprite.stepAnimation (start + 2000);
    EXPECT_EQ (sprite.getCurrentFrame(), 0);
    EXPECT_FALSE (sprite.isAnimating());
}
