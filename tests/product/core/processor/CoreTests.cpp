/*
 * Starts the real plug-in core against throwaway product folders and checks what it writes to
 * disk, what it reports to the host and its listeners, and what a refused state leaves untouched.
 * Most tests take the same path: a ProductFolders object is set up, ProductFolders::start returns
 * a processor, asCore gives the core behind it, and the test then drives that core directly. The
 * folders are declared before the processor, so they are destroyed after it. The preferences,
 * resources and refused-file lines are shared across the process, so tests that disturb them work
 * within a scope or reset them. One test also runs an audio thread and a host thread beside the
 * message thread and joins both before it compares results.
 */
#include "HostView.h"
#include "ProductFolders.h"
#include "ScopedMount.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/core/state/StateDocument.h"
#include "framework/core/utilities/WholeFileWriter.h"
#include "framework/presets/database/PresetManager.h"
#include "product/core/processor/Core.h"
#include "product/core/processor/KestSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>

namespace juce
{
// GoogleTest finds PrintTo by argument-dependent lookup, which is why it sits in the namespace of
// StringArray. With it a failed comparison shows the strings themselves, such as "[ab, ab]".
inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << "[" << strings.joinIntoString (", ") << "]";
}
} // namespace juce

namespace
{
using vx::test::asCore;
using vx::test::HostView;
using vx::test::ProductFolders;

// The one parameter most tests move to make a state recognisable. The leading 0 is the same first
// member that the keys of the twelve automations carry.
const vx::ParameterKey highGain { 0, "high_gain" };

// Reads the value back from the current setup rather than from an automation, so it follows
// whichever state is loaded at that moment. Tests compare two such readings instead of the number
// they passed in, so any rounding on the way in does not matter.
float highGainOf (Core& core)
{
    return core.getCurrentSetup()->getParameterNormalisedValue (highGain);
}

/** The RMS of the last 8192 output samples of the left channel after the processor has played the given number of
    512-sample blocks of the same noise. */
double playedNoiseRms (juce::AudioProcessor& processor, int blocks)
{
    // The fixed seed makes every call play identical samples, so the results for two processors
    // can be compared directly.
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    double sum = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        // nextFloat lies from 0 up to but not including 1, so the samples lie between -0.1 and
        // 0.1.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 0.2f - 0.1f);
        // Holds the callback lock for the length of one block, as the audio thread in the
        // concurrency test does, so code that takes the same lock cannot change the processor
        // halfway through a block.
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
        // Sixteen blocks of 512 samples are the 8192 that the mean is divided by. With 100 blocks,
        // blocks 84 to 99 are summed and the earlier ones give the processor time to settle. The
        // count must be at least 16, or the fixed divisor would make the result too small.
        if (b >= blocks - 16)
            for (int i = 0; i < 512; ++i)
                sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    return std::sqrt (sum / 8192.0);
}

// Turns each notification into a line of text, such as "text 3", so that a test can compare kind,
// id, order and count in a single check. A recorder must be removed from the core before it goes
// out of scope, since the tests declare it after the processor and it is therefore destroyed
// first.
struct KestRecorder : KestCoreListener
{
    void abStateChanged (KestCore&) override { calls.add ("ab"); }
    void scribbleAdded (KestCore&, int id) override { calls.add ("added " + juce::String (id)); }
    void scribbleRemoved (KestCore&, int id) override { calls.add ("removed " + juce::String (id)); }
    void scribbleTextChanged (KestCore&, int id) override { calls.add ("text " + juce::String (id)); }
    void scribbleHeightChanged (KestCore&, int id) override { calls.add ("height " + juce::String (id)); }
    void scribblePositionChanged (KestCore&, int id) override { calls.add ("position " + juce::String (id)); }
    juce::StringArray calls;
};
} // namespace

// Covers a start with no state files yet: both are written with the same bytes, and the core comes
// up clean with one undo entry.
TEST (Core, FirstStartWritesBothStateFilesAndStartsCleanUnderTheInitialPreset)
{
    ProductFolders folders;
    {
        // The processor lives in an inner block so that the checks after it see the process once
        // the last core is gone.
        auto processor = ProductFolders::start();
        auto& core = asCore (processor);
        EXPECT_TRUE (vx::PluginResources::isAvailable()) << "the product's resources were installed";

        // The two files are compared byte for byte below, which shows that the initial preset
        // begins as a copy of the default state.
        const auto defaultState = folders.file ("default.bin"), initialState = folders.file ("initial.bin");
        ASSERT_TRUE (defaultState.existsAsFile());
        EXPECT_GT (defaultState.getSize(), 0);
        EXPECT_TRUE (defaultState.hasIdenticalContentTo (initialState));

        std::unique_ptr<juce::XmlElement> stored;
        juce::MemoryBlock bytes;
        defaultState.loadFileAsData (bytes);
        // Asserted rather than expected because the parsed document is dereferenced on the next
        // line.
        ASSERT_TRUE (vx::StateDocument::unpack (bytes.getData(), bytes.getSize(), stored).wasOk());
        EXPECT_FALSE (stored->hasAttribute ("setup_dirty")) << "the files hold preset-mode states";

        EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Initial Preset");
        EXPECT_FALSE (core.isDirty());
        EXPECT_EQ (core.getUndoHistory().getNames(), juce::StringArray ("Initial Preset"));
        EXPECT_TRUE (core.isAActive());

        // Both forms share everything up to the build number; passing true adds one more field at
        // the end.
        EXPECT_EQ (core.getVersionString (true), "1.2.5 (App, Intel 64-bit, #2403, 20b43f960)");
        EXPECT_EQ (core.getVersionString (false), "1.2.5 (App, Intel 64-bit, #2403)");
    }
    EXPECT_EQ (vx::PluginResources::getInstance(), nullptr) << "the last core frees the resources";
    EXPECT_EQ (vx::PluginCore::getNumRegisteredCores(), 0);
}

