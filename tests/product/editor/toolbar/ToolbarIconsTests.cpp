/*
 * Checks the toolbar's icon paths and their stroke by geometry alone, without drawing anything. A
 * table pairs an icon's maker function with the bounds and final pen position expected of its
 * path, and one case walks that table. A second case compares the stroke setting with a literal
 * one.
 */
#include "product/editor/toolbar/ToolbarIcons.h"

#include <gtest/gtest.h>

namespace
{
struct Icon
{
    const char* name;
    juce::Path (*make)();
    // Given as x, y, width and height, while the end is an absolute point: the left chevron's 22 +
    // 13 and 12 + 36 give right 35 and bottom 48, which is also where its path ends.
    juce::Rectangle<float> bounds;
    juce::Point<float> end;
};

// The bounds tell the arcs' directions apart: the undo and redo rings run three quarters of the way round, the power
// ring leaves its gap at the top, where the stem rises above it.
const Icon icons[] = {
    { "power", ToolbarIcons::power, { 10.0f, 5.0f, 40.0f, 45.0f }, { 20.0f, 12.679492f } },
    { "left chevron", ToolbarIcons::leftChevron, { 22.0f, 12.0f, 13.0f, 36.0f }, { 35.0f, 48.0f } },
    { "right chevron", ToolbarIcons::rightChevron, { 25.0f, 12.0f, 13.0f, 36.0f }, { 25.0f, 48.0f } },
    { "down chevron", ToolbarIcons::downChevron, { 19.0f, 20.0f, 22.0f, 20.0f }, { 41.0f, 20.0f } },
    { "undo", ToolbarIcons::undo, { 10.0f, 14.0f, 36.0f, 32.0f }, { 10.0f, 30.0f } },
    { "redo", ToolbarIcons::redo, { 14.0f, 14.0f, 36.0f, 32.0f }, { 42.0f, 30.0f } },
    { "burger", ToolbarIcons::burger, { 12.0f, 15.0f, 36.0f, 30.0f }, { 48.0f, 45.0f } },
};
} // namespace

TEST (ToolbarIcons, EachPathFillsItsPartOfTheDesignSquare)
{
    for (const auto& icon : icons)
    {
        const auto path = icon.make();
        const auto bounds = path.getBounds();
        // The four edges are compared with a tolerance because arc points are rounded floats.
        EXPECT_NEAR (bounds.getX(), icon.bounds.getX(), 0.01f) << icon.name;
        EXPECT_NEAR (bounds.getY(), icon.bounds.getY(), 0.01f) << icon.name;
        EXPECT_NEAR (bounds.getRight(), icon.bounds.getRight(), 0.01f) << icon.name;
        EXPECT_NEAR (bounds.getBottom(), icon.bounds.getBottom(), 0.01f) << icon.name;
        EXPECT_NEAR (path.getCurrentPosition().x, icon.end.x, 0.01f) << icon.name;
        EXPECT_NEAR (path.getCurrentPosition().y, icon.end.y, 0.01f) << icon.name;
        // These are the bounds of the bare path, so the stroke's width is not counted.
        EXPECT_TRUE (ToolbarIcons::designArea.contains (bounds)) << icon.name;
    }
}

TEST (ToolbarIcons, TheStrokeIsThreeAndAHalfUnitsMitredWithButtEnds)
{
    const auto stroke = ToolbarIcons::stroke();
    EXPECT_EQ (stroke, juce::PathStrokeType (3.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
