#pragma once

#include "framework/standalone/PluginStandaloneWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vx
{
/** The standalone program: one instance at a time, one window that hosts the processor. Message thread only. */
class PluginStandaloneApplication : public juce::JUCEApplication
{
public:
    PluginStandaloneApplication() = default;
    ~PluginStandaloneApplication() override;

    const juce::String getApplicationName() override { return "Kest Arvel"; }
    const juce::String getApplicationVersion() override { return "1.2.5"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override {}
    void anotherInstanceStarted (const juce::String&) override {}

    PluginStandaloneWindow* getWindow() const noexcept { return window.get(); }

private:
    std::unique_ptr<PluginStandaloneWindow> window;
};
} // namespace vx
