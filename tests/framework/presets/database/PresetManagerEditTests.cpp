/*
 * Checks the edits of PresetManager on a scratch database: banks and presets are inserted, moved,
 * stored, cleared, replaced and deleted. The tests compare an edit's return value, the listener
 * calls and messages caught by a Recorder, the model the manager shows and the rows in the file.
 * Others force failures through triggers, a second connection or bad documents, and expect the
 * edit to leave no change and no notice. One manager usually serves a whole test, so the indices
 * in a step depend on the steps before it.
 */
#include "PresetTestSupport.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace presettest;
using vx::PresetManager;

namespace
{
// A freshly created, writable database in a folder of its own. The constructor creates the file
// before opening it. folder must stay declared before manager: members are initialised in that
// order and manager takes its path from folder, and on destruction the manager goes first, while
// the folder is still there. A presetsPerBank of 0 gives banks of variable size.
struct WritableDatabase
{
    explicit WritableDatabase (int presetsPerBank = 0)
        : manager ("Kest Arvel", presetsPerBank, folder.getChildFile ("presets.db"))
    {
        EXPECT_TRUE (PresetManager::createDatabase (file()));
        EXPECT_TRUE (manager.open (true, false));
    }

    juce::File file() const { return folder.getChildFile ("presets.db"); }

    vx::test::ScratchFolder folder;
    PresetManager manager;
};

// One step of a scripted sequence: run is applied to the manager and must return expected, and
// calls lists what the listeners hear of it. An edit that changes nothing can return true with no
// calls.
struct Edit
{
    const char* what;
    std::function<bool (PresetManager&)> run;
    bool expected;
    juce::StringArray calls;
};

// Derives the messages from the listener calls, which they must match one to one: "presetMoved 2 0
// 3" becomes "pm_pm;2;0;3". An unknown call name makes ids.at() throw.
juce::StringArray toMessages (const juce::StringArray& calls)
{
    static const std::map<juce::String, juce::String> ids = {
        { "bankInserted", "pm_bi" },  { "bankDeleted", "pm_bd" },    { "bankRenamed", "pm_bh" },
        { "bankMoved", "pm_bm" },     { "presetInserted", "pm_pi" }, { "presetDeleted", "pm_pd" },
        { "presetChanged", "pm_ph" }, { "presetMoved", "pm_pm" },
    };
    juce::StringArray messages;
    for (const auto& call : calls)
    {
        auto words = juce::StringArray::fromTokens (call, " ", "");
        words.set (0, ids.at (words[0]));
        messages.add (words.joinIntoString (";"));
    }
    return messages;
}
} // namespace