// The host identifies automations by position and id, so the test checks both the order of the
// list and each id's spelling.
TEST (Core, TwelveAutomationsAreRegisteredInOrderBeforeTheFilterIsReturned)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);

    const auto& names = Core::getAutomatedParameterNames();
    const auto& parameters = processor->getParameters();
    // The two sizes are asserted first because the loop indexes the host's list and the names with
    // the same counter.
    ASSERT_EQ (parameters.size(), 12);
    ASSERT_EQ (core.getAutomations().size(), 12);
    for (int i = 0; i < 12; ++i)
    {
        auto* automation = dynamic_cast<KestCore::Automation*> (parameters[i]);
        ASSERT_NE (automation, nullptr);
        const vx::ParameterKey key { 0, names[i] };
        // An id is the parameter's own name behind a fixed prefix, so "power" becomes "kapower".
        EXPECT_EQ (automation->paramID, "ka" + names[i]);
        EXPECT_EQ (automation->getKey(), key);
        EXPECT_EQ (automation->getName (100), core.getCurrentSetup()->getParameterDisplayName (key));
        EXPECT_GE (automation->getDefaultValue(), 0.0f);
        EXPECT_LE (automation->getDefaultValue(), 1.0f);
        // Nothing has been edited yet, so each automation must still rest at its default, and the
        // next check ties that default to the setup's own.
        EXPECT_EQ (automation->getValue(), automation->getDefaultValue());
        EXPECT_EQ (automation->getDefaultValue(), core.getCurrentSetup()->getParameterDefaultNormalisedValue (key));
    }
    // Pins both ends of the list, since the loop compares the automations with the names and would
    // also pass if the two were reordered together.
    EXPECT_EQ (names[0], "power");
    EXPECT_EQ (names[11], "output");
}

TEST (Core, TheVersionLineNamesTheWrapperByItsTable)
{
    // Number 4 is a gap inside the table, while 7 and -1 lie beyond its two ends; all three must
    // give "Unknown" instead of reading outside it.
    const std::pair<int, const char*> cases[] = { { 0, "Undefined" }, { 1, "VST2" },    { 2, "VST3" },
                                                  { 3, "AU" },        { 4, "Unknown" }, { 5, "AAX" },
                                                  { 6, "App" },       { 7, "Unknown" }, { -1, "Unknown" } };
    for (const auto& [type, name] : cases)
        EXPECT_EQ (KestCore::getWrapperName (type), name) << type;
}

TEST (Core, WithoutAnEditorToBuildTheContentIsTheGraphicResourcesErrorLabel)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    // createEditorContent returns a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<juce::Component> content (asCore (processor).createEditorContent());
    auto* label = dynamic_cast<juce::Label*> (content.get());
    ASSERT_NE (label, nullptr) << "this binary registers no editor, as a process whose assets fail their check";
    EXPECT_EQ (label->getName(), "error message");
    EXPECT_EQ (label->getText(),
               "Error loading graphic resources.\n\nTo fix the issue, please re-install\nKest Arvel ver. 1.2.5");
}

TEST (Core, TheErrorLabelFitsItsLinesInsideA40PixelBorder)
{
    const auto label = KestCore::createErrorLabel ("short\n\na much longer second line");
    const juce::Font font (20.0f, juce::Font::bold);
    EXPECT_EQ (label->getFont(), font);
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (40));
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), juce::Colour (0xff8b0000));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    // Three lines of 20 pixels plus the 40 pixel border above and below make 140. Dropping the
    // empty line in the middle would give 120.
    EXPECT_EQ (label->getHeight(), 3 * 20 + 80) << "the empty line counts";
    // The widest line sets the width. It is rounded up to a whole pixel before the two borders are
    // added, so the text is not squeezed by a fraction.
    EXPECT_EQ (label->getWidth(), (int) std::ceil (font.getStringWidthFloat ("a much longer second line")) + 80);
}

TEST (Core, AaxIdsFollowTheMainBusChannels)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    const auto& core = asCore (processor);
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    // Mono and stereo ids differ in their last byte, 61 against 62, and the AudioSuite flag
    // changes the second byte from 63 to 79. The four must stay distinct and constant, because
    // sessions refer to a plug-in by its id.
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (mono, mono, false), 0x6a636161);
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (mono, mono, true), 0x6a796161);
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (stereo, stereo, false), 0x6a636162);
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (stereo, stereo, true), 0x6a796162);
    // Mono into 5.1 has no id of its own. The qualified call below bypasses the override, so the
    // test shows that such layouts are handed on to the JUCE base class.
    const auto other = juce::AudioChannelSet::create5point1();
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (mono, other, false),
               core.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (mono, other, false));
}

