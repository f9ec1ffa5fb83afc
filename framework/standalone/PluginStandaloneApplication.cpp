#include "framework/standalone/PluginStandaloneApplication.h"

namespace vx
{
PluginStandaloneApplication::~PluginStandaloneApplication()
{
    window.reset();
}

void PluginStandaloneApplication::initialise (const juce::String&)
{
    window = std::make_unique<PluginStandaloneWindow> ("Kest Arvel", juce::Colour (0xffadd8e6));
    window->setVisible (true);
}
} // namespace vx