TEST (PresetManagerEdits, VariableSizeBanksKeepTheirInvariantsThroughEveryEdit)
{
    WritableDatabase db;
    auto& m = db.manager;
    Recorder recorder (m);
    const auto preset = [] (const char* name, int seed) { return makePreset (name, seed); };

    // The order matters, as the steps share their indices. The banks become the odd one, A, B, so
    // index 2 is B. Its slots grow to p2, empty, p0, p1, and the empty one is filled and named.
    // Moving 0 to 3 gives named, p0, p1, p2: the target is the index the preset has afterwards.
    // Moving 2 to 0 gives p1, named, p0, p2, and with four slots a target of 4 is out of range.
    // Setting an equal name or flag, or clearing an empty slot, succeeds without a call, while a
    // move onto itself fails.
    const std::vector<Edit> edits = {
        { "append bank at -1",
          [] (PresetManager& pm) { return pm.insertBank (-1, "A", "", true); },
          true,
          { "bankInserted 0" } },
        { "append bank past end",
          [] (PresetManager& pm) { return pm.insertBank (99, "B", "", true); },
          true,
          { "bankInserted 1" } },
        { "insert bank in front, odd name",
          [] (PresetManager& pm) { return pm.insertBank (0, "It's; a \"bank\"", "", true); },
          true,
          { "bankInserted 0" } },
        { "append preset",
          [&] (PresetManager& pm) { return pm.storePreset (true, 2, -1, preset ("p0", 0), true); },
          true,
          { "presetInserted 2 0" } },
        { "append preset past end",
          [&] (PresetManager& pm) { return pm.storePreset (true, 2, 7, preset ("p1", 1), true); },
          true,
          { "presetInserted 2 1" } },
        { "insert preset in front",
          [&] (PresetManager& pm) { return pm.storePreset (true, 2, 0, preset ("p2", 2), true); },
          true,
          { "presetInserted 2 0" } },
        { "insert empty preset",
          [] (PresetManager& pm) { return pm.insertEmptyPreset (2, 1, true); },
          true,
          { "presetInserted 2 1" } },
        { "rename empty slot", [] (PresetManager& pm) { return pm.renamePreset (2, 1, "x", true); }, false, {} },
        { "flag empty slot", [] (PresetManager& pm) { return pm.setPresetFlag (2, 1, 1, true); }, false, {} },
        { "content into empty slot",
          [] (PresetManager& pm) { return pm.setPresetContent (2, 1, makeContent (9), true); },
          true,
          { "presetChanged 2 1" } },
        { "rename it",
          [] (PresetManager& pm) { return pm.renamePreset (2, 1, "it's;named", true); },
          true,
          { "presetChanged 2 1" } },
        { "rename unchanged", [] (PresetManager& pm) { return pm.renamePreset (2, 1, "it's;named", true); }, true, {} },
        { "flag it",
          [] (PresetManager& pm) { return pm.setPresetFlag (2, 1, 1, true); },
          true,
          { "presetChanged 2 1" } },
        { "flag unchanged", [] (PresetManager& pm) { return pm.setPresetFlag (2, 1, 1, true); }, true, {} },
        { "replace content",
          [] (PresetManager& pm) { return pm.setPresetContent (2, 1, makeContent (10), true); },
          true,
          { "presetChanged 2 1" } },
        { "move preset down",
          [] (PresetManager& pm) { return pm.movePreset (2, 0, 3, true); },
          true,
          { "presetMoved 2 0 3" } },
        { "move preset up",
          [] (PresetManager& pm) { return pm.movePreset (2, 2, 0, true); },
          true,
          { "presetMoved 2 2 0" } },
        { "move preset onto itself", [] (PresetManager& pm) { return pm.movePreset (2, 1, 1, true); }, false, {} },
        { "move preset out of range", [] (PresetManager& pm) { return pm.movePreset (2, 1, 4, true); }, false, {} },
        { "store over a slot",
          [&] (PresetManager& pm) { return pm.storePreset (false, 2, 3, preset ("r", 11), true); },
          true,
          { "presetChanged 2 3" } },
        { "clear a slot",
          [] (PresetManager& pm) { return pm.clearPreset (2, 3, true); },
          true,
          { "presetChanged 2 3" } },
        { "clear it again", [] (PresetManager& pm) { return pm.clearPreset (2, 3, true); }, true, {} },
        { "delete a preset",
          [] (PresetManager& pm) { return pm.deletePreset (2, 0, true); },
          true,
          { "presetDeleted 2 0" } },
        { "rename bank", [] (PresetManager& pm) { return pm.renameBank (1, "C", true); }, true, { "bankRenamed 1" } },
        { "rename bank unchanged", [] (PresetManager& pm) { return pm.renameBank (1, "C", true); }, true, {} },
        { "move bank onto itself", [] (PresetManager& pm) { return pm.moveBank (2, 2, true); }, false, {} },
        { "move bank", [] (PresetManager& pm) { return pm.moveBank (2, 0, true); }, true, { "bankMoved 2 0" } },
        { "copy a bank in",
          [] (PresetManager& pm)
          {
              // A bank document is sparse: slots 1 and 4 are given, so 0, 2 and 3 become empty
              // slots and the bank has five. The silent append that follows lands at index 5.
              PresetManager::BankData bank;
              bank.name = "Copied";
              bank.createdWithVersionCode = 65536;
              bank.presets[1] = makePreset ("one", 1);
              bank.presets[4] = makePreset ("four", 4);
              return pm.insertBankData (1, bank, true);
          },
          true,
          { "bankInserted 1" } },
        { "silent edit",
          [&] (PresetManager& pm) { return pm.storePreset (true, 1, -1, preset ("quiet", 5), false); },
          true,
          {} },
        { "delete a bank", [] (PresetManager& pm) { return pm.deleteBank (3, true); }, true, { "bankDeleted 3" } },
    };

    juce::StringArray allCalls;
    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        EXPECT_EQ (edit.run (m), edit.expected);
        EXPECT_EQ (recorder.takeCalls(), edit.calls);
        EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));
        allCalls.addArray (edit.calls);
    }
    // Taken once for the whole run, so the order across edits counts too; the silent edit adds
    // neither a call nor a message.
    EXPECT_EQ (recorder.takeMessages(), toMessages (allCalls));

    EXPECT_EQ (bankNames (m), juce::StringArray ({ "B", "Copied", "It's; a \"bank\"" }));
    EXPECT_EQ (presetNames (m, 1), juce::StringArray ({ "", "one", "", "", "four", "quiet" }));
    // Bank B was made by insertBank and carries this number, while the copied bank keeps the one
    // from its document.
    EXPECT_EQ (m.getBankCreatedWithVersionCode (0), 66053);
    EXPECT_EQ (m.getBankCreatedWithVersionCode (1), 65536);

    // p2, p0 and p1 were shuffled around the named one, then "r" stored and cleared, and p1 deleted.
    ASSERT_EQ (presetNames (m, 0), juce::StringArray ({ "it's;named", "p0", "" }));
    juce::MemoryBlock content;
    EXPECT_TRUE (m.getPresetContent (0, 0, content));
    EXPECT_EQ (content, makeContent (10));
    EXPECT_EQ (m.getPresetFlag (0, 0), 1);
    EXPECT_TRUE (m.getPresetContent (0, 1, content));
    EXPECT_EQ (content, makeContent (0));
    EXPECT_TRUE (m.isPresetEmpty (0, 2));
    EXPECT_FALSE (m.getPresetContent (0, 2, content));

    // What the model shows is what the file holds.
    PresetManager reopened ("Kest Arvel", 0, db.file());
    ASSERT_TRUE (reopened.open (false, false));
    EXPECT_EQ (bankNames (reopened), bankNames (m));
    EXPECT_EQ (presetNames (reopened, 0), presetNames (m, 0));
    EXPECT_EQ (presetNames (reopened, 1), presetNames (m, 1));
}

