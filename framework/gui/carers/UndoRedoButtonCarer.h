#pragma once

#include "framework/gui/carers/PluginWidgetCarer.h"

namespace vx
{
/** Binds a button to one direction of the core's undo history: the button is enabled while there is a step to
    take, and a click takes it and restores that entry's state. Message thread only. */
class UndoRedoButtonCarer : public PluginWidgetCarer, public juce::Button::Listener
{
public:
    enum Kind
    {
        undo = 0,
        redo = 1
    };

    UndoRedoButtonCarer (PluginCore& core, juce::Button& button, int kind);
    ~UndoRedoButtonCarer() override;

    void undoHistoryChanged (PluginCore& core) override;
    void stateRestored (PluginCore& core, int mode) override;
    void refreshContent() override;
    void buttonClicked (juce::Button*) override;

private:
    juce::Button& button;
    const int kind;

    JUCE_DECLARE_NON_COPYABLE (UndoRedoButtonCarer)
};
} // namespace vx
