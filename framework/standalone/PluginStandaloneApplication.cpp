#include "framework/standalone/PluginStandaloneApplication.h"

namespace vx
{
PluginStandaloneApplication::~PluginStandaloneApplication()
{
    window.reset();
}

void PluginStandaloneApplication::initialise (const juce::String&)
{
    instanceLock = std::make_unique<UserFolderInstanceLock> (PluginStandaloneWindow::getDefaultUserFolder());
    if (instanceLock->isHeldElsewhere())
    {
        quit();
        return;
    }

    // Before the window, which takes a while to build: a signal meanwhile quits as soon as the loop runs.
    quitSignals = std::make_unique<QuitSignals>();
    window = std::make_unique<PluginStandaloneWindow> ("Kest Arvel", juce::Colour (0xffadd8e6));
    window->setVisible (true);
}
} // namespace vx
