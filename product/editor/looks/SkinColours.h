#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the application look-and-feel's dark skin. */
namespace SkinColours
{
/** Light grey text. */
inline const juce::Colour text { 0xffdddddd };
/** The orange of highlights, focus and tooltip titles. */
inline const juce::Colour highlight { 0xffff8800 };
} // namespace SkinColours