TEST (PresetManagerEdits, MovingBanksShiftsTheOnesBetween)
{
    WritableDatabase db;
    auto& m = db.manager;
    for (const auto* name : { "0", "1", "2", "3", "4" })
        ASSERT_TRUE (m.insertBank (-1, name, "", false));

    // Bank 0 lands at index 3 and the banks at 1 to 3 each move down by one; the bank at 4 is
    // outside the range and stays.
    ASSERT_TRUE (m.moveBank (0, 3, false));
    EXPECT_EQ (bankNames (m), juce::StringArray ({ "1", "2", "3", "0", "4" }));
    EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));

    // The other direction: the bank at index 2, named 3, goes to the front and the two before it
    // move up.
    ASSERT_TRUE (m.moveBank (2, 0, false));
    EXPECT_EQ (bankNames (m), juce::StringArray ({ "3", "1", "2", "0", "4" }));
    EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));

    // The highest index goes first, because deleting bank 0 shifts the ones behind it.
    ASSERT_TRUE (m.deleteBank (4, false));
    ASSERT_TRUE (m.deleteBank (0, false));
    EXPECT_EQ (bankNames (m), juce::StringArray ({ "1", "2", "0" }));
    EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));

    while (m.getNumBanks() > 0)
        ASSERT_TRUE (m.deleteBank (0, false));
    EXPECT_EQ (m.getNumBanks(), 0);
}

