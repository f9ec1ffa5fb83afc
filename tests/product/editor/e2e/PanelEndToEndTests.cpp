#include "AppScenario.h"
#include "JackLoopClient.h"
#include "ProgramInput.h"

#include "framework/core/processor/PluginCore.h"
#include "framework/presets/database/PresetManager.h"

#include <gtest/gtest.h>

#include <random>

using namespace vx::test;

namespace
{
const juce::File stagedSystem = juce::File (KEST_TEST_STAGE_SHARE).getChildFile ("Vantorel/Kest Arvel");

/** The one box file of a folder of "assets_box" ("" for the panel picture's, at its root). */
juce::File boxFileOf (const juce::String& folder)
{
    // An empty folder name resolves to "assets_box" itself. The search is not recursive, so the
    // root yields its own box and not those of the widget folders. A count other than one fails
    // the test without stopping it, and with no box the caller gets an empty File.
    const auto dir = stagedSystem.getChildFile ("assets_box").getChildFile (folder);
    const auto boxes = dir.findChildFiles (juce::File::findFiles, false, "*.box");
    EXPECT_EQ (boxes.size(), 1) << folder;
    return boxes.isEmpty() ? juce::File() : boxes[0];
}

/** Extracts one entry of a box with unzip, as any ZIP tool reads it. */
juce::File unzipEntry (const juce::File& box, const juce::String& entry, const juce::File& into)
{
    const auto out = into.getChildFile (box.getParentDirectory().getFileName() + "-" + entry);
    // The paths travel as the shell's $0, $1 and $2 in quotes, so the space in "Kest Arvel" does
    // not split them.
    Process unzip (
        { "sh", "-c", "unzip -p \"$0\" \"$1\" > \"$2\"", box.getFullPathName(), entry, out.getFullPathName() }, {});
    EXPECT_EQ (unzip.waitForExit (10000), 0) << entry;
    return out;
}

// Width and height in pixels, split from identify's "1360 900" style of output at the space; with
// no output both come out as 0.
juce::Point<int> imageSize (const juce::File& png)
{
    const auto text = runCommand ({ "identify", "-format", "%w %h", png.getFullPathName() });
    return { text.upToFirstOccurrenceOf (" ", false, false).getIntValue(),
             text.fromFirstOccurrenceOf (" ", false, false).getIntValue() };
}

/** ImageMagick's count of pixels of a's area that differ from b by more than fuzz (a percentage of the range), the
    alpha channel left out. */
int differingPixels (const juce::File& shot, juce::Rectangle<int> area, const juce::File& frame, int fuzzPercent)
{
    // The crop becomes a geometry such as "194x194+140+160". +repage drops the offset the crop
    // would otherwise carry into compare, and 2>&1 is needed because compare prints its count on
    // stderr.
    const auto text = runCommand ({ "sh", "-c",
                                    "convert \"$0\" -crop \"$1\" +repage -alpha off png24:- | "
                                    "compare -metric AE -fuzz \"$2%\" - \"png24:$3\" null: 2>&1",
                                    shot.getFullPathName(),
                                    juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" +
                                        juce::String (area.getX()) + "+" + juce::String (area.getY()),
                                    juce::String (fuzzPercent), frame.getFullPathName() });
    // No output at all gives -1, so it cannot pass for a perfect match of 0.
    return text.trim().isEmpty() ? -1 : text.trim().getIntValue();
}

juce::MemoryBlock asBytes (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** Runs xdotool with these arguments and waits for it. */
void xdotool (const juce::StringArray& args)
{
    juce::StringArray all { "xdotool" };
    all.addArray (args);
    Process p (all, {});
    // Waiting for each xdotool to end keeps the input events of successive calls in order.
    EXPECT_EQ (p.waitForExit (10000), 0) << args.joinIntoString (" ");
}

/** A drag with the left button from a screen point, in small relative steps as a hand moves. The knob hides the
    pointer while it turns and puts it back where the drag began when the button is released: that shows the drag was
    taken. */
void dragUp (juce::Point<int> from, int pixels)
{
    juce::StringArray args { "mousemove", juce::String (from.x), juce::String (from.y), "mousedown", "1" };
    for (int moved = 0; moved < pixels; moved += 5)
        args.addArray ({ "mousemove_relative", "--", "0", "-5" });
    args.addArray ({ "mouseup", "1" });
    xdotool (args);
    EXPECT_TRUE (eventually ([from] { return pointerPosition() == from; }))
        << "the pointer is back: " << pointerPosition().toString() << " for " << from.toString();
}

/** The centre of a knob of the layout on the screen, for a window at 100 %. */
juce::Point<int> knobCentre (const juce::Rectangle<int>& window, juce::Rectangle<int> knob)
{
    // Layout bounds count from the panel picture, which starts 40 pixels below the window's top.
    // For a window at (100, 100) the knob { 566, 208, 85, 90 } has its centre at (608, 253), so
    // the result is (708, 393).
    return window.getPosition() + knob.getCentre().translated (0, 40);
}

// Loads the base64 state into a fresh offline processor and asks its current setup, so the value
// is the engine's own reading of the state and not a parse of its text.
float normalisedValue (const juce::String& filterState, const juce::String& parameter)
{
    OfflineCore offline;
    juce::MemoryBlock state;
    state.fromBase64Encoding (filterState);
    offline.processor->setStateInformation (state.getData(), (int) state.getSize());
    return offline.core()->getCurrentSetup()->getParameterNormalisedValue ({ 0, parameter });
}
} // namespace

TEST (PanelApp, TheWindowIsThePanelAtItsZoom)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    juce::TemporaryFile scratch;
    scratch.getFile().createDirectory();
    const auto picture = imageSize (unzipEntry (boxFileOf (""), "background@2x.png", scratch.getFile()));
    // The picture is drawn at twice the logical size, so half its height plus the 40 pixel strip
    // above it is the window's height at 100 %. Its width of 1360 gives the 680 used below.
    const int height = picture.y / 2 + 40;
    ASSERT_EQ (picture.x, 1360);

