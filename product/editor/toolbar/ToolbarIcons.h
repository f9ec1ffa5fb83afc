#pragma once

#include <juce_graphics/juce_graphics.h>

/** The toolbar's icons: open paths in a 60 × 60 design square, stroked by the buttons' look-and-feels. */
namespace ToolbarIcons
{
/** The square every icon is drawn in. */
inline const juce::Rectangle<float> designArea { 0.0f, 0.0f, 60.0f, 60.0f };

/** 3.5 units wide, mitred joints, butt ends: 1.75 pixels in a 30-pixel button. */
juce::PathStrokeType stroke();

/** A stem from the centre up, inside a ring open at the top. */
juce::Path power();
/** Pointing left: previous preset, copy B over A. */
juce::Path leftChevron();
/** Pointing right: next preset, copy A over B. */
juce::Path rightChevron();
/** Pointing down: the presets menu. */
juce::Path downChevron();
/** Three quarters of a ring running anticlockwise from the bottom to its left end, with an arrowhead there. */
juce::Path undo();
/** The mirror of undo: clockwise from the bottom to its right end. */
juce::Path redo();
/** Three bars. */
juce::Path burger();
} // namespace ToolbarIcons
