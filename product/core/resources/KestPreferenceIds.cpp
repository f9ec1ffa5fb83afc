/*
 * Registers the family's and the product's preferences in two separate calls, each entry giving
 * its id, key and default value.
 */
#include "product/core/resources/KestPreferenceIds.h"

#include "framework/core/resources/PreferencesSet.h"

void KestPreferenceIds::addFamilyPreferencesTo (vx::PreferencesSet& set)
{
    // Looked up at registration, so the default is this user's own documents folder as a full
    // path.
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    set.addPreference (showScribbles, "showScribbles", true, false);
    set.addPreference (userScalePercent, "userScalePercent", defaultUserScalePercent, false);
    set.addPreference (importExportDirectory, "importExportDirectory", documents, false);
}

void KestPreferenceIds::addProductPreferencesTo (vx::PreferencesSet& set)
{
    set.addPreference (oversamplingEnable, "oversamplingEnable", false, false);
}
