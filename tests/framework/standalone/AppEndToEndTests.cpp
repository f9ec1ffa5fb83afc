/*
 * Runs the standalone program as a separate process against a JACK server and judges it from
 * outside: by its windows, exit code, ports, recorded sound and the files in its user folder.
 * JackServer, AppRun and Session are declared in that order, so that the Session is destroyed
 * first and the server last. Settings are seeded before a Session starts and read back after the
 * process has ended, since quitting is what saves them. OfflineCore runs the engine inside the
 * test itself, to make states to seed and sound to compare with.
 */
#include "AppScenario.h"
#include "JackLoopClient.h"

#include "framework/core/processor/PluginCore.h"
#include "framework/core/state/StateDocument.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

TEST (App, FirstStartWritesTheStateFilesAndQuitSavesTheSession)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    {
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);
        const auto geometry = windowGeometry (session.windows[0]);
        EXPECT_GT (geometry.getWidth(), 0);

        // A patchbay shows the program's ports under its own name.
        const auto ports = juce::StringArray::fromLines (runCommand ({ "jack_lsp" }, server.environment()));
        for (const auto* port : { "Kest Arvel:in_1", "Kest Arvel:in_2", "Kest Arvel:out_1", "Kest Arvel:out_2" })
            EXPECT_TRUE (ports.contains (port)) << port << " in " << ports.joinIntoString (", ");
        // JUCEJack is the client name JUCE uses by default; a port under it would mean that the
        // program's own name was not applied.
        for (const auto& port : ports)
            EXPECT_FALSE (port.startsWith ("JUCEJack")) << port;
        EXPECT_EQ (session.quit(), 0);
    }

    const auto user = app.getUserFolder();
    const auto defaultBin = user.getChildFile ("default.bin"), initialBin = user.getChildFile ("initial.bin");
    ASSERT_TRUE (defaultBin.existsAsFile());
    ASSERT_TRUE (initialBin.existsAsFile());
    juce::MemoryBlock a, b;
    defaultBin.loadFileAsData (a);
    initialBin.loadFileAsData (b);
    EXPECT_EQ (a, b);

    auto settings = readSettings (app.getSettingsFile());
    ASSERT_NE (settings, nullptr);
    for (auto key : { "windowX", "windowY", "windowMaximised", "audioSetup", "filterState" })
        EXPECT_TRUE (settingsValue (*settings, key).isNotEmpty()) << key;
    EXPECT_EQ (settingsValue (*settings, "windowMaximised"), "0");
    EXPECT_TRUE (settingsValue (*settings, "audioSetup").contains ("deviceType=\"JACK\""));

    auto state = decodeState (settingsValue (*settings, "filterState"));
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "setup");
    for (auto name : { "version", "setup_bpm", "setup_dirty", "source_bank_name", "source_preset_name",
                       "source_preset_id", "core_bpm", "bpm_source" })
        EXPECT_TRUE (state->hasAttribute (name)) << name;
    EXPECT_EQ (state->getStringAttribute ("source_preset_name"), "Initial Preset");
}

TEST (App, TheCloseButtonQuitsAndSavesTheSession)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    ASSERT_TRUE (sendCloseRequest (session.windows[0]));
    EXPECT_EQ (session.process->waitForExit (quitTimeoutMs), 0);
    auto settings = readSettings (app.getSettingsFile());
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (settingsValue (*settings, "filterState").isNotEmpty());
    EXPECT_TRUE (settingsValue (*settings, "windowX").isNotEmpty());
}

