#pragma once

#include "framework/presets/database/PresetManager.h"

#include <map>

/** Orders names as the presets menu lists them: alphabetically, letter case ignored. */
struct IgnoringCase
{
    bool operator() (const juce::String& a, const juce::String& b) const { return a.compareIgnoreCase (b) < 0; }
};

/** The non-empty presets of bank 0 by name, in name order ignoring case, each with its slot index. Names that differ
    only in case share one entry: spelt as in the first such slot, pointing at the last. */
using PresetNameIndex = std::map<juce::String, int, IgnoringCase>;

/** Reads bank 0 of the database; empty when it has no bank 0 or is closed. */
PresetNameIndex buildPresetNameIndex (const vx::PresetManager& presets);

/** The slot of the entry whose name equals name ignoring case; -1 when the name is empty or not in the index. */
int lookUpPresetSlot (const PresetNameIndex& index, const juce::String& name);
