/*
 * Pins down how a plugin core writes its state and takes it back: as packed blobs, as XML, from
 * files, from preset slots and from its own undo history. Tests that care about notifications
 * attach a Recorder to a TestCore and compare the whole list of calls, so the order of the calls
 * is checked as well as their presence. The setup's record lists the values that reached it
 * through restores, which shows whether a restore touched the setup. Tests of refused input
 * compare dirty flag, source names and undo names with what was there before. A Recorder is a
 * local declared after its core, so it is destroyed first and has to be removed before the test
 * ends.
 */
#include "CoreTestParameters.h"
#include "ScratchFolder.h"
#include "XmlAttributes.h"

#include "framework/core/processor/PluginCore.h"
#include "framework/presets/database/PresetManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace vx;
using namespace vx::test;

namespace
{
/** Records every core notification in the order it came. */
struct Recorder : PluginCore::Listener
{
    void undoHistoryChanged (PluginCore&) override { calls.add ("undo"); }
    void stateRestored (PluginCore&, int mode) override
    {
        // The mode number is part of the entry: a restore in preset mode gives "restored 1" and
        // one in undoRedo mode "restored 2".
        calls.add ("restored " + juce::String (mode));
        // Called after the entry is added, so whatever a nested restore records comes behind the
        // entry of the restore that triggered it.
        if (onRestored)
            onRestored();
    }
    void restoringState (PluginCore&, bool finished) override { calls.add (finished ? "finished" : "restoring"); }
    void sourceChanged (PluginCore&) override { calls.add ("source"); }
    // Reads the flag during the callback, so the entry is right only if the core changes its flag
    // before it notifies.
    void dirtyChanged (PluginCore& c) override { calls.add (c.isDirty() ? "dirty" : "clean"); }

    juce::StringArray calls;
    // Optional hook that runs while the core is still inside its restore; left empty, the Recorder
    // just records.
    std::function<void()> onRestored;
};

// Gives the packed form that setStateData() accepts and that the tests store in files and preset
// slots. Plain text without this packing is refused.
juce::MemoryBlock pack (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    StateDocument::pack (xml, block);
    return block;
}

// Names of the history entries from oldest to newest; a core that has just been built has the
// single entry "Default state".
juce::StringArray undoNames (const PluginCore& core)
{
    return core.getUndoHistory().getNames();
}
} // namespace

// The modes nest: preset keeps just the setup's own value, undoRedo adds the tempo and its source,
// and session adds the dirty flag and the source names on top.
TEST (CoreState, EachModeCarriesItsOwnAttributesAndRoundTrips)
{
    TestCore core;
    core.setup().record->restoredValue = 7;
    core.setSource ("Bank", "Bright", "42", false);
    core.setDirty (true, false);
    // 97.5 is exact in binary, so it can be compared for equality after going from float through
    // attribute text to double and back.
    core.setCoreBpm (97.5f);
    core.setBpmSource (PluginCore::core);

    struct Case
    {
        PluginCore::StateMode mode;
        juce::StringArray attributes;
    };
    const Case cases[] = {
        { PluginCore::StateMode::session,
          { "value", "setup_dirty", "source_bank_name", "source_preset_name", "source_preset_id", "core_bpm",
            "bpm_source" } },
        { PluginCore::StateMode::preset, { "value" } },
        { PluginCore::StateMode::undoRedo, { "value", "core_bpm", "bpm_source" } },
    };
    for (const auto& c : cases)
    {
        auto xml = core.createStateXml ((int) c.mode);
        ASSERT_NE (xml, nullptr);
        // StringArray equality depends on order, so this fixes the order in which the attributes
        // are written as well as which ones there are.
        EXPECT_EQ (attributeNames (*xml), c.attributes) << (int) c.mode;

        juce::MemoryBlock block;
        core.getStateData ((int) c.mode, block);
        std::unique_ptr<juce::XmlElement> unpacked;
        // Has to be an ASSERT, because the next line dereferences what unpack() hands out.
        ASSERT_TRUE (StateDocument::unpack (block.getData(), block.getSize(), unpacked).wasOk());
        // Passing false means the attribute order is not ignored, so the blob must hold just what
        // createStateXml() returned.
        EXPECT_TRUE (unpacked->isEquivalentTo (xml.get(), false));
    }

    auto session = core.createStateXml ((int) PluginCore::StateMode::session);
    EXPECT_EQ (session->getStringAttribute ("setup_dirty"), "1");
    EXPECT_EQ (session->getStringAttribute ("source_preset_id"), "42");
    EXPECT_EQ (session->getDoubleAttribute ("core_bpm"), 97.5);
    EXPECT_EQ (session->getIntAttribute ("bpm_source"), 1);

    // A second core that has seen none of the setters above, so the values checked below can only
    // have come from the blob.
    TestCore other;
    const auto block = pack (*session);
    EXPECT_TRUE (other.setStateData (block.getData(), (int) block.getSize(), 0).wasOk());
    EXPECT_EQ (other.setup().record->restoredValue.load(), 7);
    EXPECT_TRUE (other.isDirty());
    EXPECT_EQ (other.getCurrentSetup()->getSourceBankName(), "Bank");
    EXPECT_EQ (other.getCurrentSetup()->getSourcePresetName(), "Bright");
    EXPECT_EQ (other.getCoreBpm(), 97.5f);
    EXPECT_EQ (other.getBpmSource(), (int) PluginCore::core);
}

