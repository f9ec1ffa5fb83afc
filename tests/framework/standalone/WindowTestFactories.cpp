/*
 * Defines the two global creation functions for the window tests: the setup is a new ValueSetup
 * each time, the processor whatever the settable factory returns.
 */
#include "WindowTestFactories.h"

#include "GuiTestCore.h"

namespace vx::test
{
std::function<juce::AudioProcessor*()>& filterFactory()
{
    static std::function<juce::AudioProcessor*()> factory;
    return factory;
}
} // namespace vx::test

vx::PluginSetup* createPluginSetup()
{
    return new vx::test::ValueSetup();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return vx::test::filterFactory() != nullptr ? vx::test::filterFactory()() : nullptr;
}
