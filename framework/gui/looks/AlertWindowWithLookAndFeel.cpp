/*
 * Builds the toolkit's version-2 alert window, then ties it to the given look-and-feel and fits
 * its buttons.
 */
#include "framework/gui/looks/AlertWindowWithLookAndFeel.h"

#include "framework/core/ui/GuiUtilities.h"

namespace vx
{
// The base version is named explicitly because a virtual call would re-enter the calling override
// and recurse without end.
juce::AlertWindow* createAlertWindowWithLookAndFeel (juce::LookAndFeel_V2& lookAndFeel, const juce::String& title,
                                                     const juce::String& message, const juce::String& button1,
                                                     const juce::String& button2, const juce::String& button3,
                                                     juce::MessageBoxIconType iconType, int numButtons,
                                                     juce::Component* associatedComponent)
{
    // The qualified call: look-and-feels that override createAlertWindow call this from their override.
    auto* window = lookAndFeel.juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3,
                                                                        iconType, numButtons, associatedComponent);
    // Without this the window would draw with its parent's look-and-feel or the default one. The
    // pointer passes no ownership.
    window->setLookAndFeel (&lookAndFeel);
    fitAlertWindowButtons (*window);
    return window;
}
} // namespace vx
