#pragma once

#include "AppHarness.h"

#include <juce_core/juce_core.h>

namespace kest::test
{
/** Runs xdotool with the arguments and waits for it to end; whether it succeeded. The X server has then taken the
    input, and the program gets it in order: a case waits for what the program shows in answer (a window, a pixel, a
    file, the pointer put back), never for a fixed time. */
inline bool xdo (const juce::StringArray& args)
{
    juce::StringArray command { "xdotool" };
    command.addArray (args);
    vx::test::Process tool (command, {});
    return tool.waitForExit (10000) == 0;
}

/** A screen coordinate as xdotool takes it. */
inline juce::String point (int v)
{
    return juce::String (v);
}

/** Whether any pixel of area differs between two captures of a window. */
inline bool differs (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    if (! a.isValid() || ! b.isValid())
        return false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}

/** Waits until area of the window shows something other than it did in before; whether it did within timeoutMs. */
inline bool comesToDiffer (const juce::String& windowId, const juce::Image& before, juce::Rectangle<int> area,
                           int timeoutMs = 5000)
{
    return vx::test::eventually ([&] { return differs (vx::test::captureImage (windowId), before, area); }, timeoutMs);
}
} // namespace kest::test