    for (const int zoom : { 100, 200 })
    {
        SCOPED_TRACE (zoom);
        AppRun app;
        writeZoom (app, zoom);
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);
        const auto client = windowGeometry (session.windows[0]);
        EXPECT_EQ (client.getWidth(), 680 * zoom / 100);
        EXPECT_EQ (client.getHeight(), height * zoom / 100);
        EXPECT_EQ (session.quit(), 0);
    }
}

TEST (PanelApp, At200PercentEachWidgetShowsItsBoxFrameAsDecodedFromTheBoxFile)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    juce::String seeded;
    {
        OfflineCore offline;
        ASSERT_NE (offline.core(), nullptr);
        offline.core()->setParameterNormalisedValue ({ 0, "input" }, 0.75f, false, nullptr); // +5 dB
        offline.core()->setParameterIndex ({ 0, "hpf" }, 2, false, nullptr);                 // 63 Hz
        offline.core()->setParameterBoolValue ({ 0, "power" }, true, false, nullptr);
        seeded = offline.stateAsBase64();
    }

    AppRun app;
    writeZoom (app, 200);
    writeSettings (app.getSettingsFile(), { { "filterState", seeded } });
    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    ASSERT_TRUE (session.panelShown);
    const auto shot = app.root.getChildFile ("window.png");

    const struct
    {
        const char* folder;
        const char* entry;
        juce::Rectangle<int> bounds; // logical, in the panel picture
    } widgets[] = { { "input", "75@2x.png", { 70, 40, 97, 97 } },
                    { "hpf", "2@2x.png", { 241, 66, 85, 90 } },
                    { "led", "1@2x.png", { 633, 301, 32, 32 } } };
    // The frames are decoded as they are first drawn: the capture is taken once the last widget shows its frame.
    const auto lamp = unzipEntry (boxFileOf ("led"), "1@2x.png", app.root);
    EXPECT_TRUE (eventually (
        [&]
        {
            return captureWindow (session.windows[0], shot) &&
                   differingPixels (shot, (widgets[2].bounds.translated (0, 40) * 2), lamp, 1) == 0;
        }));
    ASSERT_TRUE (captureWindow (session.windows[0], shot));
    ASSERT_EQ (imageSize (shot).x, 1360);

    for (const auto& w : widgets)
    {
        SCOPED_TRACE (w.folder);
        const auto frame = unzipEntry (boxFileOf (w.folder), w.entry, app.root);
        const auto area = w.bounds.translated (0, 40) * 2;
        ASSERT_EQ (imageSize (frame), area.getBottomRight() - area.getPosition());
        const int differing = differingPixels (shot, area, frame, 1);
        RecordProperty (std::string ("differing_pixels_") + w.folder, differing);
        EXPECT_EQ (differing, 0) << "pixels off by more than 1 % of the range";
        EXPECT_GT (differingPixels (shot, area.translated (4, 0), frame, 1), 100) << "the comparison sees a shift";
    }
    EXPECT_EQ (session.quit(), 0);
}

