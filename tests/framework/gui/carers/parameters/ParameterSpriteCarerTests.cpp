/*
 * Checks how a ParameterSpriteCarer turns the step index of "lpf" into the frame a sprite shows.
 * The first test drives it by explicit refresh() calls through a table of indices, frame counts
 * and inversion. The second lets parameter changes and state restores reach the carer by
 * themselves. In both, a RunningCore holds the parameter and the outcome is read from the sprite's
 * getCurrentFrame().
 */
#include "CarerTestSupport.h"

#include "framework/gui/carers/ParameterSpriteCarer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace vx::test;

struct Frames : vx::AbstractSpriteComponent
{
    explicit Frames (int n)
        : numFrames (n)
    {
    }
    // Reads the public field each time, so a test can take frames away from a sprite that is
    // already showing one.
    int getNumFrames() const override { return numFrames; }
    int numFrames;
};

const vx::ParameterKey lpf { 0, "lpf" };
} // namespace

TEST (ParameterSpriteCarer, TheStepIndexPicksAFrameHeldInsideTheSprite)
{
    struct Case
    {
        // Inversion counts from the last frame: index 1 of five frames gives 4 - 1 = 3. Index 4 on
        // three frames ends at frame 2, or at 0 when inverted.
        int index, numFrames;
        bool invert;
        int frame;
    };
    // lpf has five steps; -1 is what no parameter of the product holds but a sprite must still survive. A sprite that
    // has lost its frames (it showed frame 1 of two) keeps showing what it showed: no frame it could show is asked.
    for (const auto& c :
         { Case { 2, 5, false, 2 }, Case { -1, 5, false, 0 }, Case { 4, 3, false, 2 }, Case { 0, 3, true, 2 },
           Case { 4, 3, true, 0 }, Case { 1, 5, true, 3 }, Case { 3, 0, false, 1 }, Case { 3, 0, true, 1 } })
    {
        RunningCore running;
        // Starts with at least two frames so that frame 1 can be set before the count drops to the
        // case's own. With 0 frames the expected 1 is this earlier frame, left alone.
        Frames sprite (std::max (c.numFrames, 2));
        sprite.setCurrentFrame (1);
        sprite.numFrames = c.numFrames;
        vx::ParameterSpriteCarer carer (running.core, lpf, sprite);
        carer.setInvert (c.invert);
        running.parameter ("lpf").setIndex (c.index);

        carer.refresh();
        EXPECT_EQ (sprite.getCurrentFrame(), c.frame)
            << c.index << " of " << c.numFrames << (c.invert ? " inverted" : "");
        running.parameter ("lpf").setIndex (0);
    }
}

TEST (ParameterSpriteCarer, FollowsChangesAndOnlyAnEnabledCarerFollowsRestores)
{
    RunningCore running;
    Frames sprite (5);
    vx::ParameterSpriteCarer carer (running.core, lpf, sprite);
    carer.refresh();
    EXPECT_EQ (sprite.getCurrentFrame(), 4);

    // No refresh() follows: the carer has to hear of the change itself.
    running.core.setParameterIndex (lpf, 1, true, nullptr);
    EXPECT_EQ (sprite.getCurrentFrame(), 1);
    running.core.pushUndoState ("LPF");

    carer.setEnabled (false);
    auto* entry = running.core.getUndoHistory().undo();
    ASSERT_NE (entry, nullptr);
    ASSERT_TRUE (running.core.restoreStateFromXml (*entry, 2).wasOk());
    EXPECT_EQ (running.parameter ("lpf").getIndex(), 4);
    EXPECT_EQ (sprite.getCurrentFrame(), 1) << "a disabled carer ignores the restore";

    carer.setEnabled (true);
    // The disabled round already put the parameter back to 4, so the sprite has to move from 1 to
    // 4 although the index does not change this time.
    ASSERT_TRUE (running.core.restoreStateFromXml (*entry, 2).wasOk());
    EXPECT_EQ (sprite.getCurrentFrame(), 4);
}