TEST (PresetManagerEdits, FixedSizeBanksClearInsteadOfDeleting)
{
    WritableDatabase db (8);
    auto& m = db.manager;
    Recorder recorder (m);

    ASSERT_TRUE (m.insertBank (-1, "", "", true));
    EXPECT_EQ (m.getNumPresets (0), 8);
    EXPECT_TRUE (m.isBankEmpty (0, true));

    // These four calls are refused in a fixed bank, whose slot count has to stay at eight; the
    // list of calls further down shows no trace of them.
    EXPECT_FALSE (m.insertEmptyPreset (0, 0, true));
    EXPECT_FALSE (m.deletePreset (0, 0, true));
    EXPECT_FALSE (m.storePreset (true, 0, 0, makePreset ("x", 1), true));
    EXPECT_FALSE (m.erasePreset (0, 0, true, true));

    // With false the preset goes over the existing slot, which is how a fixed bank is filled. Its
    // flag of 1 must be back at 0 once the slot is cleared.
    ASSERT_TRUE (m.storePreset (false, 0, 3, makePreset ("three", 3, 1), true));
    EXPECT_FALSE (m.isBankEmpty (0, false));
    ASSERT_TRUE (m.movePreset (0, 3, 7, true));
    EXPECT_EQ (m.getPresetName (0, 7), "three");
    EXPECT_TRUE (databaseIsConsistent (db.file(), 8, &m));

    ASSERT_TRUE (m.clearPreset (0, 7, true));
    EXPECT_TRUE (m.isPresetEmpty (0, 7));
    EXPECT_EQ (m.getPresetFlag (0, 7), 0);
    EXPECT_EQ (m.getNumPresets (0), 8);
    EXPECT_TRUE (databaseIsConsistent (db.file(), 8, &m));
    EXPECT_EQ (recorder.takeCalls(),
               juce::StringArray ({ "bankInserted 0", "presetChanged 0 3", "presetMoved 0 3 7", "presetChanged 0 7" }));

    // A bank document fills the remaining slots and may not reach past them.
    PresetManager::BankData bank;
    bank.presets[2] = makePreset ("two", 2);
    ASSERT_TRUE (m.insertBankData (-1, bank, false));
    EXPECT_EQ (m.getNumPresets (1), 8);
    EXPECT_EQ (m.getPresetName (1, 2), "two");
    // Valid keys are 0 to 7, so 8 is the first one past the bank. The refusal covers the whole
    // document, including the valid slot 2, and no bank is added.
    bank.presets[8] = makePreset ("eight", 8);
    EXPECT_FALSE (m.insertBankData (-1, bank, false));
    EXPECT_EQ (m.getNumBanks(), 2);
    EXPECT_TRUE (databaseIsConsistent (db.file(), 8, &m));
}

TEST (PresetManagerEdits, BankDocumentsWithHugeOrNegativeSlotIndicesAreRefused)
{
    WritableDatabase db;
    auto& m = db.manager;
    Recorder recorder (m);

    // The limit itself is refused, so the highest possible index is one below it. Gaps are filled
    // with empty slots, so an unchecked index of two billion would ask for as many rows.
    for (const int index : { PresetManager::maxPresetsPerBank, -1, 2000000000 })
    {
        PresetManager::BankData bank;
        bank.presets[0] = makePreset ("zero", 0);
        bank.presets[index] = makePreset ("far", 1);
        // Slot 0 is fine in each document, yet it must not be stored on its own.
        EXPECT_FALSE (m.insertBankData (-1, bank, true)) << index;
    }
    EXPECT_EQ (m.getNumBanks(), 0);
    EXPECT_EQ (RawDatabase (db.file()).scalar ("SELECT COUNT(*) FROM presets"), 0);
    EXPECT_TRUE (recorder.takeCalls().isEmpty());

    PresetManager::BankData empty;
    // A document with no presets is accepted and gives a bank with no slots.
    ASSERT_TRUE (m.insertBankData (-1, empty, false));
    EXPECT_EQ (m.getNumPresets (0), 0);
}

