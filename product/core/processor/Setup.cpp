/*
 * Assembles the product's engine and effect, keeps the engine's parameters in step with the
 * effect's, and saves and restores the whole setup. The effect holds the parameter values; they
 * reach the engine through pushParameterToEngine, one by one or all together after construction
 * and after a restore. The saved element is the base class's, with its notes, extended by a
 * version, the tempo and the effect. Restoring runs in the order notes, tag, version, tempo,
 * effect, and stops at the first refusal.
 */
#include "product/core/processor/Setup.h"

#include "dsp/engine/TPublicEffect.h"
#include "dsp/model/Brenmor.h"
#include "framework/core/resources/PluginResources.h"
#include "framework/core/state/StateDocument.h"
#include "product/core/resources/Catalog.h"
#include "product/core/resources/KestPreferenceIds.h"

namespace
{
constexpr int oversamplingEngineIndex = 11;
}

namespace
{
const vx::PluginCatalog& catalogOfResources()
{
    auto* resources = vx::PluginResources::getInstance();
    jassert (resources != nullptr && resources->getCatalog() != nullptr);
    // Static because the function returns a reference, which must outlive the call.
    static const Catalog fallback;
    if (resources != nullptr && resources->getCatalog() != nullptr)
        return *resources->getCatalog();
    return fallback;
}

vx::PreferencesSet* preferencesOfResources()
{
    auto* resources = vx::PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}
} // namespace

Setup::Setup()
    : Setup (catalogOfResources(), preferencesOfResources())
{
}

Setup::Setup (const vx::PluginCatalog& catalog, vx::PreferencesSet* preferences)
{
    engine = std::make_unique<TPublicEffect> (createBrenmor());
    // Starting values, in force until prepare and setTempo bring others.
    engine->prepare (2, 2, 44100.0f);
    engine->setTempo (120.0f);
    engine->reset();

    effect = catalog.createEffect (Catalog::effectClassId);

    if (preferences != nullptr)
    {
        // The actuator keeps a reference to the engine, so the engine must exist by now and must
        // not be replaced while the actuator lives.
        oversamplingActuator = std::make_unique<TPublicEffectBoolPreferenceActuator> (
            *preferences, KestPreferenceIds::oversamplingEnable, *engine, oversamplingEngineIndex);
        oversamplingActuator->refresh();
    }

    // During construction the virtual call inside resolves to this class's pushParameterToEngine,
    // not to an override in a class derived from it.
    pushAllParameters();
}

Setup::~Setup()
{
    // Must go before the engine it refers to, which the base class's destructor frees afterwards.
    oversamplingActuator.reset();
}

vx::Parameter* Setup::getParameter (const vx::ParameterKey& key)
{
    return effect != nullptr ? effect->getParameter (key.name) : nullptr;
}

// The two meter modes stay in the effect and are never sent to the engine. pushAllParameters comes
// through here too, so the exception holds for both routes.
void Setup::pushParameterToEngine (const vx::ParameterKey& key)
{
    if (key.name == "meter_mode" || key.name == "side_meter_mode")
        return;
    KestSetup::pushParameterToEngine (key);
}

void Setup::pushAllParameters()
{
    if (effect == nullptr)
        return;
    for (int i = 0; i < effect->getNumParameters(); ++i)
        pushParameterToEngine ({ 0, effect->getParameter (i)->getName() });
}

std::unique_ptr<juce::XmlElement> Setup::createXml()
{
    auto xml = KestSetup::createXml();
    xml->setAttribute ("version", 1);
    xml->setAttribute ("setup_bpm", static_cast<double> (bpm));
    // The new parent element takes ownership of the released child.
    if (effect != nullptr)
        xml->addChildElement (effect->createXml().release());
    return xml;
}

juce::Result Setup::restoreFromXml (const juce::XmlElement& xml, int mode)
{
    // The notes are replaced even when a later step refuses the document, unless they are beyond their caps.
    if (auto notes = KestSetup::restoreFromXml (xml, mode); notes.failed())
        return notes;

    if (! xml.hasTagName ("setup"))
        return juce::Result::fail ("Wrong tag: \"setup\" expected, got \"" + xml.getTagName() + "\" instead");

    // A missing version reads as 0 and is refused as too old; only 1, the number createXml writes,
    // passes.
    const int version = xml.getIntAttribute ("version", 0);
    if (version < 1)
        return juce::Result::fail ("The preset has been created with a version too old to be loaded");
    if (version > 1)
        return juce::Result::fail ("The preset has been created with a newer version and cannot be loaded");

    // Set before the effect element is looked at, so a document refused below still changes the
    // tempo; without the attribute it becomes 120.
    setBpm (static_cast<float> (xml.getDoubleAttribute ("setup_bpm", 120.0)));

    auto* effectElement = xml.getChildByName ("effect");
    if (effectElement == nullptr || effect == nullptr)
        return juce::Result::fail ("The preset seems to be malformed");

    if (effectElement->getStringAttribute ("id") != effect->getClassId())
        return juce::Result::fail ("This is not a preset for " + effect->getProductCode());

    // Only the preset mode asks the effect to skip its excluded parameters; any other mode passes
    // no flag.
    const int flags = mode == static_cast<int> (vx::PluginStateMode::preset) ? vx::Effect::skipExcludedParameters : 0;
    auto result = effect->restoreFromXml (*effectElement, flags);

    // Parameters restored before a failing one keep their new values, so the engine must hear them too.
    pushAllParameters();
    return result;
}

// The caller owns the result. The catalog and preferences come from the process's resources, so
// those should be set up first.
vx::PluginSetup* createPluginSetup()
{
    return new Setup();
}
