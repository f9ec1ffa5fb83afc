#pragma once

#include "product/core/processor/KestSetup.h"
#include "product/core/processor/TPublicEffectBoolPreferenceActuator.h"

namespace vx
{
class PluginCatalog;
}

/** This product's setup: the equalizer model in its engine wrapper, the catalog's equalizer effect, and the
    oversampling switch driven by its preference. */
class Setup : public KestSetup
{
public:
    /** Takes the catalog and preferences of the process's resources. */
    Setup();

    /** Builds on the given catalog; without preferences the oversampling switch stays as the engine starts. */
    Setup (const vx::PluginCatalog& catalog, vx::PreferencesSet* preferences);
    ~Setup() override;

    vx::Parameter* getParameter (const vx::ParameterKey& key) override;
    void pushParameterToEngine (const vx::ParameterKey& key) override;

    std::unique_ptr<juce::XmlElement> createXml() override;
    juce::Result restoreFromXml (const juce::XmlElement& xml, int mode) override;

private:
    void pushAllParameters();

    std::unique_ptr<TPublicEffectBoolPreferenceActuator> oversamplingActuator;
};

/** The product's setup factory. */
vx::PluginSetup* createPluginSetup();