TEST (PresetManagerEdits, EmptyContentGetsARowOfItsOwn)
{
    WritableDatabase db;
    auto& m = db.manager;
    ASSERT_TRUE (m.insertBank (-1, "A", "", false));
    ASSERT_TRUE (m.storePreset (true, 0, -1, makePreset ("full", 1), false));

    PresetManager::PresetData empty;
    empty.name = "empty";
    // A preset with zero bytes of content is not an empty slot: it counts as filled and can be
    // read. Both ways to get one are covered, storing a preset without content and giving an empty
    // slot zero bytes.
    ASSERT_TRUE (m.storePreset (true, 0, -1, empty, false));
    ASSERT_TRUE (m.storePreset (true, 0, -1, empty, false));
    ASSERT_TRUE (m.insertEmptyPreset (0, -1, false));
    ASSERT_TRUE (m.setPresetContent (0, 3, {}, false));

    for (int p = 1; p <= 3; ++p)
    {
        EXPECT_FALSE (m.isPresetEmpty (0, p));
        // Filled beforehand, so that a size of 0 proves the read replaced the block.
        juce::MemoryBlock content = makeContent (7);
        EXPECT_TRUE (m.getPresetContent (0, p, content));
        EXPECT_EQ (content.getSize(), 0u);
    }
    RawDatabase raw (db.file());
    // Zero bytes have to be stored as an empty value rather than NULL.
    EXPECT_EQ (raw.scalar ("SELECT COUNT(*) FROM presetcontents WHERE content IS NULL"), 0);
    EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));

    // Clearing one of them must leave the others' contents alone.
    ASSERT_TRUE (m.storePreset (false, 0, 1, makePreset ("refilled", 3), false));
    ASSERT_TRUE (m.deletePreset (0, 2, false));
    EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));
    juce::MemoryBlock content;
    EXPECT_TRUE (m.getPresetContent (0, 0, content));
    EXPECT_EQ (content, makeContent (1));
}

TEST (PresetManagerEdits, AMissingContentRowReadsAsFailure)
{
    WritableDatabase db;
    auto& m = db.manager;
    ASSERT_TRUE (m.insertBank (-1, "A", "", false));
    ASSERT_TRUE (m.storePreset (true, 0, -1, makePreset ("p", 1), false));

    RawDatabase (db.file()).exec ("DELETE FROM presetcontents");
    // The block must keep its old bytes on failure, unlike a successful read, which replaces them.
    juce::MemoryBlock content = makeContent (2);
    EXPECT_FALSE (m.getPresetContent (0, 0, content));
    EXPECT_EQ (content, makeContent (2));
}

