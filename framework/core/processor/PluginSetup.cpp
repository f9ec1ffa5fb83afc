/*
 * Carries parameter values, the bus layout and the sample rate from a setup to its engine, and
 * keeps the tempo and source names beside them. The engine is fetched through getEngine at each
 * use and may be null; layout and rate then stay stored until prepareEngine runs again. The
 * setters for tempo and source only store the value and report whether it changed, so acting on a
 * change is left to the caller.
 */
#include "framework/core/processor/PluginSetup.h"

namespace vx
{
// The flags come back untouched here; an override can return others to alter what the caller sees.
int PluginSetup::applyParameterChange (const ParameterKey& key, int changeFlags)
{
    pushParameterToEngine (key);
    return changeFlags;
}

void PluginSetup::pushParameterToEngine (const ParameterKey& key)
{
    auto* p = getParameter (key);
    auto* engine = getEngine();
    if (p == nullptr || engine == nullptr)
        return;

    switch (p->getType())
    {
        case Parameter::Type::engineContinuous:
        case Parameter::Type::engineDiscrete:
            engine->setParameter (key, p->getEngineIndex(), p->getUserValue());
            break;
        case Parameter::Type::engineBool:
            engine->setParameter (key, p->getEngineIndex(), p->getBoolValue() ? 1.0f : 0.0f);
            break;
        case Parameter::Type::plainFloat:
        case Parameter::Type::plainBool:
        case Parameter::Type::plainDiscrete:
            break;
    }
}

void PluginSetup::setBusesLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    // An equal layout leaves the engine alone, so a new sample rate by itself needs a direct call
    // to prepareEngine.
    if (layout.inputBuses == busesLayout.inputBuses && layout.outputBuses == busesLayout.outputBuses)
        return;

    busesLayout = layout;
    prepareEngine();
}

float PluginSetup::getEngineSampleRate (float rate) noexcept
{
    // Low rates are designed at what they are: the filter designs fall back safely at extreme positions.
    if (! (rate > 0.0f))
        return 44100.0f;
    // The negated test above also catches NaN, which fails every comparison. 96000 passes
    // unchanged, while 384000 is held at 192000.
    return std::min (rate, 192000.0f);
}

void PluginSetup::prepareEngine()
{
    auto* engine = getEngine();
    if (engine == nullptr)
        return;

    // A bus missing from the layout counts as 0 channels, so the array is never read past its end.
    auto channels = [] (const juce::Array<juce::AudioChannelSet>& buses, int bus)
    { return bus < buses.size() ? buses.getReference (bus).size() : 0; };

    engine->prepare (channels (busesLayout.inputBuses, 0), channels (busesLayout.outputBuses, 0),
                     getEngineSampleRate (sampleRate));
    // The side chain is the second input bus. With 2 channels requested and only a main input
    // present, the engine is given 0.
    engine->setNumSideChainChannels (std::min (requestedSideChainChannels, channels (busesLayout.inputBuses, 1)));
}

bool PluginSetup::setBpm (float newBpm)
{
    if (newBpm == bpm)
        return false;
    bpm = newBpm;
    return true;
}

bool PluginSetup::setSourcePresetName (const juce::String& name)
{
    if (name == sourcePresetName)
        return false;
    sourcePresetName = name;
    return true;
}

bool PluginSetup::setSource (const juce::String& bankName, const juce::String& presetName, const juce::String& presetId)
{
    // The comparison has to come before the assignments, which would otherwise make every call
    // look unchanged.
    const bool changed = bankName != sourceBankName || presetName != sourcePresetName || presetId != sourcePresetId;
    sourceBankName = bankName;
    sourcePresetName = presetName;
    sourcePresetId = presetId;
    return changed;
}

juce::String PluginSetup::getParameterDisplayName (const ParameterKey& key)
{
    auto* p = getParameter (key);
    return p != nullptr ? p->getDisplayName() : juce::String();
}

int PluginSetup::getParameterIndex (const ParameterKey& key)
{
    auto* p = getParameter (key);
    return p != nullptr ? p->getIndex() : 0;
}

float PluginSetup::getParameterNormalisedValue (const ParameterKey& key)
{
    auto* p = getParameter (key);
    return p != nullptr ? p->getNormalisedValue() : 0.0f;
}

float PluginSetup::getParameterDefaultNormalisedValue (const ParameterKey& key)
{
    auto* p = getParameter (key);
    return p != nullptr ? p->getDefaultNormalisedValue() : 0.0f;
}
} // namespace vx