TEST (Core, LaterStartsLoadTheInitialPresetAsTheFileHoldsIt)
{
    ProductFolders folders;
    // Declared outside the first block because they must outlive the core that supplies them: one
    // is the default high gain, the other the value saved in the initial preset.
    float changed = 0.0f, fresh = 0.0f;
    {
        auto processor = ProductFolders::start();
        auto& core = asCore (processor);
        fresh = highGainOf (core);
        core.setParameterNormalisedValue (highGain, 0.9f, true, nullptr);
        changed = highGainOf (core);
        ASSERT_NE (changed, fresh);
        // The second argument decides whether the saved state becomes the current one. With false
        // the file holds the raised gain while the core keeps its unsaved changes, which the next
        // line confirms.
        ASSERT_TRUE (core.saveStateToFile (folders.file ("initial.bin"), false, "Initial Preset", {}).wasOk());
        EXPECT_TRUE (core.isDirty()) << "saved without making it current";
    }

    // The flag for a refused file drives three checks: that the two state files are equal again,
    // that the damaged bytes are kept in "initial.bin.refused", and that one line is pending for
    // the user.
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        float highGain;
        const char* sourceName;
        bool refused;
    };
    // The cases run in this order on the same folders, each changing the file left by the one
    // before. The first therefore needs no preparation: it meets the file saved above.
    const Case cases[] = {
        { "a saved initial preset", [] {}, changed, "Initial Preset", false },
        { "an empty file is not loaded", [&] { folders.file ("initial.bin").replaceWithText ({}); }, fresh, "", false },
        { "a damaged file is set aside and made anew from the default state",
          [&] { folders.file ("initial.bin").replaceWithText ("damaged"); }, fresh, "Initial Preset", true },
    };
    for (const auto& c : cases)
    {
        // The pending lines are kept for the whole process, so they are emptied before each start
        // to make the count below belong to this case alone.
        vx::RefusedUserFiles::resetForTesting();
        c.prepare();
        auto processor = ProductFolders::start();
        auto& core = asCore (processor);
        EXPECT_FLOAT_EQ (highGainOf (core), c.highGain) << c.what;
        EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), c.sourceName) << c.what;
        EXPECT_FALSE (core.isDirty()) << c.what;
        // Equality with the default state is expected just for the damaged file, which is made
        // anew. In the first case the saved gain differs, and in the second the file is still
        // empty.
        EXPECT_EQ (folders.file ("default.bin").hasIdenticalContentTo (folders.file ("initial.bin")), c.refused)
            << c.what;
        // Reading a file that does not exist gives an empty string, so one comparison covers both
        // the kept copy and its absence.
        EXPECT_EQ (folders.file ("initial.bin.refused").loadFileAsString(), c.refused ? "damaged" : "") << c.what;
        EXPECT_EQ (vx::RefusedUserFiles::getPendingLines().size(), c.refused ? 1 : 0) << c.what;
    }
    // Leaves no pending line behind for tests that run later in the same process.
    vx::RefusedUserFiles::resetForTesting();
}

