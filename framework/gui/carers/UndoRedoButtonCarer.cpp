#include "framework/gui/carers/UndoRedoButtonCarer.h"

namespace vx
{
UndoRedoButtonCarer::UndoRedoButtonCarer (PluginCore& c, juce::Button& b, int k)
    : PluginWidgetCarer (c)
    , button (b)
    , kind (k)
{
    button.addListener (this);
}

UndoRedoButtonCarer::~UndoRedoButtonCarer()
{
    button.removeListener (this);
}

void UndoRedoButtonCarer::undoHistoryChanged (PluginCore&)
{
    refresh();
}

void UndoRedoButtonCarer::stateRestored (PluginCore&, int)
{
    refresh();
}

void UndoRedoButtonCarer::refreshContent()
{
    const auto& history = core.getUndoHistory();
    button.setEnabled (kind == undo ? history.canUndo() : history.canRedo());
}

void UndoRedoButtonCarer::buttonClicked (juce::Button*)
{
    // The index moves first, so the restore's notifications already see the new position.
    auto& history = core.getUndoHistory();
    const auto* entry = kind == undo ? history.undo() : history.redo();
    if (entry == nullptr)
        return;

    // Restored from a copy: a listener that resets the history during the restore would free the entry.
    const juce::XmlElement state (*entry);
    // Entries are the core's own documents; a restore that still fails leaves nothing to show the user.
    juce::ignoreUnused (core.restoreStateFromXml (state, (int) PluginCore::StateMode::undoRedo));
}
} // namespace vx
