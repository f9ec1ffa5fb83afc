#pragma once

namespace vx
{
class PreferencesSet;
}

/** The product's preferences: the family's (ids from 0x2000000) and this product's oversampling switch (id 1). */
struct KestPreferenceIds
{
    enum : int
    {
        oversamplingEnable = 1,
        showScribbles = 0x2000000,
        userScalePercent = 0x2000001,
        importExportDirectory = 0x2000002,
    };

    /** "userScalePercent" before the user chooses a zoom. */
    static constexpr int defaultUserScalePercent = 100;

    /** Registers the family's three preferences with their keys and defaults, without saving. */
    static void addFamilyPreferencesTo (vx::PreferencesSet& set);

    /** Registers this product's own preference (the oversampling switch), without saving. */
    static void addProductPreferencesTo (vx::PreferencesSet& set);
};
