#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
class StuffRepository;
}

/** Draws the icon that a button names in its properties: the repository drawable "drawableIcon" (or
    "drawableIconOn" while toggled on), placed by "xIcon", "yIcon", "wIcon" and "hIcon" where they are set.

    Message thread only.
*/
class IconInProperties
{
public:
    explicit IconInProperties (const vx::StuffRepository* repository);

    /** Draws the button's icon within area: centred at the drawable's own size unless the properties say otherwise;
        a negative size is taken from the area's, a negative position counts from its right or bottom edge. */
    void drawIcon (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> area) const;

protected:
    const vx::StuffRepository* repository;
};