TEST (PresetManagerEdits, AFailingStatementRollsTheWholeEditBack)
{
    WritableDatabase db;
    auto& m = db.manager;
    ASSERT_TRUE (m.insertBank (-1, "A", "", false));
    ASSERT_TRUE (m.storePreset (true, 0, -1, makePreset ("p0", 0), false));
    ASSERT_TRUE (m.storePreset (true, 0, -1, makePreset ("p1", 1), false));

    // The shift and the content row come before the refused preset row; none of them may stay.
    RawDatabase (db.file()).exec (
        "CREATE TRIGGER forced BEFORE INSERT ON presets BEGIN SELECT RAISE(ABORT, 'no'); END");
    // Taken after the trigger was created, since that changes the file as well.
    const auto before = fileDigest (db.file());
    Recorder recorder (m);

    // Every edit here inserts into presets and so meets the trigger. The insert at index 0 also
    // has p0 and p1 to shift, which would make a partial rollback visible.
    const std::vector<std::pair<const char*, std::function<bool()>>> failing = {
        { "store with insert", [&] { return m.storePreset (true, 0, 0, makePreset ("new", 5), true); } },
        { "insert empty", [&] { return m.insertEmptyPreset (0, 1, true); } },
        { "insert bank data",
          [&] {
              return m.insertBankData (0, { "B", "", 66053, "Kest Arvel", { { 0, makePreset ("x", 1) } } }, true);
          } },
        // The old bank's rows are gone before the new ones are refused: the rollback must bring them back.
        { "replace bank data",
          [&] {
              return m.replaceBankData (0, { "B", "", 66053, "Kest Arvel", { { 0, makePreset ("x", 1) } } }, true);
          } },
    };
    for (const auto& [what, edit] : failing)
    {
        SCOPED_TRACE (what);
        EXPECT_FALSE (edit());
        EXPECT_EQ (fileDigest (db.file()), before);
        EXPECT_EQ (bankNames (m), juce::StringArray ({ "A" }));
        EXPECT_EQ (presetNames (m, 0), juce::StringArray ({ "p0", "p1" }));
        EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));
    }
    EXPECT_TRUE (recorder.takeCalls().isEmpty());
    EXPECT_TRUE (recorder.takeMessages().isEmpty());

    RawDatabase (db.file()).exec ("DROP TRIGGER forced");
    // An edit from the list succeeds once the trigger is gone, so the failures have not left the
    // manager stuck.
    EXPECT_TRUE (m.insertEmptyPreset (0, 1, true));
    EXPECT_EQ (recorder.takeCalls(), juce::StringArray ({ "presetInserted 0 1" }));
}

TEST (PresetManagerEdits, ReplacingABankKeepsItsPlaceAndTellsOfADeletionThenAnInsertion)
{
    WritableDatabase db;
    auto& m = db.manager;
    for (const auto* name : { "A", "B", "C" })
        ASSERT_TRUE (m.insertBank (-1, name, "", false));
    ASSERT_TRUE (m.storePreset (true, 1, -1, makePreset ("old", 3), false));
    Recorder recorder (m);

    // Slot 1 is left out and becomes an empty slot between n0 and n2.
    PresetManager::BankData data { "New B", "", 66053, "Kest Arvel", {} };
    data.presets[0] = makePreset ("n0", 4);
    data.presets[2] = makePreset ("n2", 5, 1);
    EXPECT_TRUE (m.replaceBankData (1, data, true));

    EXPECT_EQ (bankNames (m), juce::StringArray ({ "A", "New B", "C" }));
    EXPECT_EQ (presetNames (m, 1), juce::StringArray ({ "n0", "", "n2" }));
    EXPECT_EQ (m.getPresetFlag (1, 2), 1);
    // Two rows for three slots: the empty slot has none, and the content of the replaced preset is
    // gone.
    EXPECT_EQ (RawDatabase (db.file()).scalar ("SELECT COUNT(*) FROM presetcontents"), 2);
    EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));
    EXPECT_EQ (recorder.takeCalls(), juce::StringArray ({ "bankDeleted 1", "bankInserted 1" }));
    EXPECT_EQ (recorder.takeMessages(), juce::StringArray ({ "pm_bd;1", "pm_bi;1" }));

    // Index 3 is one past the last bank. After that, slot -1 spoils the otherwise valid document,
    // and the refusal must leave bank 1 with the presets it has.
    EXPECT_FALSE (m.replaceBankData (3, data, true));
    data.presets[-1] = makePreset ("bad", 6);
    EXPECT_FALSE (m.replaceBankData (1, data, true));
    EXPECT_EQ (presetNames (m, 1), juce::StringArray ({ "n0", "", "n2" }));
    EXPECT_TRUE (recorder.takeCalls().isEmpty());
}