// A first start on a disk that fills up on the way: with room for the preferences and "default.bin" but not for the
// copy of it, and with room for half the factory presets' copy. What does not fit is not written, rather than
// written cut short, and a later start with room makes it whole.
TEST (Core, AStartOnAFullDiskLeavesNoFileCutShort)
{
    // Free space is counted in pages of 4096 bytes: 2 pages leave 8192 bytes and 5 leave 20480,
    // which makes the start run out at two different points.
    for (const int freePages : { 2, 5 })
    {
        SCOPED_TRACE (juce::String (freePages) + " pages free");
        ProductFolders folders;
        const auto data = folders.root.getChildFile ("data");
        auto disk = vx::test::ScopedMount::smallDisk (data, 256);
        // Held by pointer because the limit has to end in the middle of the round, before the
        // second start, and not at the end of the scope.
        std::unique_ptr<vx::WholeFileWriter::ScopedDiskFull> seam;
        if (disk.isMounted())
        {
            // The folder is made while there is still room for it; afterwards the disk is filled
            // up.
            folders.userFolder.createDirectory();
            vx::test::ScopedMount::fill (data);
            const auto filler = data.getChildFile ("filler");
            // Cutting the filler back by whole pages frees exactly the space this round allows.
            // The result is asserted, since on a disk that stayed full the round would test
            // something else.
            ASSERT_EQ (::truncate (filler.getFullPathName().toRawUTF8(), filler.getSize() - freePages * 4096), 0);
        }
        else
        {
            // Every file of the checked writer breaks off after 200 bytes: "default.bin" and the copies fail.
            RecordProperty ("full_tmpfs_skipped", disk.whyNot().toStdString());
            seam = std::make_unique<vx::WholeFileWriter::ScopedDiskFull> (200);
        }

        const auto defaultBin = folders.file ("default.bin"), initialBin = folders.file ("initial.bin");
        const auto database = folders.file ("presets.db");
        // A file may be missing after a failed start, but one that exists must be whole. So the
        // copy is compared with its source, and the database has to open.
        const auto expectNothingCutShort = [&] (const char* when)
        {
            if (initialBin.exists())
                EXPECT_TRUE (initialBin.hasIdenticalContentTo (defaultBin)) << when << ": initial.bin";
            if (database.exists())
            {
                vx::PresetManager check ("Kest Arvel", 0, database);
                EXPECT_TRUE (check.open (false, false)) << when << ": presets.db: " << check.getOpenError();
            }
            // A name beginning with a dot marks a leftover temporary file, and none may remain
            // whether or not the write succeeded.
            EXPECT_EQ (folders.userFolder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << when;
        };

        {
            // The processor is destroyed at the end of this small block, so the files are examined
            // after the core has finished with them.
            auto processor = ProductFolders::start();
            asCore (processor);
        }
        expectNothingCutShort ("on the full disk");

        // One of these two lines ends the shortage and the other does nothing: without a mounted
        // disk there is no filler, and with one there is no simulated limit.
        seam.reset();
        data.getChildFile ("filler").deleteFile();
        {
            auto processor = ProductFolders::start();
            asCore (processor);
        }
        expectNothingCutShort ("with room again");
        EXPECT_TRUE (initialBin.existsAsFile());
        EXPECT_TRUE (database.existsAsFile());
        // The simulated limit is 200 bytes whatever the number of pages, so a second round would
        // only repeat the first.
        if (! disk.isMounted())
            break;
    }
}

TEST (Core, AStartWithoutTheSystemFolderGivesTheFailedLoadProcessorAndWritesNothing)
{
    ProductFolders folders;
    // Points the system folder at a path that was never created. It is declared after the folders,
    // so it is destroyed before them.
    const vx::test::ScopedEnvironment noSystem ("KEST_SYSTEM_ROOT",
                                                folders.root.getChildFile ("nowhere").getFullPathName());
    auto processor = ProductFolders::start();
    // The host still receives a processor, never null, but the cast below shows that it is not the
    // product's core.
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (dynamic_cast<Core*> (processor.get()), nullptr);
    EXPECT_FALSE (folders.file ("default.bin").exists());
    EXPECT_FALSE (vx::PluginResources::isAvailable());
}

// Each side keeps its own parameters and its own dirty flag. The test edits A, visits B, returns
// to A and then copies A over B.
TEST (Core, ABSidesExchangeTheRunningStateAndCopyingMakesThemEqual)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);
    KestRecorder recorder;
    core.addListener (&recorder);

    const float start = highGainOf (core);
    core.setABState (true, true);
    EXPECT_TRUE (recorder.calls.isEmpty()) << "A is already active";

    core.setParameterNormalisedValue (highGain, 0.8f, true, nullptr);
    const float edited = highGainOf (core);
    // Stores the edited state as side A and loads side B, which still holds the state from the
    // start.
    core.setABState (false, true);
    EXPECT_FLOAT_EQ (highGainOf (core), start);
    EXPECT_FALSE (core.isAActive());
    EXPECT_FALSE (core.isDirty()) << "the stored side was clean";
    // Switching sides does not add to the undo history; it starts it again with a single entry.
    EXPECT_EQ (core.getUndoHistory().getNames(), juce::StringArray ("State loaded from host"));

    // The edit comes back together with its dirty flag, so that flag belongs to the stored side
    // and is not simply cleared by a switch.
    core.setABState (true, true);
    EXPECT_FLOAT_EQ (highGainOf (core), edited);
    EXPECT_TRUE (core.isDirty());
    EXPECT_EQ (recorder.calls, juce::StringArray ({ "ab", "ab" }));

    // From here both sides hold the edited value. Without the copy, the switch below would bring
    // back the starting one.
    core.copyCurrentStateToOtherAB();
    core.setABState (false, false);
    EXPECT_FLOAT_EQ (highGainOf (core), edited);
    EXPECT_EQ (recorder.calls.size(), 2) << "no notification asked for";
    // The recorder is destroyed before the core, so the core must not keep a pointer to it.
    core.removeListener (&recorder);
}

// Of the calls below, those that repeat the present value or name an unknown id must stay silent,
// which leaves one notification for each kind of change.
TEST (Core, ScribbleOperationsChangeTheSetupMarkDirtyAndNotify)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);
    KestRecorder recorder;
    core.addListener (&recorder);

    const int id = core.addScribble ("note", { 10, 20 }, 14.0f, true);
    EXPECT_TRUE (core.isDirty());
    core.setScribbleText (id, "note", true);            // equal: nothing
    core.setScribbleText (id + 100, "elsewhere", true); // unknown: nothing
    core.setScribbleText (id, "changed", true);
    // The note was created with this height, so the call changes nothing; the one after it does.
    // The two position calls follow the same pattern.
    core.setScribbleHeight (id, 14.0f, true);
    core.setScribbleHeight (id, 18.0f, true);
    core.setScribblePosition (id, { 10, 20 }, true);
    core.setScribblePosition (id, { 30, 40 }, true);
    core.removeScribble (id + 100, true);

    const auto* scribble = core.getKestSetup()->getScribble (id);
    ASSERT_NE (scribble, nullptr);
    EXPECT_EQ (scribble->text, "changed");
    EXPECT_EQ (scribble->height, 18.0f);
    EXPECT_EQ (juce::Point<int> (scribble->x, scribble->y), juce::Point<int> (30, 40));

    core.removeScribble (id, true);
    EXPECT_EQ (core.getKestSetup()->getScribble (id), nullptr);
    juce::StringArray expected;
    for (auto what : { "added ", "text ", "height ", "position ", "removed " })
        expected.add (what + juce::String (id));
    EXPECT_EQ (recorder.calls, expected);

    // Clears the flag that the earlier edits set, so that the next check can be explained by the
    // quiet addition alone.
    core.setDirty (false, false);
    core.addScribble ("quiet", {}, 12.0f, false);
    EXPECT_TRUE (core.isDirty()) << "dirty even without notification";
    // Still the five calls from before, so the addition with notification off reached no listener.
    EXPECT_EQ (recorder.calls.size(), 5);
    core.removeListener (&recorder);
}

