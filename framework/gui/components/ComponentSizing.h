#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** The union of the children's bounds in the parent (after their transforms), over the visible children or all of
    them; children with an empty area are left out, and none gives (0, 0, 0, 0). */
juce::Rectangle<int> getChildrenUnion (const juce::Component& component, bool includeHiddenChildren);

/** Sizes the component to reach the right and bottom edges of its children, keeping its position. A mirrored margin
    repeats the children's left or top margin on the far side. */
void setSizeToFitChildren (juce::Component& component, bool includeHiddenChildren, bool mirrorLeftMargin,
                           bool mirrorTopMargin);
} // namespace vx