// Runs the same restore with two spellings of the attributes. Both must lead to a dirty core with
// its source named, a history of one entry and the same notifications.
TEST (CoreState, ASessionRestoreTakesDirtyFlagAndSourceQuietlyAndRestartsTheUndoHistory)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> attributes;
        juce::String name, id;
        int bpmSource;
    };
    const Case cases[] = {
        { "current names",
          [] (juce::XmlElement& x)
          {
              x.setAttribute ("setup_dirty", 1);
              x.setAttribute ("source_bank_name", "B");
              x.setAttribute ("source_preset_name", "P");
              x.setAttribute ("source_preset_id", "12");
              x.setAttribute ("bpm_source", 2);
          },
          "P", "12", 2 },
        { "legacy names",
          [] (juce::XmlElement& x)
          {
              x.setAttribute ("_statedirty", "1");
              x.setAttribute ("_statename", "Old");
              x.setAttribute ("_stateId", "5");
              // 7 is not taken over as a tempo source: this case expects 0 afterwards, while the 2
              // in the case above is kept.
              x.setAttribute ("bpm_source", 7);
          },
          "Old", "5", 0 },
    };

    for (const auto& c : cases)
    {
        // Built afresh for each case, so the recorded calls and the dirty flag carry nothing over
        // from the case before.
        TestCore core;
        Recorder recorder;
        core.addListener (&recorder);

        juce::XmlElement state ("setup");
        state.setAttribute ("value", 3);
        c.attributes (state);
        const auto block = pack (state);
        EXPECT_TRUE (core.setStateData (block.getData(), (int) block.getSize(), 0).wasOk()) << c.what;

        EXPECT_TRUE (core.isDirty()) << c.what;
        EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), c.name) << c.what;
        EXPECT_EQ (core.getCurrentSetup()->getSourcePresetId(), c.id) << c.what;
        EXPECT_EQ (core.getBpmSource(), c.bpmSource) << c.what;
        EXPECT_EQ (undoNames (core), juce::StringArray ("State loaded from host")) << c.what;
        // The dirty flag and the history change between "restoring" and "restored 0", so a
        // listener told of the restore already sees both updated. The source names change too, yet
        // no "source" entry may appear.
        EXPECT_EQ (recorder.calls, juce::StringArray ({ "restoring", "dirty", "undo", "restored 0", "finished" }))
            << c.what << ": no sourceChanged";
        core.removeListener (&recorder);
    }
}

// No data at all counts as success and does nothing, while bytes that are not a packed state are
// an error. In both cases no listener is called, not even with "restoring".
TEST (CoreState, EmptyAndForeignBlobsChangeNothing)
{
    TestCore core;
    Recorder recorder;
    core.addListener (&recorder);

    EXPECT_TRUE (core.setStateData (nullptr, 0, 0).wasOk());
    const char garbage[] = "not a packed state at all";
    EXPECT_TRUE (core.setStateData (garbage, (int) sizeof (garbage), 0).failed());

    EXPECT_TRUE (recorder.calls.isEmpty());
    // restoredValues gains an entry for each restore that reaches the setup, so an empty list
    // shows that the blob was turned away before it got there.
    EXPECT_EQ (core.setup().record->restoredValues.size(), 0u);
    EXPECT_EQ (undoNames (core), juce::StringArray ("Default state"));
    core.removeListener (&recorder);
}

