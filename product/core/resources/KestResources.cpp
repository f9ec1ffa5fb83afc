#include "product/core/resources/KestResources.h"

#include "framework/core/resources/PreferencesSet.h"
#include "product/core/resources/KestPreferenceIds.h"

KestResources::KestResources (const Settings& s)
    : vx::PluginResources (s)
    , threadLauncher (std::make_unique<vx::LambdaThreadLauncher>())
{
}

KestResources::~KestResources()
{
    // Stops a thread still running before anything it may use goes away.
    threadLauncher.reset();
}

void KestResources::addPreferences (vx::PreferencesSet& set)
{
    KestPreferenceIds::addFamilyPreferencesTo (set);
}
