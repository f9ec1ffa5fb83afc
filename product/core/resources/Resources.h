#pragma once

#include "product/core/resources/KestResources.h"

#include <memory>

namespace juce
{
class LookAndFeel;
}

/** This product's resources: variable-size preset banks, a user database restored from the factory one, the
    resource archive, the oversampling preference and the equalizer catalog. */
class Resources : public KestResources
{
public:
    /** The product's settings; the archive key and digest come from the build. */
    static Settings createSettings();

    Resources();
    explicit Resources (const Settings& settings);

    /** Makes the application look-and-feel for a filled repository. */
    using InterfaceFactory = std::unique_ptr<juce::LookAndFeel> (*) (vx::StuffRepository&);

    /** Set by the product editor, which the core does not link; without one the repository keeps no
        "/interface". */
    static void setInterfaceFactory (InterfaceFactory factory) noexcept;
    static InterfaceFactory getInterfaceFactory() noexcept;

protected:
    bool fillStuffRepository (vx::StuffRepository& repository) override;
    /** Hands the application look-and-feel to the repository, which owns it, as "/interface". */
    void extendStuffRepository (vx::StuffRepository& repository) override;
    void addPreferences (vx::PreferencesSet& set) override;
    std::unique_ptr<vx::PluginCatalog> createCatalog() override;
};
