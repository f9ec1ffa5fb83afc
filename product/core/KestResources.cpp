#include "product/core/KestResources.h"

#include "framework/core/PreferencesSet.h"
#include "product/core/KestPreferenceIds.h"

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