// checkStateData() must give the verdict of setStateData() without its effects, for garbage, for a
// valid state and for empty input.
TEST (CoreState, ACheckOfAStateAnswersAsItsRestoreWouldAndChangesNothing)
{
    TestCore core;
    Recorder recorder;
    core.addListener (&recorder);

    const char garbage[] = "not a packed state at all";
    // The result is kept so that its message can be compared at the end with the one a real
    // restore gives for the same bytes.
    const auto refused = core.checkStateData (garbage, (int) sizeof (garbage), 1);
    EXPECT_TRUE (refused.failed());
    juce::XmlElement setup ("setup");
    setup.setAttribute ("value", 7);
    const auto state = pack (setup);
    EXPECT_TRUE (core.checkStateData (state.getData(), (int) state.getSize(), 1).wasOk());
    EXPECT_TRUE (core.checkStateData (nullptr, 0, 1).wasOk());

    EXPECT_TRUE (recorder.calls.isEmpty());
    EXPECT_EQ (core.setup().record->restoredValues.size(), 0u) << "tried on a setup of its own";
    // Comes last because it is a real restore attempt; the expectations above must see a core that
    // has only been checked.
    EXPECT_EQ (refused.getErrorMessage(), core.setStateData (garbage, (int) sizeof (garbage), 1).getErrorMessage());
    core.removeListener (&recorder);
}

// A listener may start a restore from inside stateRestored(). The inner one still reports
// "restored", but it must not open or close a second "restoring" and "finished" pair.
TEST (CoreState, NestedRestoresAnnounceOnlyTheOutermostOne)
{
    TestCore core;
    Recorder outer;
    core.addListener (&outer);

    juce::XmlElement inner ("setup");
    inner.setAttribute ("value", 2);
    bool nested = false;
    outer.onRestored = [&]
    {
        // The inner restore calls this hook again. The first call sets the flag and goes on, the
        // second finds it set and returns; without it the restores would recurse without end.
        if (std::exchange (nested, true))
            return;
        EXPECT_TRUE (core.isRestoringState());
        core.restoreStateFromXml (inner, (int) PluginCore::StateMode::preset);
    };

    juce::XmlElement state ("setup");
    state.setAttribute ("value", 1);
    core.restoreStateFromXml (state, (int) PluginCore::StateMode::preset);

    // Value 1 gives "restoring" and the first "restored 1", the hook then restores value 2 and
    // gives the second, and "finished" follows once the outer restore is done. A preset restore
    // through this call leaves no "dirty" or "undo" entry.
    EXPECT_EQ (outer.calls, juce::StringArray ({ "restoring", "restored 1", "restored 1", "finished" }));
    EXPECT_EQ (core.setup().record->restoredValues, (std::vector<int> { 1, 2 }));
    EXPECT_FALSE (core.isRestoringState());
    core.removeListener (&outer);
}

// Restoring in undoRedo mode applies a stored state but does not move through the history: both
// entries stay and the index remains at 1, although the state came from entry 0.
TEST (CoreState, AnUndoRestoreMarksDirtyAndLeavesTheHistory)
{
    TestCore core;
    core.pushUndoState ("first");
    // Attached after pushUndoState(), so the notification of that push does not end up in the
    // expected list.
    Recorder recorder;
    core.addListener (&recorder);

    core.restoreStateFromXml (*core.getUndoHistory().getState (0), (int) PluginCore::StateMode::undoRedo);
    EXPECT_TRUE (core.isDirty());
    EXPECT_EQ (undoNames (core), juce::StringArray ({ "Default state", "first" }));
    EXPECT_EQ (core.getUndoHistory().getIndex(), 1);
    EXPECT_EQ (recorder.calls, juce::StringArray ({ "restoring", "dirty", "restored 2", "finished" }));
    core.removeListener (&recorder);
}