// Values beyond a limit are cut or clamped on the way in, because the loader refuses a state that
// exceeds the same limits. A note stored as given could otherwise make a saved state impossible to
// open.
TEST (Core, NoteOperationsKeepWithinTheCapsSoThatEveryStateTheyMakeLoadsAgain)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);

    const auto tooLong = juce::String::repeatedString ("x", 100);
    // Breaks every limit at once: 100 characters where 64 are allowed, both coordinates five times
    // too far out in opposite directions, and a height far above the maximum.
    const int id = core.addScribble (tooLong, { 500000, -500000 }, 1.0e9f, true);
    // A reference to the stored note, so the edits that follow show through it. It is not read
    // again once the loop below adds more notes.
    const auto& note = *core.getKestSetup()->getScribble (id);
    EXPECT_EQ (note.text.length(), KestSetup::maximumScribbleTextLength);
    EXPECT_EQ (juce::Point<int> (note.x, note.y), juce::Point<int> (100000, -100000));
    EXPECT_EQ (note.height, KestSetup::maximumScribbleHeight);

    // NaN compares false with everything, so plain clamping cannot be relied on to catch it. The
    // call is ignored and the former height stays.
    core.setScribbleHeight (id, std::numeric_limits<float>::quiet_NaN(), true);
    EXPECT_EQ (note.height, KestSetup::maximumScribbleHeight) << "no number is no height";
    core.setScribbleHeight (id, -3.0f, true);
    EXPECT_EQ (note.height, 0.0f);
    // The extra character lies beyond the cut, so the stored text remains the same 64 characters.
    core.setScribbleText (id, tooLong + "y", true);
    EXPECT_EQ (note.text, tooLong.substring (0, KestSetup::maximumScribbleTextLength));
    core.setScribblePosition (id, { -200000, 7 }, true);
    EXPECT_EQ (juce::Point<int> (note.x, note.y), juce::Point<int> (-100000, 7));

    // At the count cap another note is refused and nothing changes.
    while (core.canAddScribble())
        core.addScribble ("n", {}, 29.5f, false);
    EXPECT_EQ ((int) core.getKestSetup()->getScribbles().size(), KestSetup::maximumScribbles);
    core.setDirty (false, false);
    KestRecorder recorder;
    core.addListener (&recorder);
    // A refused addition returns 0 in place of an id, and it neither marks the state dirty nor
    // tells the listeners.
    EXPECT_EQ (core.addScribble ("one more", {}, 29.5f, true), 0);
    EXPECT_FALSE (core.isDirty());
    EXPECT_TRUE (recorder.calls.isEmpty());
    core.removeListener (&recorder);

    juce::MemoryBlock state;
    core.getStateData ((int) vx::PluginCore::StateMode::preset, state);
    // With the maximum number of notes and the values left by the edits above, the core's own
    // check has to accept the state it has just produced.
    EXPECT_TRUE (core.checkStateData (state.getData(), (int) state.getSize(), 1).wasOk());
}

TEST (Core, SavingAStateFileFailsWithItsMessageAndLeavesNoTemporaryFile)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);
    // The messages give the full path in quotation marks, so the expected texts are built from the
    // test's own folder.
    const auto quoted = [] (const juce::File& f) { return "\"" + f.getFullPathName() + "\""; };

    const auto folder = folders.root.getChildFile ("a folder");
    folder.createDirectory();
    EXPECT_EQ (core.saveStateToFile (folder, true, "X", {}).getErrorMessage(),
               quoted (folder) + " already exists and is a directory");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"),
               0);

    // The parent folder does not exist, so the write itself fails and the system's reason ends up
    // in the message.
    const auto unreachable = folders.root.getChildFile ("missing").getChildFile ("state.bin");
    EXPECT_EQ (core.saveStateToFile (unreachable, true, "X", {}).getErrorMessage(),
               "Unable to write to " + quoted (unreachable) + " (No such file or directory)");
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Initial Preset") << "failures change nothing";

    // Success replaces the old file whole, leaves nothing beside it and makes the state current.
    core.setParameterNormalisedValue (highGain, 0.7f, true, nullptr);
    const auto target = folders.file ("initial.bin");
    EXPECT_TRUE (core.saveStateToFile (target, true, "Mine", "3").wasOk());
    EXPECT_EQ (folders.userFolder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Mine");
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetId(), "3");
    // Making the saved state current restarts the undo history under the new name, so the gain
    // change made before it is no longer a step of its own.
    EXPECT_EQ (core.getUndoHistory().getNames(), juce::StringArray ("Mine"));

    // The state is fetched again after saving, and the file must match it byte for byte.
    juce::MemoryBlock expected, stored;
    core.getStateData ((int) vx::PluginCore::StateMode::preset, expected);
    target.loadFileAsData (stored);
    EXPECT_EQ (stored, expected);
}

