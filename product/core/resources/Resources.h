#pragma once

#include "product/core/resources/KestResources.h"

/** This product's resources: variable-size preset banks, a user database restored from the factory one, the
    resource archive, the oversampling preference and the equalizer catalog. */
class Resources : public KestResources
{
public:
    /** The product's settings; the archive key and digest come from the build. */
    static Settings createSettings();

    Resources();
    explicit Resources (const Settings& settings);

protected:
    bool fillStuffRepository (vx::StuffRepository& repository) override;
    void addPreferences (vx::PreferencesSet& set) override;
    std::unique_ptr<vx::PluginCatalog> createCatalog() override;
};
