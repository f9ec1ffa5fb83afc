#pragma once

#include "product/editor/panel/KestEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The "Preferences" window: a document window that lives inside the editor content, never on the desktop, shows a
    panel it does not own, and hides when its close button is pressed. Its owner keeps it until the editor goes.
    Message thread only. */
class KestEditor::PreferencesWindow : public juce::DocumentWindow
{
public:
    /** Hidden, not on the desktop, drawn by the product's document-window look-and-feel, with the close button only;
        sized to hold the content and kept inside its parent by the constrainer (not owned). */
    PreferencesWindow (juce::Component& content, juce::ComponentBoundsConstrainer& constrainer);
    ~PreferencesWindow() override;

    /** Hides the window; it keeps its place for the next time it is shown. */
    void closeButtonPressed() override;
    /** Two pixels on every side. */
    juce::BorderSize<int> getBorderThickness() override;
    /** The close button works whether or not the window holds the keyboard focus. */
    void activeWindowStatusChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesWindow)
};
