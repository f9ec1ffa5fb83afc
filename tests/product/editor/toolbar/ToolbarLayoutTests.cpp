/*
 * Compares the rectangles that ToolbarLayout::compute returns with places worked out by hand. A
 * table drives the 680 by 40 case, where one row serves two layouts, with the preset list and in
 * bank mode. The other cases compute their own layouts to cover undo and redo on the right, a
 * taller bar and a very narrow presets button.
 */
#include "product/editor/toolbar/ToolbarLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// The pointer to member lets one row read the same rectangle out of both computed layouts.
struct Place
{
    const char* child;
    Rect ToolbarLayout::*member;
    Rect presetList, bankMode;
};

// 680 × 40 with the product's presets button of 260: margin 5, squares of 30.
const Place places680x40[] = {
    { "burger menu", &ToolbarLayout::burger, { 645, 5, 30, 30 }, { 645, 5, 30, 30 } },
    { "powerSwitch", &ToolbarLayout::power, { 5, 5, 30, 30 }, { 5, 5, 30, 30 } },
    { "loadPreviousPresetButton", &ToolbarLayout::previous, { 40, 5, 30, 30 }, { 40, 5, 30, 30 } },
    { "loadNextPresetButton", &ToolbarLayout::next, { 71, 5, 30, 30 }, { 71, 5, 30, 30 } },
    { "openMenuButton", &ToolbarLayout::presets, { 102, 5, 260, 30 }, { 102, 5, 260, 30 } },
    { "saveButton", &ToolbarLayout::save, { 363, 5, 75, 15 }, { 363, 5, 75, 30 } },
    { "saveAsButton", &ToolbarLayout::saveAs, { 363, 20, 75, 15 }, {} },
    { "presetDirtyIndicator", &ToolbarLayout::dirtyIndicator, { 107, 5, 10, 30 }, { 107, 5, 10, 30 } },
    { "presetName", &ToolbarLayout::presetName, { 122, 5, 210, 30 }, { 122, 5, 210, 30 } },
    { "aButton", &ToolbarLayout::a, { 443, 5, 30, 30 }, { 443, 5, 30, 30 } },
    { "abCopyButton", &ToolbarLayout::abCopy, { 474, 5, 30, 30 }, { 474, 5, 30, 30 } },
    { "baCopyButton", &ToolbarLayout::baCopy, { 474, 5, 30, 30 }, { 474, 5, 30, 30 } },
    { "bButton", &ToolbarLayout::b, { 505, 5, 30, 30 }, { 505, 5, 30, 30 } },
    { "undoButton", &ToolbarLayout::undo, { 540, 5, 30, 30 }, { 540, 5, 30, 30 } },
    { "redoButton", &ToolbarLayout::redo, { 571, 5, 30, 30 }, { 571, 5, 30, 30 } },
};
} // namespace

TEST (ToolbarLayout, EveryChildHasItsPlaceAt680By40InBothModes)
{
    // The braces hold the presets button's width, whether the preset list is shown, and whether
    // undo and redo go to the right end.
    const auto presetList = ToolbarLayout::compute (680, 40, { 260, true, false });
    const auto bankMode = ToolbarLayout::compute (680, 40, { 260, false, false });
    for (const auto& place : places680x40)
    {
        // The modes differ only at SAVE and SAVE AS: the list mode stacks two halves of 15, at 5
        // and 20, while bank mode gives SAVE all 30 and leaves SAVE AS empty.
        EXPECT_EQ (presetList.*place.member, place.presetList) << place.child;
        EXPECT_EQ (bankMode.*place.member, place.bankMode) << place.child << " in bank mode";
    }
}

TEST (ToolbarLayout, UndoAndRedoOnTheRightEndOneMarginLeftOfTheBurger)
{
    const auto l = ToolbarLayout::compute (680, 40, { 260, true, true });
    // The burger starts at 680 - 5 - 30 = 645, so redo ends at 640 and starts at 610; undo sits
    // one unit further left, at 610 - 1 - 30 = 579.
    EXPECT_EQ (l.redo, Rect (610, 5, 30, 30));
    EXPECT_EQ (l.redo.getRight(), l.burger.getX() - 5);
    EXPECT_EQ (l.undo, Rect (579, 5, 30, 30));
    EXPECT_EQ (l.b, Rect (505, 5, 30, 30));
}

TEST (ToolbarLayout, OtherHeightsScaleTheMarginAndNeverGiveNegativeSizes)
{
    // 60 high: margin 7, squares of 46, SAVE and SAVE AS 23 each, the dot a third of a square.
    const auto tall = ToolbarLayout::compute (900, 60, { 320, true, false });
    EXPECT_EQ (tall.power, Rect (7, 7, 46, 46));
    EXPECT_EQ (tall.save, Rect (tall.presets.getRight() + 1, 7, 75, 23));
    EXPECT_EQ (tall.saveAs, Rect (tall.presets.getRight() + 1, 30, 75, 23));
    // A third of 46 is cut to the whole number 15.
    EXPECT_EQ (tall.dirtyIndicator.getWidth(), 15);

    // A presets button narrower than the dot, its margins and the chevron square leaves the name no width.
    const auto narrow = ToolbarLayout::compute (680, 40, { 20, true, false });
    // The dot ends at 117 and the name starts at 122, but the chevron square would begin at 122 -
    // 30 = 92; the width of -30 has to come out as 0.
    EXPECT_EQ (narrow.presetName.getWidth(), 0);
    EXPECT_EQ (narrow.presetName.getX(), narrow.dirtyIndicator.getRight() + 5);
}