TEST (Core, APresetLoadFromADatabaseShowsTheHostEveryRestoredValue)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);

    // A preset made by the core itself with a raised high gain.
    core.setParameterNormalisedValue (highGain, 0.85f, false, nullptr);
    // Kept as the core reports it, then the gain is moved away, so the value can return only
    // through the preset.
    const float saved = highGainOf (core);
    juce::MemoryBlock content;
    core.getStateData ((int) vx::PluginCore::StateMode::preset, content);
    core.setParameterNormalisedValue (highGain, 0.1f, false, nullptr);

    const auto file = folders.root.getChildFile ("temporary.db");
    ASSERT_TRUE (vx::PresetManager::createDatabase (file));
    vx::PresetManager manager ("Kest Arvel", 0, file);
    ASSERT_TRUE (manager.open (true, false));
    // The new bank is addressed as bank 0 from here on, and the preset inserted into it as preset
    // 0.
    ASSERT_TRUE (manager.insertBank (-1, "Mine", "", false));
    ASSERT_TRUE (manager.insertPreset (0, 0, "Airy", 0, &content, true, false));

    // Attached after the edits above, so the events it collects come from the load.
    vx::test::HostView host (*processor);
    EXPECT_TRUE (core.loadPreset (manager, 0, 0).wasOk());
    EXPECT_FLOAT_EQ (highGainOf (core), saved);
    EXPECT_EQ (core.getCurrentSetup()->getSourceBankName(), "Mine");
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Airy");
    EXPECT_EQ (core.getUndoHistory().getNames(), juce::StringArray ("Airy"));

    // Every automation gets a complete gesture in the registered order, also those whose value did
    // not move. Twelve parameters with three events each make 36.
    juce::StringArray expected;
    for (const auto& name : Core::getAutomatedParameterNames())
        for (auto what : { "begin ka", "value ka", "end ka" })
            expected.add (what + name);
    EXPECT_EQ (host.events, expected);
    EXPECT_FLOAT_EQ (core.getAutomations()[2]->getValue(), saved) << "the host now holds the high gain";
}

// Edits, restores and A/B switches run on this thread while one thread plays audio and another
// sets a host value. First nothing may come out as NaN or infinity, then the engine must have
// settled on the state the core reports.
TEST (Core, ParameterChangesRestoresAndHostValuesRunBesideTheAudio)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);
    processor->setPlayConfigDetails (2, 2, 44100.0, 512);
    processor->prepareToPlay (44100.0, 512);

    std::atomic<bool> stop { false };
    // The audio thread only counts, and the test thread does the checking after the join.
    std::atomic<int> blocks { 0 }, unfinite { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                // Each block is silence with a single impulse, so the processing always has
                // something to ring on.
                buffer.clear();
                buffer.setSample (0, 0, 0.5f);
                // Released after every block, which gives the other threads a chance to take it
                // between two blocks.
                const juce::ScopedLock lock (processor->getCallbackLock());
                processor->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        unfinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;
                blocks.fetch_add (1);
            }
        });
    // Position 2 is the high gain, the same parameter that the main loop edits, so both threads
    // compete for one value.
    auto* hostGain = core.getAutomations()[2];
    std::thread host (
        [&]
        {
            for (int i = 0; ! stop.load(); ++i)
            {
                // Steps through 0.0 to 0.9 and begins again, about once a millisecond.
                hostGain->setValue ((float) (i % 10) / 10.0f);
                juce::Thread::sleep (1);
            }
        });

    // Taken once before the loop, so each restore pulls the parameters back to the same earlier
    // state while both threads keep running.
    juce::MemoryBlock state;
    core.getStateData ((int) vx::PluginCore::StateMode::session, state);
    // Goes on until both conditions are met, at least 60 rounds and at least 50 blocks, so a slow
    // audio thread still gets to overlap with the changes.
    for (int i = 0; i < 60 || blocks.load() < 50; ++i)
    {
        core.setParameterNormalisedValue ({ 0, "mid_gain" }, (float) (i % 7) / 7.0f, true, nullptr);
        core.beginParameterGesture (highGain, true);
        core.setParameterNormalisedValue (highGain, (float) (i % 5) / 5.0f, true, nullptr);
        core.endParameterGesture (highGain, true);
        // Restores fall on rounds 0, 10, 20 and so on, side switches on 0, 15, 30 and so on. On
        // every thirtieth round both happen back to back.
        if (i % 10 == 0)
            core.setStateData (state.getData(), (int) state.getSize(), (int) vx::PluginCore::StateMode::session);
        if (i % 15 == 0)
            core.setABState (! core.isAActive(), true);
        // Lets the message loop run for a moment, so that anything posted to the message thread is
        // delivered between the edits.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    // Both threads use the processor and these local variables, so they have to end before
    // anything is compared or destroyed. A std::thread destroyed while still joinable would also
    // terminate the process.
    stop.store (true);
    host.join();
    audio.join();
    EXPECT_EQ (unfinite.load(), 0);

    // Whatever the order of the changes, the engine ends up playing the state the core reports: a core given that
    // state with no audio running sounds the same.
    core.setParameterNormalisedValue (highGain, 0.8f, true, nullptr);
    juce::MemoryBlock final;
    processor->getStateInformation (final);
    auto reference = ProductFolders::start();
    reference->setStateInformation (final.getData(), (int) final.getSize());
    // If the restored core already differed here, the comparison of the sound would say nothing
    // about the engine, so the test stops.
    ASSERT_FLOAT_EQ (highGainOf (asCore (reference)), highGainOf (core));
    reference->setPlayConfigDetails (2, 2, 44100.0, 512);
    reference->prepareToPlay (44100.0, 512);
    // Both play the same 100 blocks. The first 84 are not measured, which gives what is left of
    // the earlier run time to fade.
    const double played = playedNoiseRms (*processor, 100);
    const double expected = playedNoiseRms (*reference, 100);
    // The tolerance is one percent of the reference level, so it scales with the signal.
    EXPECT_NEAR (played, expected, 0.01 * expected);
    processor->releaseResources();
    reference->releaseResources();
}