TEST (App, SecondStartRestoresTheSessionAndBringsAnOffScreenWindowBack)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;

    juce::String seeded;
    {
        OfflineCore offline;
        ASSERT_NE (offline.core(), nullptr);
        // A value and a source other than those of the initial preset, so that a start which
        // ignored the seeded state could not pass.
        offline.core()->setParameterIndex ({ 0, "mid_gain" }, 8, false, nullptr);
        offline.core()->setSource ("Mixes", "Bright Vocal", "42", false);
        seeded = offline.stateAsBase64();
    }
    ASSERT_EQ (stateAttribute (seeded, "source_preset_name"), "Bright Vocal");

    // The first session supplies the window's natural size and a valid audioSetup, which the
    // seeded settings reuse.
    juce::Rectangle<int> firstBounds;
    {
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);
        firstBounds = windowGeometry (session.windows[0]);
        EXPECT_EQ (session.quit(), 0);
    }

    auto settings = readSettings (app.getSettingsFile());
    ASSERT_NE (settings, nullptr);
    // 5000 lies beyond the right edge of the 1920 wide screen and -3000 above its top, so both
    // axes need correcting, in opposite directions.
    writeSettings (app.getSettingsFile(), { { "windowX", "5000" },
                                            { "windowY", "-3000" },
                                            { "audioSetup", settingsValue (*settings, "audioSetup") },
                                            { "filterState", seeded } });
    {
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);
        const auto bounds = windowGeometry (session.windows[0]);
        EXPECT_EQ (bounds.getWidth(), firstBounds.getWidth());
        EXPECT_EQ (bounds.getHeight(), firstBounds.getHeight());
        // A window shifted just far enough ends at x = 1920, so its left edge is 1920 minus its
        // width, with the size unchanged. The settings are checked below for the same sum, which
        // shows that the corrected position was saved.
        EXPECT_EQ (bounds.getRight(), 1920) << "pushed in from the right edge";
        EXPECT_EQ (bounds.getY(), 0) << "pushed down from above";
        EXPECT_EQ (session.quit(), 0);
    }

    settings = readSettings (app.getSettingsFile());
    ASSERT_NE (settings, nullptr);
    const auto restored = decodeState (settingsValue (*settings, "filterState"));
    const auto expected = decodeState (seeded);
    ASSERT_NE (restored, nullptr);
    ASSERT_NE (expected, nullptr);
    // Besides showing that the state survived loading and saving, this compares the order of
    // attributes, as false is passed.
    EXPECT_TRUE (restored->isEquivalentTo (expected.get(), false)) << restored->toString().toStdString() << "\n"
                                                                   << expected->toString().toStdString();
    EXPECT_EQ (settingsValue (*settings, "windowX").getIntValue() + firstBounds.getWidth(), 1920);

    writeSettings (app.getSettingsFile(), { { "windowX", "200" },
                                            { "windowY", "120" },
                                            { "audioSetup", settingsValue (*settings, "audioSetup") },
                                            { "filterState", seeded } });
    {
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);
        EXPECT_EQ (windowGeometry (session.windows[0]).getPosition(), juce::Point<int> (200, 120))
            << "a position on the screen is kept as it is";
        EXPECT_EQ (session.quit(), 0);
    }
}

TEST (App, ASecondInstanceOfAUserFolderExitsAtOnceWhileOtherFoldersRunBeside)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    Session first (app, server);
    ASSERT_EQ (first.windows.size(), 1);

    const auto user = app.getUserFolder();
    // Names and modification times are taken while the first program runs, so that a trace left by
    // the second start shows up: an added file changes the count, a rewritten one its time.
    const auto before = user.findChildFiles (juce::File::findFilesAndDirectories, false);
    std::map<juce::String, juce::Time> times;
    for (const auto& f : before)
        times[f.getFileName()] = f.getLastModificationTime();

    auto second = app.start (server);
    EXPECT_EQ (second->waitForExit (10000), 0);
    EXPECT_EQ (findWindows ("Kest Arvel", 0).size(), 1);
    const auto after = user.findChildFiles (juce::File::findFilesAndDirectories, false);
    EXPECT_EQ (after.size(), before.size());
    // A file name not seen before gets a default time from the map, so a renamed file fails here
    // even if the count is unchanged.
    for (const auto& f : after)
        EXPECT_EQ (f.getLastModificationTime(), times[f.getFileName()]) << f.getFileName();

    // Another user folder (another user, or a test with its own data root) runs beside the first.
    AppRun otherFolder;
    auto other = otherFolder.start (server);
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    // The loop ends early when the program quits, so that a failure is reported at once and not
    // after 20 seconds.
    while (findWindows ("Kest Arvel", 0).size() < 2 && other->isRunning() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (50);
    EXPECT_TRUE (other->isRunning()) << "a second folder's program quit";
    EXPECT_EQ (findWindows ("Kest Arvel", 0).size(), 2);
    EXPECT_TRUE (otherFolder.getSettingsFile().getParentDirectory().isDirectory());

    other->signal (SIGINT);
    EXPECT_EQ (other->waitForExit (quitTimeoutMs), 0);
    EXPECT_TRUE (otherFolder.getSettingsFile().existsAsFile());
    EXPECT_EQ (first.quit(), 0);
}

