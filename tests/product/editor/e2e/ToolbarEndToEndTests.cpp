#include "AppScenario.h"
#include "JackLoopClient.h"

#include "framework/core/processor/PluginCore.h"

#include <gtest/gtest.h>

using namespace vx::test;

namespace
{
// In the window, which has no frame on a bare X server: the power switch in the toolbar, the lamp on the panel below.
const juce::Point<int> powerSwitchCentre { 20, 20 };
const juce::Point<int> lampCentre { 649, 357 };

void clickInWindow (const juce::String& windowId, juce::Point<int> at)
{
    runCommand (
        { "xdotool", "mousemove", "--window", windowId, juce::String (at.x), juce::String (at.y), "click", "1" });
}

/** Whether the lamp's centre is clearly the accent's orange in a capture of the window. */
bool lampLit (const juce::String& windowId, const juce::File& scratch)
{
    if (! captureWindow (windowId, scratch))
        return false;
    const auto c = juce::ImageFileFormat::loadFrom (scratch).getPixelAt (lampCentre.x, lampCentre.y);
    return c.getRed() > 180 && c.getRed() > c.getBlue() + 80;
}

/** Whether the lamp comes to show lit within a few seconds: the click reaches the engine and the lamp through the
    message thread, and the window paints some time after it appears. */
bool lampComesTo (bool lit, const juce::String& windowId, const juce::File& scratch)
{
    return eventually ([&] { return lampLit (windowId, scratch) == lit; });
}

std::array<std::vector<float>, 2> offline (bool powerOn, const std::vector<float>& signal, int length)
{
    OfflineCore twin;
    EXPECT_NE (twin.core(), nullptr);
    if (twin.core() == nullptr)
        return {};
    twin.core()->setParameterBoolValue ({ 0, "power" }, powerOn, false, nullptr);
    return twin.process (signal, length);
}
} // namespace

TEST (ToolbarApp, ThePowerSwitchTurnsTheLampAndTheEngineOffAndABackOn)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    const int signalLength = 44100 / 2, recordLength = signalLength + 8192;
    const auto signal = noise (signalLength, 11);
    const auto on = offline (true, signal, recordLength), off = offline (false, signal, recordLength);
    ASSERT_GT (align (off[0], on[0], signalLength).maxError, 1.0e-3f) << "the engine sounds otherwise while inactive";

    AppRun app;
    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    const auto window = session.windows[0];
    const auto shot = app.root.getChildFile ("window.png");

    const struct
    {
        const char* step;
        bool click, powered;
    } steps[] = { { "at start", false, true }, { "first click", true, false }, { "second click", true, true } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.step);
        if (step.click)
            clickInWindow (window, powerSwitchCentre);
        EXPECT_TRUE (lampComesTo (step.powered, window, shot)) << (step.powered ? "lit" : "dark");

        const auto recording = recordThroughProgram (server, signal, recordLength);
        ASSERT_NE (recording, nullptr);
        const auto& expected = step.powered ? on : off;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto a = align (recording->recorded[ch], expected[(size_t) ch], signalLength);
            EXPECT_EQ (a.lag % 512, 0) << "only whole periods of graph delay";
            EXPECT_LT (a.maxError, 1.0e-5f) << "channel " << ch << ", lag " << a.lag;
        }
    }
    EXPECT_EQ (session.quit(), 0);
}
