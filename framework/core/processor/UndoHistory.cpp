/*
 * Keeps a linear history in two parallel arrays that are cut and extended together, so one index
 * serves both. The returned states stay owned by the history.
 */
#include "framework/core/processor/UndoHistory.h"

namespace vx
{
void UndoHistory::push (std::unique_ptr<juce::XmlElement> state, const juce::String& name)
{
    ++index;
    // With three entries and index 0, a push moves index to 1, removes entries 1 and 2, then
    // appends there.
    if (index < states.size())
    {
        states.removeRange (index, states.size() - index);
        names.removeRange (index, names.size() - index);
    }
    states.add (state.release());
    names.add (name);
}

void UndoHistory::clear()
{
    states.clear();
    names.clear();
    index = -1;
}

const juce::XmlElement* UndoHistory::undo()
{
    if (! canUndo())
        return nullptr;
    return states[--index];
}

const juce::XmlElement* UndoHistory::redo()
{
    if (! canRedo())
        return nullptr;
    return states[++index];
}
} // namespace vx