TEST (App, WithoutTheSystemFolderShowsTheFailedLoadEditorAndKeepsTheStoredState)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    // The test treats this text as opaque: what counts is that it is found unchanged after the
    // quit.
    const juce::String goodState = "12.VMjLgvw....O+fW";
    writeSettings (app.getSettingsFile(), { { "filterState", goodState } });

    {
        // With false the program runs without its system folder and shows the small 300 by 200
        // editor. Quitting still has to succeed, and must not write over the stored state.
        Session session (app, server, false);
        ASSERT_EQ (session.windows.size(), 1);
        const auto bounds = windowGeometry (session.windows[0]);
        EXPECT_EQ (bounds.getWidth(), 300);
        EXPECT_EQ (bounds.getHeight(), 200);
        const auto errorBoxes = findWindows ("Kest Arvel Error", 10000);
        EXPECT_EQ (errorBoxes.size(), 1) << "the stored start-up error is shown";
        EXPECT_EQ (session.quit(), 0);
    }

    auto settings = readSettings (app.getSettingsFile());
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settingsValue (*settings, "filterState"), goodState);
}

TEST (App, PlaysItsInputThroughTheEqualizerAsTheEngineDoesOffline)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    // The signal is half a second at 44100 Hz, 22050 samples. Recording goes on for 8192 samples
    // more, so that a delayed copy still holds the full compared stretch for a lag of up to 8192.
    const int signalLength = 44100 / 2, recordLength = signalLength + 8192, compareLength = signalLength;
    const auto signal = noise (signalLength, 7);

    std::array<std::vector<float>, 2> flat, boosted;
    juce::String boostedState;
    {
        // Each rendering gets a fresh core, so that filter memory and settings of the first cannot
        // reach the second.
        OfflineCore offline;
        ASSERT_NE (offline.core(), nullptr);
        flat = offline.process (signal, recordLength);
    }
    {
        OfflineCore offline;
        ASSERT_NE (offline.core(), nullptr);
        offline.core()->setParameterIndex ({ 0, "high_gain" }, 9, false, nullptr); // +9
        boostedState = offline.stateAsBase64();
        boosted = offline.process (signal, recordLength);
    }

    for (const bool boost : { false, true })
    {
        SCOPED_TRACE (boost ? "high gain +9" : "initial preset");
        AppRun app;
        // The flat pass stores no state, so the program starts from its initial preset, which a
        // fresh OfflineCore is expected to match.
        if (boost)
            writeSettings (app.getSettingsFile(), { { "filterState", boostedState } });
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);

        const auto recording = recordThroughProgram (server, signal, recordLength);
        ASSERT_NE (recording, nullptr);
        const auto& loop = *recording;

        const auto& expected = boost ? boosted : flat;
        for (int ch = 0; ch < 2; ++ch)
        {
            // The path through the JACK graph delays the sound, so align() first finds the shift
            // between recording and rendering, and the error is taken at that shift. With periods
            // of 512 frames a lag of 1024 passes and 1000 does not, since 1000 % 512 is 488.
            const auto a = align (loop.recorded[ch], expected[(size_t) ch], compareLength);
            RecordProperty ((boost ? "boosted_lag_" : "flat_lag_") + std::to_string (ch), a.lag);
            RecordProperty ((boost ? "boosted_max_error_" : "flat_max_error_") + std::to_string (ch),
                            juce::String (a.maxError, 9).toStdString());
            EXPECT_EQ (a.lag % 512, 0) << "only whole periods of graph delay";
            EXPECT_LT (a.maxError, 1.0e-5f) << "channel " << ch << ", lag " << a.lag;
        }
        if (boost)
        {
            // The recorded band is measured from the lag on and the renderings from 0, so that the
            // same stretch of sound is compared.
            const auto a = align (loop.recorded[0], boosted[0], compareLength);
            const double recordedHigh = highBandEnergy (loop.recorded[0], a.lag, compareLength);
            const double flatHigh = highBandEnergy (flat[0], 0, compareLength);
            const double predictedHigh = highBandEnergy (boosted[0], 0, compareLength);
            // 1.5 is a ratio of energies, about 1.8 dB, as 10 * log10 (1.5) = 1.76. It merely
            // shows that the boost was there; the next check holds the energy to within 0.1
            // percent of the rendering.
            EXPECT_GT (recordedHigh, 1.5 * flatHigh) << "the boost lifts the highs";
            EXPECT_NEAR (recordedHigh / predictedHigh, 1.0, 1.0e-3);
            RecordProperty ("high_band_gain_db",
                            juce::String (10.0 * std::log10 (recordedHigh / flatHigh), 2).toStdString());
        }
        EXPECT_EQ (session.quit(), 0);
    }
}