TEST (CoreState, InPlaceRestoresHoldTheCallbackLockOnlyWhenAskedTo)
{
    for (const bool lockWhileRestoring : { true, false })
    {
        TestCore core;
        core.setLockWhileRestoring (lockWhileRestoring);

        // The callback lock is re-entrant, so only another thread can tell whether the restore holds it.
        struct LockProbe : TestSetup
        {
            explicit LockProbe (juce::AudioProcessor& p)
                : processor (p)
            {
            }
            // Probes the lock from a worker while this thread is in the middle of the restore.
            // tryEnter() returns at once when the lock is taken, whereas a blocking enter() would
            // hang if the restore held the lock and waited for the worker.
            juce::Result restoreFromXml (const juce::XmlElement& xml, int mode) override
            {
                runOnWorker (
                    [this]
                    {
                        heldElsewhere = ! processor.getCallbackLock().tryEnter();
                        // The lock is given back only if the probe got it, and on the same worker
                        // thread, since a critical section has to be left by the thread that
                        // entered it.
                        if (! heldElsewhere)
                            processor.getCallbackLock().exit();
                    });
                return TestSetup::restoreFromXml (xml, mode);
            }
            juce::AudioProcessor& processor;
            bool heldElsewhere = false;
        };

        auto probe = std::make_unique<LockProbe> (core);
        // Ownership moves to the player below, so the raw pointer is taken first. It may be read
        // after the restore because an in-place restore keeps the setup installed.
        auto* probed = probe.get();
        core.getSetupPlayer()->setPendingSetup (std::move (probe), 0);
        core.getSetupPlayer()->installPendingSetup (nullptr);

        // A state without attributes will do, as the test looks only at the lock and not at what
        // is restored.
        juce::XmlElement state ("setup");
        core.restoreStateFromXml (state, (int) PluginCore::StateMode::preset);
        EXPECT_EQ (probed->heldElsewhere, lockWhileRestoring);
    }
}

TEST (CoreState, WithoutInPlaceRestoringANewSetupIsHandedToTheAudioThread)
{
    // Set before the core is built, because createPluginSetup() asks this factory for the core's
    // first setup as well as for the one the restore creates.
    setupFactory() = [] { return new TestSetup (1.0f, -1.0f); }; // tails that never end stay in their slots
    TestCore core;
    core.prepare (48000.0);
    core.setRestoreIntoCurrentSetup (false);
    core.setCoreBpm (90.0f);
    core.setBpmSource (PluginCore::core);
    core.setup().record->restoredValue = 4; // the running state the new setup starts from
    auto* before = core.getCurrentSetup();

    AudioThreadHost audio (core);
    audio.startThread();
    // Blocks have to be running before the restore starts, since it is the audio thread that takes
    // over the new setup.
    audio.waitForBlocks (2);

    juce::XmlElement state ("setup");
    state.setAttribute ("value", 9);
    EXPECT_TRUE (core.restoreStateFromXml (state, (int) PluginCore::StateMode::preset).wasOk());

    auto& now = core.setup();
    EXPECT_NE (&now, before);
    // The new setup first receives the running state, 4, and then the stored one, 9. What a stored
    // state leaves out thus keeps its running value.
    EXPECT_EQ (now.record->restoredValues, (std::vector<int> { 4, 9 }));
    EXPECT_EQ (now.getSampleRate(), 48000.0f);
    // The new engine must be told the core's own tempo, as the core is the tempo source here and
    // no play head is set.
    EXPECT_EQ (now.engine.tempo.load(), 90.0f);
    EXPECT_EQ (core.getSetupPlayer()->getSpilloverSlot (0).getSetup(), before) << "the old setup rings out";
    EXPECT_EQ (core.installed.load(), 1);
    // The audio thread works on the core, so it is stopped before the core's setup is restored in
    // place and before the core is destroyed.
    audio.stopThread (2000);

    // Undo and redo always restore in place.
    auto* current = core.getCurrentSetup();
    core.restoreStateFromXml (state, (int) PluginCore::StateMode::undoRedo);
    EXPECT_EQ (core.getCurrentSetup(), current);
    // The factory is shared by the whole test program. Left set, it would supply the setups of
    // later tests too; null brings back the plain TestSetup.
    setupFactory() = nullptr;
}

