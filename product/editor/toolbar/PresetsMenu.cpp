/*
 * Assembles the presets popup from a state snapshot, greying out actions that do not apply and
 * ticking the current preset.
 */
#include "product/editor/toolbar/PresetsMenu.h"

#include "product/core/processor/KestCore.h"
#include "product/editor/looks/KestPopupMenuLookAndFeel.h"

juce::PopupMenu PresetsMenu::create (const State& state)
{
    const juce::String reserved (KestCore::initialPresetName);
    const bool hasCurrent = state.currentSlot >= 0;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&KestPopupMenuLookAndFeel::getInstance());
    menu.addItem (rename, "Rename", hasCurrent);
    menu.addItem (deletePreset, "Delete", hasCurrent);
    if (state.defaultStateFileExists && state.altHeld)
        menu.addItem (restoreInitialPreset, "Restore " + reserved + " to default settings");
    menu.addItem (saveAsInitialPreset, "Save as " + reserved);
    menu.addSeparator();
    menu.addItem (loadInitialPreset, reserved, state.initialStateFileExists);
    menu.addSeparator();
    // Slot 0 gets id 6 and slot 3 id 9, so subtracting firstPreset gives the slot back. A
    // currentSlot of -1 matches no slot, so nothing is ticked.
    for (const auto& [name, slot] : state.index)
        menu.addItem (firstPreset + slot, name, true, slot == state.currentSlot);
    return menu;
}
