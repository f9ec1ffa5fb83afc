#pragma once

namespace vx
{
class PreferencesSet;

/** The framework's preferences (ids from 0x1000000), registered by the plug-in resources. */
struct PreferenceIds
{
    enum : int
    {
        confirmOverwritingPreset = 0x1000000,
        confirmLosingChanges = 0x1000001,
        lastDialogDirectory = 0x1000002,
        showTooltips = 0x1000003,
    };

    /** Registers the four with their keys and defaults, without saving. */
    static void addTo (PreferencesSet& set);
};
} // namespace vx
