#pragma once

#include "AppHarness.h"

#include <juce_core/juce_core.h>

namespace kest::test
{
/** Runs xdotool with the arguments, then lets the program under test handle what it was sent (longer in the
    sanitizer builds). */
inline void xdo (const juce::StringArray& args, int settleMs = 300)
{
    juce::StringArray command { "xdotool" };
    command.addArray (args);
    vx::test::runCommand (command);
    juce::Thread::sleep (settleMs * vx::test::sanitizerSlowdown());
}

/** A screen coordinate as xdotool takes it. */
inline juce::String point (int v)
{
    return juce::String (v);
}
} // namespace kest::test
