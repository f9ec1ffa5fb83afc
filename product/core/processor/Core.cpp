/*
 * Adapts the shared KestCore to this product with its settings, resource callbacks, host
 * parameters, editor content and AAX ids. createPluginFilter installs the resource callbacks
 * first, because the constructors test resourcesAvailable() and stop early when it fails. The
 * editor comes from a factory registered from outside, with an error label as the fallback.
 */
#include "product/core/processor/Core.h"

#include "framework/core/resources/PluginResources.h"

const juce::StringArray& Core::getAutomatedParameterNames()
{
    static const juce::StringArray names { "power",    "high_freq", "high_gain", "mid_freq", "mid_gain", "mid_q",
                                           "low_freq", "low_gain",  "hpf",       "lpf",      "input",    "output" };
    return names;
}

Core::Settings Core::createSettings()
{
    return Settings().withFollowHostPosition (false).withUndoOnGestureEnd (false).withReportsLatency (true);
}

void Core::useProductResources()
{
    setResourcesAccess ({ [] { createPluginResources(); }, [] { return vx::PluginResources::isAvailable(); },
                          [] { delete vx::PluginResources::getInstance(); } });
}

Core::Core()
    : KestCore (createSettings())
{
    // After a failed start no host parameters are registered, as each Automation reads its name
    // and default from a current setup.
    if (! isRegistered() || ! resourcesAvailable())
        return;

    for (const auto& name : getAutomatedParameterNames())
        addAutomation (new Automation (*this, { 0, name }));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    Core::useProductResources();
    return vx::PluginCore::createFilter<Core>();
}

Core::EditorContentFactory& Core::editorContentFactory()
{
    // Being a local static, the factory exists before its first use, even when another source file
    // registers during static initialisation.
    static EditorContentFactory factory;
    return factory;
}

Core::EditorContentFactory Core::setEditorContentFactory (EditorContentFactory factory)
{
    std::swap (editorContentFactory(), factory);
    return factory;
}

juce::Component* Core::createEditorContent()
{
    const auto& factory = editorContentFactory();
    // Both functions are tested before either is called, since calling an empty std::function
    // throws.
    if (factory.verifyAssets && factory.createContent && factory.verifyAssets())
        return factory.createContent (*this);
    return createErrorLabel (graphicResourcesError).release();
}

int Core::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                          const juce::AudioChannelSet& mainOutput, bool idForAudioSuite) const
{
    const int inputs = mainInput.size(), outputs = mainOutput.size();
    if (inputs == 1 && outputs == 1)
        return idForAudioSuite ? 0x6a796161 : 0x6a636161;
    if (inputs == 2 && outputs == 2)
        return idForAudioSuite ? 0x6a796162 : 0x6a636162;
    // Mixed layouts such as mono in and stereo out end here.
    return KestCore::getAAXPluginIDForMainBusConfig (mainInput, mainOutput, idForAudioSuite);
}
