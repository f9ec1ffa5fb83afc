#pragma once

#include "framework/standalone/PluginStandaloneWindow.h"
#include "framework/standalone/QuitSignals.h"
#include "framework/standalone/UserFolderInstanceLock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vx
{
/** The standalone program: one instance per user data folder, one window that hosts the processor. Message thread
    only. */
class PluginStandaloneApplication : public juce::JUCEApplication
{
public:
    PluginStandaloneApplication() = default;
    ~PluginStandaloneApplication() override;

    const juce::String getApplicationName() override { return "Kest Arvel"; }
    const juce::String getApplicationVersion() override { return "1.2.5"; }
    /** The toolkit's own rule would hold one instance per machine; the program keeps one per user data folder
        itself (initialise), so other users and other data roots run beside it. */
    bool moreThanOneInstanceAllowed() override { return true; }

    /** Quits at once, before anything is built or written, when another instance has the user data folder.
        Otherwise SIGTERM and SIGHUP quit from then on as Ctrl+C does. */
    void initialise (const juce::String& commandLine) override;
    void shutdown() override {}
    void anotherInstanceStarted (const juce::String&) override {}

    PluginStandaloneWindow* getWindow() const noexcept { return window.get(); }

private:
    // Declared first, so the lock is released only after the window has written its files.
    std::unique_ptr<UserFolderInstanceLock> instanceLock;
    // Kept until the window has gone, so a signal during shutdown does not cut the writing short.
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<PluginStandaloneWindow> window;
};
} // namespace vx