TEST (PresetManagerEdits, AFailedCommitIsReportedAndLeavesNoOpenTransaction)
{
    WritableDatabase db;
    auto& m = db.manager;
    ASSERT_TRUE (m.insertBank (-1, "A", "", false));
    ASSERT_TRUE (m.storePreset (true, 0, -1, makePreset ("p0", 0), false));

    // Every statement succeeds, but the deferred foreign key makes the COMMIT fail.
    RawDatabase (db.file()).exec ("CREATE TRIGGER dangling AFTER UPDATE OF name ON presets BEGIN "
                                  "UPDATE presets SET contentid = 999999 WHERE presetid = NEW.presetid; END");
    const auto before = fileDigest (db.file());
    Recorder recorder (m);

    // The rename fires the trigger, which points contentid at a row that does not exist. The
    // deferred key is checked at COMMIT, so success is not known before that, and listeners must
    // not be called earlier.
    EXPECT_FALSE (m.renamePreset (0, 0, "renamed", true));
    EXPECT_EQ (m.getPresetName (0, 0), "p0");
    EXPECT_EQ (fileDigest (db.file()), before);
    EXPECT_TRUE (recorder.takeCalls().isEmpty());

    RawDatabase (db.file()).exec ("DROP TRIGGER dangling");
    ASSERT_TRUE (m.renamePreset (0, 0, "renamed", true));
    ASSERT_TRUE (m.renameBank (0, "B", true));
    EXPECT_EQ (recorder.takeCalls(), juce::StringArray ({ "presetChanged 0 0", "bankRenamed 0" }));

    // Had the failed transaction stayed open, these edits would be lost with the connection.
    m.close();
    ASSERT_TRUE (m.open (false, false));
    EXPECT_EQ (m.getPresetName (0, 0), "renamed");
    EXPECT_EQ (m.getBankName (0), "B");
}

TEST (PresetManagerEdits, AnEditWaitsForAnotherWriterThenFails)
{
    WritableDatabase db;
    auto& m = db.manager;
    ASSERT_TRUE (m.insertBank (-1, "A", "", false));
    Recorder recorder (m);

    RawDatabase other (db.file());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without a write, so the rename finds
    // another writer in place.
    ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (m.renameBank (0, "B", true));
    // The manager has to wait out its busy timeout before it gives up; the 100 ms of slack allow
    // for imprecise timing.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, (juce::uint32) PresetManager::busyTimeoutMs - 100);
    EXPECT_EQ (m.getBankName (0), "A");
    EXPECT_TRUE (recorder.takeCalls().isEmpty());

    ASSERT_TRUE (other.exec ("ROLLBACK"));
    EXPECT_TRUE (m.renameBank (0, "B", true));
}

TEST (PresetManagerEdits, ReadersOnOtherThreadsWaitUntilTheEditAndItsListenersAreDone)
{
    WritableDatabase db;
    auto& m = db.manager;

    // Tries to read from a second thread while bankInserted is still running on the writing
    // thread. readerDone is atomic because both threads use it at the same time; banksSeenByReader
    // can be a plain int, as it is read after join().
    struct Listener : PresetManager::Listener
    {
        std::atomic<bool> readerDone { false };
        bool readerWaited = false;
        int banksSeenByReader = -1;
        std::thread reader;

        void bankInserted (PresetManager& pm, int) override
        {
            // The writing thread may still read inside its own edit.
            EXPECT_EQ (pm.getNumBanks(), 1);
            // Joining inside this callback would deadlock: the reader waits for the edit, and the
            // edit for the callback.
            reader = std::thread (
                [this, &pm]
                {
                    banksSeenByReader = pm.getNumBanks();
                    readerDone = true;
                });
            // Gives an unblocked reader ample time to finish, so readerDone still being false is
            // taken to mean that it waited.
            juce::Thread::sleep (150);
            readerWaited = ! readerDone;
        }
    } listener;

    m.addListener (&listener);
    ASSERT_TRUE (m.insertBank (-1, "A", "", true));
    m.removeListener (&listener);
    // insertBank has returned by now, so the reader can go on and must see the finished edit.
    listener.reader.join();
    EXPECT_TRUE (listener.readerWaited);
    EXPECT_EQ (listener.banksSeenByReader, 1);
}
