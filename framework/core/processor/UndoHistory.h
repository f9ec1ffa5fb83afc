#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vx
{
/** The core's undo history: undoRedo-mode state documents with a name each, and the index of the entry that
    matches the current state (-1 when empty). It has no size limit.

    Message thread only.
*/
class UndoHistory
{
public:
    UndoHistory() = default;

    /** Drops every entry after the current one and appends the state as the new current entry. */
    void push (std::unique_ptr<juce::XmlElement> state, const juce::String& name);
    void clear();

    /** Steps back one entry and returns its state, or null when already at the first. */
    const juce::XmlElement* undo();
    /** Steps forward one entry and returns its state, or null when already at the last. */
    const juce::XmlElement* redo();

    bool canUndo() const noexcept { return index > 0; }
    bool canRedo() const noexcept { return states.size() > 0 && index < states.size() - 1; }

    int getIndex() const noexcept { return index; }
    int getNumStates() const noexcept { return states.size(); }
    const juce::XmlElement* getState (int i) const noexcept { return states[i]; }
    juce::String getName (int i) const { return names[i]; }
    const juce::StringArray& getNames() const noexcept { return names; }

private:
    int index = -1;
    juce::OwnedArray<juce::XmlElement> states;
    juce::StringArray names;

    JUCE_DECLARE_NON_COPYABLE (UndoHistory)
};
} // namespace vx