TEST (Core, ConfirmingLostChangesFollowsItsPreference)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);
    EXPECT_TRUE (core.shouldConfirmLosingChanges());
    // Written straight into the shared preferences. The running core must follow at its next
    // answer, without being started again.
    vx::PluginResources::getInstance()->getPreferences()->setValue (0x1000001, false, 0, false);
    EXPECT_FALSE (core.shouldConfirmLosingChanges());
}

namespace
{
/** Everything a refused state must leave as it was: the session document (parameters, notes, source, dirty flag,
    tempo) and the undo history's entries and place. */
juce::String coreSnapshot (Core& core)
{
    // The index is included besides the names, because an undo or redo moves the place in the
    // history without changing its entries.
    const auto& history = core.getUndoHistory();
    return core.createStateXml ((int) vx::PluginCore::StateMode::session)->toString() + "\nundo " +
           juce::String (history.getIndex()) + " of " + history.getNames().joinIntoString ("|");
}

/** A state of the core's own document, changed by the edit. */
juce::MemoryBlock editedState (Core& core, int mode, const std::function<void (juce::XmlElement&)>& edit)
{
    // The document is packed after the edit as the core's own states are, so a refusal comes from
    // the changed content and not from a broken container.
    auto state = core.createStateXml (mode);
    edit (*state);
    juce::MemoryBlock block;
    vx::StateDocument::pack (*state, block);
    return block;
}

// Appends notes directly to the document, past the limits that addScribble enforces. The state
// must already have its "scribbles" element. Ids count up from 100, so the expected messages can
// name note 100.
void addNotes (juce::XmlElement& state, int count, const juce::String& text = "n")
{
    auto* notes = state.getChildByName ("scribbles");
    for (int i = 0; i < count; ++i)
    {
        auto* note = notes->createNewChildElement ("scribble");
        note->setAttribute ("id", 100 + i);
        note->setAttribute ("text", text);
        note->setAttribute ("height", 29.5);
    }
}
} // namespace