// Each refusal must come with its exact message and leave source, dirty flag and history alone. A
// valid file at the end shows that the same core can still load.
TEST (CoreState, LoadingAFileFailsWithItsMessageAndChangesNothing)
{
    ScratchFolder folder;
    const auto empty = folder.getChildFile ("empty.bin");
    empty.create();
    const auto missing = folder.getChildFile ("missing.bin");
    const auto quoted = [] (const juce::File& f) { return "\"" + f.getFullPathName() + "\""; };
    // Sparse: refused by its size, before it is read.
    const auto huge = folder.getChildFile ("huge.bin");
    huge.create();
    // Makes the file 16777216 bytes long, far above the limit of 1048576; the message counts
    // 16777207, nine fewer. If this failed, the file would stay empty and be refused for another
    // reason, hence the ASSERT.
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 16 * 1024 * 1024), 0);

    const std::pair<juce::File, juce::String> cases[] = {
        { folder.get(), "Cannot load from " + quoted (folder.get()) + " because it is a directory" },
        { missing, "Cannot load from " + quoted (missing) + " because it does not exist" },
        { empty, "Cannot load from " + quoted (empty) + " because it is empty" },
        { huge, "Cannot load from " + quoted (huge) +
                    ". The state is 16.0 MB (16777207 bytes) long; a state may hold at most 1.0 MB (1048576 bytes)" },
    };

    TestCore core;
    core.setSource ("Bank", "Kept", "1", false);
    core.setDirty (true, false);
    Recorder recorder;
    core.addListener (&recorder);
    for (const auto& [file, message] : cases)
    {
        // The name and id passed in must not stick when loading fails; "Kept" is checked below.
        const auto result = core.loadStateFromFile (file, "Named", "9");
        EXPECT_EQ (result.getErrorMessage(), message);
    }
    EXPECT_TRUE (recorder.calls.isEmpty());
    EXPECT_TRUE (core.isDirty());
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Kept");
    EXPECT_EQ (undoNames (core), juce::StringArray ("Default state"));

    // A readable file names the source, cleans the state and restarts the history.
    juce::XmlElement stored ("setup");
    stored.setAttribute ("value", 5);
    const auto file = folder.getChildFile ("state.bin");
    const auto block = pack (stored);
    file.replaceWithData (block.getData(), block.getSize());
    EXPECT_TRUE (core.loadStateFromFile (file, "Named", "9").wasOk());
    EXPECT_FALSE (core.isDirty());
    // A file belongs to no bank, so the earlier "Bank" has to be cleared and not left beside the
    // new preset name.
    EXPECT_EQ (core.getCurrentSetup()->getSourceBankName(), "");
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Named");
    EXPECT_EQ (undoNames (core), juce::StringArray ("Named"));
    core.removeListener (&recorder);
}

namespace
{
/** A user database in a folder of its own with one bank: "Bright" (holding a state) and an empty slot. */
struct PresetDatabase
{
    // The order matters: the file must exist before it is opened, and the bank before its slots.
    // EXPECT is used because googletest's ASSERT macros return from the function and cannot be
    // used in a constructor.
    PresetDatabase()
    {
        EXPECT_TRUE (PresetManager::createDatabase (file));
        EXPECT_TRUE (manager.open (true, false));
        EXPECT_TRUE (manager.insertBank (-1, "Bank One", "", false));
        juce::XmlElement state ("setup");
        state.setAttribute ("value", 11);
        const auto content = pack (state);
        EXPECT_TRUE (manager.insertPreset (0, 0, "Bright", 0, &content, true, false));
        EXPECT_TRUE (manager.insertEmptyPreset (0, 1, false));
    }

    // The members depend on their order: the file lies in the folder and the manager takes the
    // file. Destruction runs backwards, so the manager is gone before the folder is.
    ScratchFolder folder;
    juce::File file = folder.getChildFile ("presets.db");
    PresetManager manager { "Kest Arvel", 0, file };
};
} // namespace

