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

juce::Component* Core::createEditorContent()
{
    auto* content = new juce::Component ("editorContent");
    content->setSize (editorWidth, editorHeight);
    return content;
}
