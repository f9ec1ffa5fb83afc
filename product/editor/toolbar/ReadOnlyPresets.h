#pragma once

#include "framework/presets/database/PresetManager.h"

/** The title and text that refuse an edit of presets held in a database open for reading only, naming the reason and
    the file, so that the refusal comes before the question rather than as a failure after it. */
constexpr const char* readOnlyPresetsTitle = "Presets are read-only";

/** Empty when the presets can be edited, or when the database is closed (the edits then report that themselves). */
juce::String readOnlyPresetsMessage (const vx::PresetManager* presets);
