#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kest::assets
{
/** The colours of the front panel's pictures: the product look-and-feels' own. */
struct PanelPalette
{
    static inline const juce::Colour plateTop { 0xff1d1d1d };
    static inline const juce::Colour plateBottom { 0xff121212 };
    static inline const juce::Colour legend { 0xffbcbbb5 };
    static inline const juce::Colour secondary { 0xff40403e };
    static inline const juce::Colour accent { 0xffeb6046 };
};
} // namespace kest::assets
