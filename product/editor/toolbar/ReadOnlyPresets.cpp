/*
 * Words the refusal shown when the preset database is open but not writable, and returns an empty
 * string in every other case.
 */
#include "product/editor/toolbar/ReadOnlyPresets.h"

#include "framework/core/utilities/TextUtilities.h"

juce::String readOnlyPresetsMessage (const vx::PresetManager* presets)
{
    if (presets == nullptr || ! presets->isOpen() || presets->isWritable())
        return {};
    // A general reason stands in when the database gives none.
    const auto reason = presets->getReadOnlyReason().isNotEmpty() ? presets->getReadOnlyReason()
                                                                  : juce::String ("it was opened for reading");
    return "The database of presets " + vx::inQuotes (presets->getDatabaseFile()) + " is open for reading only:\n" +
           reason + "\n\nNo preset can be saved, renamed, deleted or imported in this session.";
}
