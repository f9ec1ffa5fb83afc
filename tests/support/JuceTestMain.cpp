#include "ClosedLoopbackPort.h"
#include "PrivateXServer.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

// The cases run on the thread that owns JUCE's message manager, so they may pump the message loop themselves.
// Nothing of the machine reaches them, nor the programs they start: a process given a display gets an X server of its
// own instead; the update check, which the editor starts, is refused on the loopback interface unless a case names a
// service; the standalone window offers no audio device unless a case names a device type (and then plays on a JACK
// server of the case's own); ALSA reads an empty configuration, so the MIDI lists never reach its sequencer; and a
// JACK client finds no server it was not given and starts none.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    std::optional<vx::test::PrivateXServer> display;
    if (std::getenv ("DISPLAY") != nullptr && ! GTEST_FLAG_GET (list_tests))
    {
        display.emplace();
        if (! display->isRunning())
        {
            std::fprintf (stderr, "no X server of the test's own: %s\n", display->error().c_str());
            return 1;
        }
    }

    const vx::test::ClosedLoopbackPort refusingService;
    if (refusingService.get() == 0)
    {
        std::fprintf (stderr, "no loopback port to refuse the update check on\n");
        return 1;
    }
    setenv ("KEST_UPDATE_SERVICE_ORIGIN", ("http://127.0.0.1:" + std::to_string (refusingService.get())).c_str(), 1);

    setenv ("KEST_AUDIO_DEVICE_TYPE", "none", 1);
    setenv ("ALSA_CONFIG_PATH", "/dev/null", 1);
    setenv ("JACK_DEFAULT_SERVER", ("kest-test-no-server-" + std::to_string (getpid())).c_str(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
    return result;
}