TEST (CoreState, LoadingAPresetNamesTheSourceCleansAndRestartsTheHistory)
{
    PresetDatabase db;
    // Checks the fixture first: the two loads below mean something only if slot 0 is filled and
    // slot 1 is empty.
    ASSERT_FALSE (db.manager.isPresetEmpty (0, 0));
    ASSERT_TRUE (db.manager.isPresetEmpty (0, 1));

    TestCore core;
    core.setDirty (true, false);
    Recorder recorder;
    core.addListener (&recorder);

    EXPECT_TRUE (core.loadPreset (db.manager, 0, 0).wasOk());
    EXPECT_EQ (core.setup().record->restoredValue.load(), 11);
    EXPECT_EQ (core.getCurrentSetup()->getSourceBankName(), "Bank One");
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Bright");
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetId(), juce::String (db.manager.getPresetId (0, 0)));
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (undoNames (core), juce::StringArray ("Bright"));
    // Unlike in a session restore, the source, dirty and undo notifications come after "finished",
    // because the preset is named once its state is in place.
    EXPECT_EQ (recorder.calls,
               juce::StringArray ({ "restoring", "restored 1", "finished", "source", "clean", "undo" }));

    // An empty slot loads what a freshly built setup holds.
    EXPECT_TRUE (core.loadPreset (db.manager, 0, 1).wasOk());
    // The 11 from the first load must not survive: the setup is back at -1.
    EXPECT_EQ (core.setup().record->restoredValue.load(), -1);
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "");
    // This is a history of one entry whose name is empty, not an empty history.
    EXPECT_EQ (undoNames (core), juce::StringArray (""));
    core.removeListener (&recorder);
}

// A successful save names the source, cleans the core and restarts the history. A refused one must
// do none of that, or the user would take an unsaved edit for a saved one.
TEST (CoreState, SavingAPresetReportsARefusedWriteAndKeepsTheEdit)
{
    PresetDatabase db;
    TestCore core;
    core.setup().record->restoredValue = 23;

    EXPECT_TRUE (core.savePreset (db.manager, 0, 1, "Saved").wasOk());
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Saved");
    EXPECT_EQ (db.manager.getPresetName (0, 1), "Saved");
    juce::MemoryBlock content;
    // Reads the stored bytes straight from the database, so the check does not depend on the
    // core's own way of loading a preset.
    ASSERT_TRUE (db.manager.getPresetContent (0, 1, content));
    std::unique_ptr<juce::XmlElement> saved;
    ASSERT_TRUE (StateDocument::unpack (content.getData(), content.getSize(), saved).wasOk());
    EXPECT_EQ (attributeNames (*saved), juce::StringArray ("value")) << "presets carry no core attributes";
    EXPECT_EQ (saved->getIntAttribute ("value"), 23);

    // A second manager on the same file, opened without write access, while the fixture's manager
    // opened it with write access.
    PresetManager readOnly ("Kest Arvel", 0, db.file);
    ASSERT_TRUE (readOnly.open (false, false));
    core.setDirty (true, false);
    core.pushUndoState ("edit");

    // Two ways for a write to fail: first a manager that may only read, then one that has been
    // closed. After both, the core must still be dirty, with "Saved" as source and "edit" in the
    // history.
    for (auto* manager : { &readOnly, &db.manager })
    {
        if (manager == &db.manager)
            manager->close();
        const auto result = core.savePreset (*manager, 0, 0, "Lost?");
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("Lost?"));
        EXPECT_TRUE (core.isDirty());
        EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Saved");
        EXPECT_EQ (undoNames (core), juce::StringArray ({ "Saved", "edit" }));
    }
    // Asked through the read-only manager because the other one is closed by now; the failed saves
    // must not have renamed slot 0.
    EXPECT_EQ (readOnly.getPresetName (0, 0), "Bright");
}

// The contents are deleted through a separate SQLite connection while the preset's own entry
// stays. The load can therefore still name "Bright" in its error but finds nothing to restore.
TEST (CoreState, APresetWhoseContentCannotBeReadFailsAndChangesNothing)
{
    PresetDatabase db;
    sqlite3* other = nullptr;
    ASSERT_EQ (sqlite3_open_v2 (db.file.getFullPathName().toRawUTF8(), &other, SQLITE_OPEN_READWRITE, nullptr),
               SQLITE_OK);
    EXPECT_EQ (sqlite3_exec (other, "DELETE FROM presetcontents", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the load, so that this connection cannot interfere with the manager's reading.
    sqlite3_close (other);

    TestCore core;
    core.setSource ("Bank", "Kept", "1", false);
    core.setDirty (true, false);
    Recorder recorder;
    core.addListener (&recorder);

    const auto result = core.loadPreset (db.manager, 0, 0);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("Bright"));
    EXPECT_TRUE (recorder.calls.isEmpty());
    EXPECT_TRUE (core.isDirty());
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "Kept");
    EXPECT_EQ (undoNames (core), juce::StringArray ("Default state"));
    core.removeListener (&recorder);
}