// The same faulty state is offered through a database preset, a state file and the session call.
// Each must give the same reason and leave the snapshot as it was.
TEST (Core, ARefusedStateChangesNothingWhetherItComesFromAPresetAFileOrThePaste)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);

    const auto file = folders.root.getChildFile ("temporary.db");
    ASSERT_TRUE (vx::PresetManager::createDatabase (file));
    vx::PresetManager manager ("Kest Arvel", 0, file);
    ASSERT_TRUE (manager.open (true, false));
    ASSERT_TRUE (manager.insertBank (-1, "Mine", "", false));

    // A state with a note, a source, unsaved changes and an undo history with a redo step.
    core.setParameterNormalisedValue (highGain, 0.8f, true, nullptr);
    // This note is part of every edited state below, so adding 256 more gives the 257 in the
    // expected message.
    core.addScribble ("Keep me", { 120, 90 }, 23.25f, true);
    core.setSource ("Bank", "Kept", "7", true);
    core.pushUndoState ("first");
    core.pushUndoState ("second");
    // Steps back once, so the history holds an entry that a redo could still reach; a refused load
    // must not drop it.
    core.getUndoHistory().undo();
    ASSERT_TRUE (core.isDirty());
    const auto before = coreSnapshot (core);

    // Builds an edit that copies its name and value, since it is called after this function has
    // returned.
    const auto setAttribute = [] (const char* name, const juce::var& value)
    { return [=] (juce::XmlElement& e) { e.setAttribute (name, value.toString()); }; };
    const auto note = [] (const char* name, const char* value)
    {
        return [=] (juce::XmlElement& e)
        {
            addNotes (e, 1);
            auto* notes = e.getChildByName ("scribbles");
            // New notes are appended, so the last child is the one just added and the core's own
            // note keeps its valid values.
            notes->getChildElement (notes->getNumChildElements() - 1)->setAttribute (name, value);
        };
    };
    const struct
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        const char* reason;
    } cases[] = {
        { "a newer version", setAttribute ("version", 2),
          "The preset has been created with a newer version and cannot be loaded" },
        { "another effect", [] (juce::XmlElement& e) { e.getChildByName ("effect")->setAttribute ("id", "OTHER"); },
          "This is not a preset for QX27" },
        { "one note too many", [] (juce::XmlElement& e) { addNotes (e, KestSetup::maximumScribbles); },
          "The state holds 257 sticky notes; a state may hold at most 256" },
        { "a note's text beyond its cap",
          [] (juce::XmlElement& e) { addNotes (e, 1, juce::String::repeatedString ("x", 65)); },
          "Sticky note 100's text is 65 characters long; a note's text may have at most 64" },
        { "a note far off", note ("x", "1e9"),
          "Sticky note 100's x position (\"1e9\") is not a number from -100000 to 100000" },
        { "a note's height that is no number", note ("height", "nan"),
          "Sticky note 100's height (\"nan\") is not a number from 0 to 1000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each round builds a preset state for the database and the file, and a session state with
        // the same edit for the direct call.
        const auto preset = editedState (core, (int) vx::PluginCore::StateMode::preset, c.edit);
        // Inserted at position 0 again in every round, so the load below meets this round's state.
        // The reasons differ from case to case, and a preset left from an earlier round would give
        // the wrong one.
        ASSERT_TRUE (manager.insertPreset (0, 0, "Refused", 0, &preset, true, false));
        const auto stateFile = folders.root.getChildFile ("refused.bin");
        ASSERT_TRUE (stateFile.replaceWithData (preset.getData(), preset.getSize()));
        const auto session = editedState (core, (int) vx::PluginCore::StateMode::session, c.edit);

        // The elements of the braced list are evaluated from left to right, so all three loads
        // have run one after another before the snapshot is compared.
        const juce::Result results[] = {
            core.loadPreset (manager, 0, 0),
            core.loadStateFromFile (stateFile, "Refused", "1"),
            core.setStateData (session.getData(), (int) session.getSize(), (int) vx::PluginCore::StateMode::session),
        };
        for (const auto& result : results)
            EXPECT_EQ (result.getErrorMessage(), c.reason);
        // The check that loads nothing must give the same reason as the loads themselves.
        EXPECT_EQ (core.checkStateData (preset.getData(), (int) preset.getSize(), 1).getErrorMessage(), c.reason);
        EXPECT_EQ (coreSnapshot (core), before);
    }

    // A session state names its source; a name beyond its cap is refused like the rest.
    const auto longName = editedState (core, (int) vx::PluginCore::StateMode::session,
                                       setAttribute ("source_preset_name", juce::String::repeatedString ("n", 256)));
    // One character over the limit of 255. The name is tested in a session state, as that is where
    // the source is stored.
    EXPECT_EQ (core.setStateData (longName.getData(), (int) longName.getSize(), 0).getErrorMessage(),
               "The source's preset name is 256 characters long; it may have at most 255");
    EXPECT_EQ (coreSnapshot (core), before);

    // At the caps a state loads whole.
    const auto full =
        editedState (core, (int) vx::PluginCore::StateMode::preset,
                     [] (juce::XmlElement& e)
                     {
                         addNotes (e, KestSetup::maximumScribbles - 1,
                                   juce::String::repeatedString ("x", KestSetup::maximumScribbleTextLength));
                     });
    // The 255 added notes and the core's own one make exactly 256, each added text at its full 64
    // characters, so the limits themselves are still allowed.
    EXPECT_TRUE (core.setStateData (full.getData(), (int) full.getSize(), 1).wasOk());
    EXPECT_EQ ((int) core.getKestSetup()->getScribbles().size(), KestSetup::maximumScribbles);
}

TEST (Core, AStateFileOfANewerVersionIsRefusedAndNamesNothing)
{
    ProductFolders folders;
    auto processor = ProductFolders::start();
    auto& core = asCore (processor);

    auto newer = core.createStateXml ((int) vx::PluginCore::StateMode::preset);
    newer->setAttribute ("version", 2);
    juce::MemoryBlock block;
    vx::StateDocument::pack (*newer, block);
    const auto file = folders.root.getChildFile ("newer.bin");
    file.replaceWithData (block.getData(), block.getSize());

    // Set by hand so that a load which cleared the flag before refusing the file would be noticed.
    core.setDirty (true, false);
    // The name and id passed here belong to the file. As it is refused, neither may replace the
    // present source.
    const auto result = core.loadStateFromFile (file, "Newer", "4");
    EXPECT_EQ (result.getErrorMessage(), "The preset has been created with a newer version and cannot be loaded");
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Initial Preset");
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetId(), "");
    EXPECT_TRUE (core.isDirty());
    // The history still has its first entry alone, so the failed load added no step and did not
    // restart it under another name.
    EXPECT_EQ (core.getUndoHistory().getNames(), juce::StringArray ("Initial Preset"));
}
