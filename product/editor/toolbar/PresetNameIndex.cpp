/*
 * Builds a map from preset names to their slots in bank 0 and looks names up in it, with -1
 * standing for no match.
 */
#include "product/editor/toolbar/PresetNameIndex.h"

PresetNameIndex buildPresetNameIndex (const vx::PresetManager& presets)
{
    PresetNameIndex index;
    const int count = presets.getNumPresets (0);
    for (int i = 0; i < count; ++i)
        if (! presets.isPresetEmpty (0, i))
            index[presets.getPresetName (0, i)] = i; // an existing key keeps its spelling and takes the later slot
    return index;
}

int lookUpPresetSlot (const PresetNameIndex& index, const juce::String& name)
{
    // Refused before the search, so an empty name never matches an entry.
    if (name.isEmpty())
        return -1;
    const auto entry = index.find (name);
    return entry != index.end() ? entry->second : -1;
}
