/*
 * Gives JUCE the factory for the standalone application, then hands the process to JUCE's own main
 * function.
 */
#include "framework/standalone/PluginStandaloneApplication.h"

static juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new vx::PluginStandaloneApplication();
}

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