TEST (PanelApp, DraggingHighGainUpRaisesTheHighBandAsTheEnginePredictsAndCtrlClickResetsInput)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    const int signalLength = 44100 / 2, recordLength = signalLength + 8192;
    const auto signal = noise (signalLength, 11);

    // Input starts at +5 dB, for the ctrl-click to bring back; the sound is compared with the initial preset's.
    juce::String seeded;
    std::array<std::vector<float>, 2> flat;
    {
        OfflineCore offline;
        ASSERT_NE (offline.core(), nullptr);
        flat = offline.process (signal, recordLength);
        offline.core()->setParameterNormalisedValue ({ 0, "input" }, 0.75f, false, nullptr);
        seeded = offline.stateAsBase64();
    }

    AppRun app;
    writeSettings (app.getSettingsFile(), { { "windowX", "100" }, { "windowY", "100" }, { "filterState", seeded } });
    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    ASSERT_TRUE (session.panelShown);
    const auto window = windowGeometry (session.windows[0]);
    ASSERT_EQ (window.getPosition(), juce::Point<int> (100, 100));

    // About two steps of eleven: the whole range is 250 pixels.
    dragUp (knobCentre (window, { 566, 208, 85, 90 }), 55);
    const juce::Rectangle<int> inputKnob (70, 40, 97, 97);
    const auto beforeReset = captureImage (session.windows[0]);
    xdotool ({ "mousemove", "--", juce::String (knobCentre (window, inputKnob).x),
               juce::String (knobCentre (window, inputKnob).y) });
    xdotool ({ "keydown", "ctrl", "click", "1", "keyup", "ctrl" });
    EXPECT_TRUE (kest::test::comesToDiffer (session.windows[0], beforeReset, inputKnob.translated (0, 40)))
        << "the input knob turns back";

    const auto recording = recordThroughProgram (server, signal, recordLength);
    ASSERT_NE (recording, nullptr);
    const auto& loop = *recording;
    ASSERT_EQ (session.quit(), 0);

    const auto stored = readSettings (app.getSettingsFile());
    ASSERT_NE (stored, nullptr);
    const auto state = settingsValue (*stored, "filterState");
    EXPECT_NEAR (normalisedValue (state, "high_gain"), 0.7f, 1.0e-6f) << "two steps up from 0 dB";
    EXPECT_NEAR (normalisedValue (state, "input"), 0.5f, 1.0e-6f) << "ctrl-click: back to 0 dB";

    // What the engine makes of the stored state is what was played.
    std::array<std::vector<float>, 2> predicted;
    {
        OfflineCore offline;
        juce::MemoryBlock block;
        block.fromBase64Encoding (state);
        offline.processor->setStateInformation (block.getData(), (int) block.getSize());
        predicted = offline.process (signal, recordLength);
    }
    const auto a = align (loop.recorded[0], predicted[0], signalLength);
    EXPECT_EQ (a.lag % 512, 0);
    EXPECT_LT (a.maxError, 1.0e-5f);
    const auto decibels = [] (double ratio) { return 10.0 * std::log10 (ratio); };
    const double flatHigh = highBandEnergy (flat[0], 0, signalLength);
    const double recordedRise = decibels (highBandEnergy (loop.recorded[0], a.lag, signalLength) / flatHigh);
    const double predictedRise = decibels (highBandEnergy (predicted[0], 0, signalLength) / flatHigh);
    EXPECT_GT (recordedRise, 1.0) << "the highs rise";
    EXPECT_NEAR (recordedRise, predictedRise, 0.01);
    RecordProperty ("high_band_rise_db", juce::String (recordedRise, 3).toStdString());
    RecordProperty ("predicted_rise_db", juce::String (predictedRise, 3).toStdString());
}

