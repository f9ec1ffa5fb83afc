#pragma once

#include "product/editor/toolbar/PresetNameIndex.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu of the toolbar's presets button: rename and delete of the current preset, the Initial Preset actions and
    one item per preset of the name index, the current one ticked. */
struct PresetsMenu
{
    /** Item ids; the presets of the index follow from firstPreset on, as firstPreset + slot. */
    enum ItemId
    {
        rename = 1,
        deletePreset = 2,
        saveAsInitialPreset = 3,
        restoreInitialPreset = 4,
        loadInitialPreset = 5,
        firstPreset = 6
    };

    /** What the menu shows, read when it opens. */
    struct State
    {
        const PresetNameIndex& index;
        /** The index's slot of the current preset, -1 for none. */
        int currentSlot = -1;
        bool defaultStateFileExists = false;
        bool initialStateFileExists = false;
        /** The restore item is offered only while Alt is held as the menu opens. */
        bool altHeld = false;
    };

    /** The items in their order, drawn by the product's popup-menu look. */
    static juce::PopupMenu create (const State& state);
};
