#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product's palette: flat greys, one orange accent and light grey text. */
namespace KestColours
{
/** Window, menu and alert backgrounds, the toolbar. */
inline const juce::Colour background { 0xff000000 };
/** Button and box fill, window border, title bar, text-editor fill. */
inline const juce::Colour buttonFill { 0xff282828 };
/** Text, icons, ticks. */
inline const juce::Colour text { 0xffbcbbb5 };
/** Pressed or toggled-on buttons, highlighted menu items, selections. */
inline const juce::Colour accent { 0xffeb6046 };
/** Text and icons on the accent. */
inline const juce::Colour textOn { 0xff282828 };
/** Fill of disabled buttons and combo boxes, the inactive title bar. */
inline const juce::Colour disabledFill { 0xff161616 };
/** Text and icons of disabled buttons and combo boxes. */
inline const juce::Colour disabledText { 0xff40403e };
} // namespace KestColours