TEST (PanelApp, AMalformedPresetDatabaseIsSetAsideToldOnceAndMadeAnewFromTheFactoryPresets)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    const auto database = app.getUserFolder().getChildFile ("presets.db");
    app.getUserFolder().createDirectory();
    juce::MemoryBlock garbage (8192);
    std::mt19937 random (3);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) (random() & 0xff);
    ASSERT_TRUE (database.replaceWithData (garbage.getData(), garbage.getSize()));

    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    const auto told = findWindows ("Files set aside", 20000);
    ASSERT_EQ (told.size(), 1);
    EXPECT_TRUE (findWindows ("Kest Arvel error", 0).isEmpty()) << "the database made anew opens";
    // Dismissed, it does not come back: the burger menu, opened and closed after it, shows the program has gone past
    // anything else its start queued.
    kest::test::xdo ({ "windowfocus", "--sync", told[0], "key", "Return" });
    EXPECT_TRUE (eventually ([] { return findWindows ("Files set aside", 0).isEmpty(); }));
    const auto origin = windowGeometry (session.windows[0]).getPosition();
    kest::test::xdo ({ "mousemove", juce::String (origin.x + 660), juce::String (origin.y + 20), "click", "1" });
    const auto menus = findWindows ("menu", 3000);
    ASSERT_EQ (menus.size(), 1);
    // On a bare X server the keys go to the window under the pointer.
    const auto menu = windowGeometry (menus[0]);
    kest::test::xdo ({ "mousemove", juce::String (menu.getX() + 40), juce::String (menu.getY() + 2), "key", "Escape" });
    EXPECT_TRUE (eventually ([] { return findWindows ("menu", 0).isEmpty(); }));
    EXPECT_TRUE (findWindows ("Files set aside", 0).isEmpty()) << "shown once";
    EXPECT_TRUE (findWindows ("Kest Arvel error", 0).isEmpty());
    EXPECT_TRUE (session.process->isRunning());
    EXPECT_EQ (session.quit(), 0);

    juce::MemoryBlock kept;
    ASSERT_TRUE (database.getSiblingFile ("presets.db.refused").loadFileAsData (kept));
    EXPECT_EQ (kept, garbage) << "the file is kept byte for byte";
    // As at a first start: a copy of the factory presets.
    vx::PresetManager user ("Kest Arvel", 0, database),
        factory ("Kest Arvel", 0, stagedSystem.getChildFile ("factory-presets.db"));
    ASSERT_TRUE (user.open (false, false)) << user.getOpenError();
    ASSERT_TRUE (factory.open (false, false));
    ASSERT_GT (factory.getNumBanks(), 0);
    EXPECT_EQ (user.getNumBanks(), factory.getNumBanks());
    EXPECT_EQ (user.getNumPresets (0), factory.getNumPresets (0));
}

