#pragma once

#include "product/editor/toolbar/PresetNameIndex.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KestEditor;

/** What the burger menu and its file actions borrow from the toolbar that opens them: the editor, the manual, the
    toolbar's questions and messages, its SAVE and its name index of the first bank. The toolbar is watched: an
    action that runs after it has gone (a late menu pick, a file chooser answered after the editor closed) does
    nothing. Message thread only. */
struct BurgerMenuContext
{
    using YesNoQuestion = std::function<bool (const juce::String& title, const juce::String& message,
                                              const juce::String& yesText, const juce::String& noText)>;
    using Message =
        std::function<void (const juce::String& title, const juce::String& message, const juce::String& buttonText)>;

    /** The toolbar; the editor below lives at least as long. */
    juce::Component::SafePointer<juce::Component> owner;
    KestEditor* editor = nullptr;
    /** The manual to open; no file means no "Manual" item. */
    juce::File userManual;
    /** Modal; true for yes. */
    YesNoQuestion askYesNo;
    /** Modal, with one button. */
    Message showMessage;
    /** Overwrites the current preset, or asks for a name when there is none. */
    std::function<void()> savePreset;
    /** The first bank's non-empty presets by name, as the toolbar keeps it current. */
    std::function<const PresetNameIndex&()> presetIndex;

    bool isAlive() const { return owner != nullptr && editor != nullptr; }
};
