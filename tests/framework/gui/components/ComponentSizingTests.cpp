/*
 * Checks two helpers for sizing a parent by its children: one returns the union of the children's
 * bounds, the other resizes the parent to enclose them. Children without an area are left out,
 * hidden ones count only on request, and the parent's position stays as it was.
 */
#include "framework/gui/components/ComponentSizing.h"

#include <gtest/gtest.h>

TEST (ComponentSizing, FitsTheChildrenWithOrWithoutMirroredMargins)
{
    struct Case
    {
        bool includeHidden, mirrorLeft, mirrorTop;
        int width, height;
    };
    // One visible child at (10, 20, 100, 50), a hidden one reaching (200, 300), an empty one further out.
    for (const auto& c : { Case { false, false, false, 110, 70 }, Case { false, true, true, 120, 90 },
                           Case { false, true, false, 120, 70 }, Case { true, false, false, 200, 300 },
                           Case { true, true, true, 210, 320 } })
    {
        juce::Component parent, visible, hidden, empty;
        parent.setBounds (5, 6, 1, 1);
        parent.addAndMakeVisible (visible);
        parent.addChildComponent (hidden);
        parent.addAndMakeVisible (empty);
        visible.setBounds (10, 20, 100, 50);
        hidden.setBounds (150, 250, 50, 50);
        empty.setBounds (400, 400, 0, 30);

        // The size runs from the parent's origin to the far edge: 10 + 100 = 110 and 20 + 50 = 70.
        // Mirroring adds the left or top margin once more, giving 120 and 90. With the hidden
        // child, 200 and 300 become 210 and 320.
        vx::setSizeToFitChildren (parent, c.includeHidden, c.mirrorLeft, c.mirrorTop);
        EXPECT_EQ (parent.getBounds(), juce::Rectangle<int> (5, 6, c.width, c.height))
            << c.includeHidden << c.mirrorLeft << c.mirrorTop;
    }
}

TEST (ComponentSizing, UnionUsesTransformedBoundsAndIgnoresEmptyChildren)
{
    juce::Component parent, moved, flat;
    EXPECT_EQ (vx::getChildrenUnion (parent, true), juce::Rectangle<int>()) << "no child";

    parent.addAndMakeVisible (flat);
    flat.setBounds (-50, -50, 10, 0);
    EXPECT_EQ (vx::getChildrenUnion (parent, true), juce::Rectangle<int>()) << "no child with an area";

    parent.addAndMakeVisible (moved);
    moved.setBounds (0, 0, 20, 10);
    moved.setTransform (juce::AffineTransform::translation (-5.0f, 30.0f));
    EXPECT_EQ (vx::getChildrenUnion (parent, false), juce::Rectangle<int> (-5, 30, 20, 10));

    // A negative left margin is never mirrored.
    vx::setSizeToFitChildren (parent, false, true, true);
    // The right edge is -5 + 20 = 15 and gains nothing. The bottom edge is 30 + 10 = 40, and the
    // mirrored top margin of 30 makes it 70.
    EXPECT_EQ (parent.getWidth(), 15);
    EXPECT_EQ (parent.getHeight(), 70);
}