// Every file of the user folder that is read at start, made hostile at once: XML nested 200 000 levels deep (the
// settings, the preferences, the update check's choices, the Initial Preset's state) and a database that is none.
// The program starts, tells of them all in one message, runs on with defaults and saves its session at SIGTERM.
TEST (PanelApp, HostileFilesOfTheUserFolderAreSetAsideAndToldInOneMessage)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    const auto folder = app.getUserFolder();
    folder.createDirectory();
    const auto deep = juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);
    const auto deepValue = juce::String::repeatedString ("&lt;a&gt;", 200000);
    juce::MemoryBlock deepState;
    {
        juce::MemoryOutputStream out (deepState, false);
        out.writeInt (0x21324356);
        out.writeInt (deep.getNumBytesAsUTF8() + 1);
        out.write (deep.toRawUTF8(), deep.getNumBytesAsUTF8() + 1);
    }
    const std::pair<const char*, juce::MemoryBlock> files[] = {
        { "standalone.xml", asBytes ("<PROPERTIES><VALUE name=\"windowX\" val=\"" + deepValue + "\"/></PROPERTIES>") },
        { "preferences.xml", asBytes ("<PROPERTIES>" + deep + "</PROPERTIES>") },
        { "versioncheck.xml", asBytes ("<PROPERTIES><VALUE name=\"x\" val=\"1\">" + deep + "</VALUE></PROPERTIES>") },
        { "initial.bin", deepState },
        { "presets.db", asBytes ("not a database") },
    };
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()));

    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    EXPECT_EQ (findWindows ("Files set aside", 20000).size(), 1);
    EXPECT_TRUE (session.process->isRunning());
    session.process->signal (SIGTERM);
    EXPECT_EQ (session.process->waitForExit (quitTimeoutMs), 0);

    for (const auto& [name, bytes] : files)
    {
        juce::MemoryBlock kept;
        EXPECT_TRUE (folder.getChildFile (juce::String (name) + ".refused").loadFileAsData (kept)) << name;
        EXPECT_EQ (kept, bytes) << name;
    }
    auto settings = readSettings (app.getSettingsFile());
    ASSERT_NE (settings, nullptr) << "a fresh session is saved";
    EXPECT_EQ (stateAttribute (settingsValue (*settings, "filterState"), "source_preset_name"), "Initial Preset");
    EXPECT_TRUE (folder.getChildFile ("preferences.xml").loadFileAsString().contains ("userScalePercent"));
    EXPECT_TRUE (folder.getChildFile ("initial.bin").hasIdenticalContentTo (folder.getChildFile ("default.bin")));
}

// A knob turned by hand, then SIGTERM: the quit writes the turned state, as the close button would.
TEST (PanelApp, AKnobTurnedBeforeSigtermIsInTheSavedSession)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    writeSettings (app.getSettingsFile(), { { "windowX", "100" }, { "windowY", "100" } });
    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    const auto window = windowGeometry (session.windows[0]);
    ASSERT_EQ (window.getPosition(), juce::Point<int> (100, 100));
    // The pointer put back shows the program has taken the release, and with it every step of the drag.
    dragUp (knobCentre (window, { 566, 208, 85, 90 }), 55);
    session.process->signal (SIGTERM);
    ASSERT_EQ (session.process->waitForExit (quitTimeoutMs), 0);

    const auto stored = readSettings (app.getSettingsFile());
    ASSERT_NE (stored, nullptr);
    EXPECT_NEAR (normalisedValue (settingsValue (*stored, "filterState"), "high_gain"), 0.7f, 1.0e-6f)
        << "two steps up from 0 dB";
}

TEST (PanelApp, AMissingFactoryDatabaseIsReported)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    const auto share = app.root.getChildFile ("share");
    const auto system = share.getChildFile ("Vantorel/Kest Arvel");
    // The database is deleted from a private copy, which leaves the staged folder whole for the
    // other tests.
    ASSERT_TRUE (stagedSystem.copyDirectoryTo (system));
    ASSERT_TRUE (system.getChildFile ("factory-presets.db").deleteFile());

    announceWindowManagerAtoms();
    // The program is started directly, to hand it the altered share folder, so the test also has
    // to end it itself. An exit code of 0 after SIGINT means that it shut down in order.
    auto process = app.start (server, share);
    ASSERT_EQ (findWindows ("Kest Arvel", 20000).size(), 1);
    EXPECT_EQ (findWindows ("Kest Arvel error", 20000).size(), 1);
    process->signal (SIGINT);
    EXPECT_EQ (process->waitForExit (quitTimeoutMs), 0);
}
