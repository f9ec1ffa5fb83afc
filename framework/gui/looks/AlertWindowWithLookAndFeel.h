#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** The toolkit's standard alert window, with its buttons and key shortcuts, drawn by lookAndFeel (which must outlive
    it). Callers own the window. */
juce::AlertWindow* createAlertWindowWithLookAndFeel (juce::LookAndFeel_V2& lookAndFeel, const juce::String& title,
                                                     const juce::String& message, const juce::String& button1,
                                                     const juce::String& button2, const juce::String& button3,
                                                     juce::MessageBoxIconType iconType, int numButtons,
                                                     juce::Component* associatedComponent);
} // namespace vx