TEST (App, ASavedDeviceThatIsGoneFallsBackToTheDefaultDevice)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    // Both the device type and the device names have to be given up: the test's server is JACK
    // while the settings ask for ALSA.
    writeSettings (app.getSettingsFile(),
                   { { "audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"gone\" "
                                     "audioInputDeviceName=\"gone\"/>" } });
    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    EXPECT_TRUE (runCommand ({ "jack_lsp" }, server.environment()).contains ("Kest Arvel:out_1"))
        << "the default device, here the JACK server, is open";
    EXPECT_EQ (session.quit(), 0);
}

// A logout, a kill or a closed terminal quits as Ctrl+C and the close button do, writing the session.
TEST (App, SigtermAndSighupQuitAndSaveTheSession)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    // One server serves both passes, but each has its own user folder, so the second cannot pass
    // on files that the first one saved.
    for (const int signal : { SIGTERM, SIGHUP })
    {
        SCOPED_TRACE (signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        AppRun app;
        // The start position is seeded so that the saved windowX has a known value to be compared
        // with.
        writeSettings (app.getSettingsFile(), { { "windowX", "140" }, { "windowY", "90" } });
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);
        session.process->signal (signal);
        EXPECT_EQ (session.process->waitForExit (quitTimeoutMs), 0);

        auto settings = readSettings (app.getSettingsFile());
        ASSERT_NE (settings, nullptr);
        EXPECT_EQ (stateAttribute (settingsValue (*settings, "filterState"), "source_preset_name"), "Initial Preset");
        EXPECT_TRUE (settingsValue (*settings, "audioSetup").contains ("deviceType=\"JACK\""));
        EXPECT_EQ (settingsValue (*settings, "windowMaximised"), "0");
        EXPECT_EQ (settingsValue (*settings, "windowX"), "140");
    }
}

// A state this version cannot load (one of a newer version) is kept beside the settings before the quit writes the
// running state over it, and the user is told where.
TEST (App, AStoredStateThisVersionRefusesIsKeptAsideBeforeTheQuitReplacesIt)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    juce::String newer;
    {
        OfflineCore offline;
        ASSERT_NE (offline.core(), nullptr);
        auto state = decodeState (offline.stateAsBase64());
        ASSERT_NE (state, nullptr);
        // This version writes 1, as the last check shows, so 2 stands for a state from a newer
        // one. The rest is a valid state, which leaves the number as the reason for refusal.
        state->setAttribute ("version", 2);
        juce::MemoryBlock packed;
        StateDocument::pack (*state, packed);
        newer = packed.toBase64Encoding();
    }

    AppRun app;
    writeSettings (app.getSettingsFile(), { { "filterState", newer } });
    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    EXPECT_EQ (findWindows ("Files set aside", 20000).size(), 1);
    EXPECT_EQ (session.quit(), 0);

    // The stored text is kept exactly as it was, not decoded and written anew.
    EXPECT_EQ (app.getUserFolder().getChildFile ("filterState.refused").loadFileAsString(), newer);
    auto settings = readSettings (app.getSettingsFile());
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (decodeState (settingsValue (*settings, "filterState"))->getIntAttribute ("version"), 1);
}
