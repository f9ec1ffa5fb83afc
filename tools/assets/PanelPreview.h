#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace kest::assets
{
/** Composite pictures of the front panel as the editor draws it: the boxes' images decoded and drawn at their
    places under a black toolbar band, every knob at a chosen frame and the lamp on, at 100 % and 200 %. */
class PanelPreview
{
public:
    /** boxes: the bytes of each box by folder. Writes "panel-100.png" and "panel-200.png". */
    static juce::Result write (const std::map<juce::String, juce::MemoryBlock>& boxes, const juce::File& folder);

    /** The composite at zoom (1 or 2). */
    static juce::Image compose (const std::map<juce::String, juce::MemoryBlock>& boxes, int zoom);
};
} // namespace kest::assets
