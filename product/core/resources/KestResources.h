#pragma once

#include "framework/core/resources/PluginResources.h"
#include "framework/core/threads/LambdaThreadLauncher.h"

/** The product family's resources: its preferences and the thread launcher the editor runs the update check on. */
class KestResources : public vx::PluginResources
{
public:
    explicit KestResources (const Settings& settings);
    ~KestResources() override;

    vx::LambdaThreadLauncher& getThreadLauncher() noexcept { return *threadLauncher; }

protected:
    void addPreferences (vx::PreferencesSet& set) override;

private:
    std::unique_ptr<vx::LambdaThreadLauncher> threadLauncher;
};
