#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** The framework's modal dialog window: a desktop window with the native title bar and the shared light theme that
    owns its content, centres itself over a parent component, runs modally and deletes itself when dismissed.
    Message thread only. */
class PluginDialog : public juce::DocumentWindow
{
public:
    /** A window on the desktop with that title and the title-bar buttons of buttonFlags (the toolkit's flags:
        1 minimise, 2 maximise, 4 close). */
    PluginDialog (const juce::String& title, int buttonFlags);
    ~PluginDialog() override;

    /** Shows content (which the dialog then owns) in a new modal dialog centred on parentForCentre, at that
        parent's scale, or over the active window at the desktop's scale when there is none. The callback (may be
        null) gets the result when the dialog is dismissed; the dialog and its content are deleted then. */
    static void showDialog (const juce::String& title, int buttonFlags, juce::Component* content, int modalId,
                            juce::Component* parentForCentre, juce::ModalComponentManager::Callback* callback);

    /** The parent's scale, so the dialog appears at the zoom of what it belongs to. */
    float getDesktopScaleFactor() const override { return scale; }

    /** Brings the dialog to the front; a click on a window it does not overlap, more than 999 ms after it was
        shown, also moves it to the centre of that window, so it cannot stay lost behind or beside another. */
    void inputAttemptWhenModal() override;

    /** No border on any side. */
    juce::BorderSize<int> getBorderThickness() override { return {}; }

    /** Dismisses the dialog with result 0. */
    void closeButtonPressed() override;

    /** When the dialog entered its modal state, in milliseconds since the epoch; 0 before. */
    juce::int64 getShownTime() const noexcept { return shownTime; }

private:
    juce::int64 shownTime = 0;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginDialog)
};
} // namespace vx
