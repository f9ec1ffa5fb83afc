/*
 * Gives a preference set its framework entries, pairing each enum id with its key in the file and
 * a default that a later load() can replace.
 */
#include "framework/core/resources/PreferenceIds.h"

#include "framework/core/resources/PreferencesSet.h"

namespace vx
{
void PreferenceIds::addTo (PreferencesSet& set)
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName();
    // Saving here could overwrite stored values with these defaults if the set's file is already
    // open.
    set.addPreference (confirmOverwritingPreset, "confirmOverwritingPreset", true, false);
    set.addPreference (confirmLosingChanges, "confirmLosingChanges", true, false);
    set.addPreference (lastDialogDirectory, "lastDialogDirectory", desktop, false);
    set.addPreference (showTooltips, "showTooltips", true, false);
}
} // namespace vx
