#include "AppScenario.h"
#include "ManagedDesktop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

using namespace vx::test;

namespace
{
const juce::Rectangle<int> screen { 0, 0, 1920, 1200 };

/** The accent's orange of the toolbar's power switch, which the editor draws lit at start. */
bool isLitPowerSwitch (juce::Colour c)
{
    return c.getRed() > 180 && c.getRed() > c.getBlue() + 80;
}
} // namespace

TEST (ManagedWindow, UnderAWindowManagerTheWindowComesBackExactlyWhereItWasAtEveryZoom)
{
    ManagedDesktop desktop (screen.getWidth(), screen.getHeight());
    ASSERT_TRUE (desktop.isReady());
    JackServer server;
    ASSERT_TRUE (server.isReady());

    const struct
    {
        int zoom;
        std::optional<juce::Point<int>> saved; ///< the frame's corner from an earlier run; none: a first start
    } cases[] = {
        { 100, {} },
        { 200, {} },
        // The frame's bottom edge on the screen's: 1200 - 780 high - 21 of frame.
        { 200, juce::Point<int> (300, 399) },
    };
    for (const auto& c : cases)
    {
        const int zoom = c.zoom;
        SCOPED_TRACE ("zoom " + juce::String (zoom) + (c.saved ? ", saved at " + c.saved->toString() : ""));
        AppRun app;
        writeZoom (app, zoom);
        if (c.saved)
            writeSettings (app.getSettingsFile(),
                           { { "windowX", juce::String (c.saved->x) }, { "windowY", juce::String (c.saved->y) } });

        juce::Array<juce::Rectangle<int>> places;
        for (int start = 0; start < 3; ++start)
        {
            auto program = desktop.startProgram (app, server);
            const auto window = desktop.waitForWindow ("Kest Arvel");
            ASSERT_TRUE (window.isNotEmpty()) << "start " << start;
            // Once the panel is drawn the program has seen the window manager take its window in, frame and all.
            ASSERT_TRUE (desktop.waitUntilActive (window));
            ASSERT_TRUE (desktop.waitForPixel (window, juce::Point<int> (20, 20) * zoom / 100, isLitPowerSwitch));
            const auto frame = desktop.frameExtents (window);
            ASSERT_EQ (frame.size(), 4);
            const auto client = desktop.clientArea (window);
            places.add (client);
            if (c.saved && start == 0)
                EXPECT_EQ (client.getPosition().toString(), c.saved->translated (frame[0], frame[2]).toString())
                    << "the frame's corner where the file has it";

            const juce::Rectangle<int> outer (client.getX() - frame[0], client.getY() - frame[2],
                                              client.getWidth() + frame[0] + frame[1],
                                              client.getHeight() + frame[2] + frame[3]);
            EXPECT_TRUE (screen.contains (outer)) << "start " << start << ": " << outer.toString();

            program->signal (SIGINT);
            ASSERT_EQ (program->waitForExit (quitTimeoutMs), 0);
        }
        EXPECT_EQ (places[0].getWidth(), 680 * zoom / 100);
        EXPECT_EQ (places[1].toString(), places[0].toString());
        EXPECT_EQ (places[2].toString(), places[0].toString());
    }
}
