/*
 * Drops files on the bank list and the preset list of a browser and checks what becomes of them in
 * the database. Bank files turn into banks, preset files fill a new bank or go into the bank
 * shown, and drops that are refused leave no trace. A test writes its files with the fixture's
 * helpers, drops them at a point worked out from the row height, then compares names, database
 * dumps and the recorded dialogs. The loops call reset() at the start of each pass, so a pass
 * never sees the banks or dialogs of the one before. Tests on fixed-size banks use the browser
 * from openFixed and must call prepare() on it themselves.
 */
#include "ListDropSupport.h"

using namespace vx;
using namespace vx::test;
using presettest::bankNames;
using presettest::databaseDump;
using presettest::presetNames;

namespace
{
struct FileDrop : ListDropFixture, ::testing::Test
{
    // Runs reset() once so that tests without a loop, and points computed before a loop, already
    // have an open browser with its rows laid out.
    FileDrop() { reset(); }

    /** Banks A (two slots), B (one) and C (none), bank A shown, rows 20 high. */
    void reset()
    {
        // The banks and properties are set before open(), so the browser starts from them and not
        // from what an earlier pass left behind.
        layOut ({ { "A", { "a0", "a1" } }, { "B", { "b0" } }, { "C", {} } });
        core.getProperties().clear();
        open();
        prepare (*browser);
        // Emptied last, which lets a pass count its own dialogs from zero. Scripted answers are
        // not touched here, so a test sets them after reset().
        dialogs.asked.clear();
        dialogs.shown.clear();
    }

    // Gives a browser the three things the tests rely on: a parent whose address can be compared
    // with a dialog's associatedComponent, a known row height, and bank 0 selected so that the
    // preset list has a bank to show.
    void prepare (TestBrowser& b)
    {
        b.setDialogParentComponent (&dialogParent);
        b.bankListBox->setRowHeight (20);
        b.presetListBox->setRowHeight (20);
        b.bankListBox->selectRow (0);
    }

    // At 20 per row, y = 150 falls in row 7. The lists it is used on have three rows at most,
    // ending at y = 60, so the point is past the last row.
    juce::Point<int> belowTheRows() const { return { 60, 150 }; }

    juce::Component dialogParent;
};
} // namespace

TEST_F (FileDrop, BankFilesBecomeBanksInFileOrderAtTheDropPositionAndAnInvalidOneIsReportedAndSkipped)
{
    // The invalid file stands between two valid ones to show that the import goes on after it. Its
    // upper-case extension is accepted as that of a bank file, since the file is tried and then
    // reported.
    const juce::StringArray files { bankFile ("One.vrb", "One", { "o0", "o1" }), junkFile ("Bad.VRB"),
                                    bankFile ("three.vrb", "Three", { "t0" }) };
    struct Case
    {
        juce::Point<int> at;
        juce::StringArray banks;
    };
    // The points are computed once, on the browser the constructor opened. They stay right for
    // later passes because each reset() builds the same rows at the same height. The third
    // argument of inRow picks the lower half of a row: in row 0 that means the gap before row 1,
    // so One and Three land between A and B.
    const std::vector<Case> cases {
        { belowTheRows(), { "A", "B", "C", "One", "Three" } },
        { inRow (*browser->bankListBox, 0, true), { "A", "One", "Three", "B", "C" } },
        { inRow (*browser->bankListBox, 0), { "One", "Three", "A", "B", "C" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.banks.joinIntoString (" "));
        reset();
        drop (*browser->bankListBox, files, c.at);
        EXPECT_EQ (bankNames (user()), c.banks);
        // The new bank's index differs from case to case (3, 1 and 0), so it is looked up by name.
        EXPECT_EQ (presetNames (user(), c.banks.indexOf ("One")), juce::StringArray ({ "o0", "o1" }));
        EXPECT_EQ (messagesShown (dialogs),
                   juce::StringArray ({ "Invalid bank: Bad.VRB does not contain a valid bank for this product" }));
        EXPECT_EQ (dialogs.shown[0].associatedComponent, &dialogParent);
        EXPECT_EQ (dialogs.shown[0].icon, juce::MessageBoxIconType::NoIcon);
        // -1 means that no drop position is marked any more once the drop is over.
        EXPECT_EQ (browser->bankListBox->getDropRow(), -1);
        EXPECT_TRUE (consistent());
    }
}

TEST_F (FileDrop, PresetFilesOnTheBankListFillOneNewBankAndTheUserMayStopAtAnInvalidFile)
{
    // Well-formed XML with a preset tag, so the file has to be refused for what it lacks and not
    // because it fails to parse.
    const auto junk = junkFile ("junk.vrp", "<preset/>");
    const juce::StringArray files { presetFile ("p0.vrp", "First", 1), junk, presetFile ("p2.vrp", "Third", 2) };
    for (const bool carryOn : { true, false })
    {
        SCOPED_TRACE (carryOn ? "Continue with next file" : "Abort");
        reset();
        // One answer is enough, as the drop holds one invalid file. True carries on with the third
        // file, false stops there, and "First" stays in either case because it was imported before
        // the question.
        dialogs.answers = { carryOn };
        // The upper part of row 1 is the gap before B, so the new bank gets index 1 and B moves to
        // 2.
        drop (*browser->bankListBox, files, inRow (*browser->bankListBox, 1));

        EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "New bank", "B", "C" }));
        EXPECT_EQ (presetNames (user(), 1),
                   carryOn ? juce::StringArray ({ "First", "Third" }) : juce::StringArray ({ "First" }));
        ASSERT_EQ (dialogs.asked.size(), 1u);
        const auto& question = dialogs.asked[0];
        EXPECT_EQ (question.title, "Invalid preset");
        // The question quotes the string junkFile returned, whereas the message for an invalid
        // bank file gives the bare file name.
        EXPECT_EQ (question.message,
                   "\"" + junk + "\"\ndoes not contain a valid preset for this product and will be skipped");
        EXPECT_EQ (question.okText, "Continue with next file");
        EXPECT_EQ (question.cancelText, "Abort");
        EXPECT_EQ (question.icon, juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ (question.associatedComponent, &dialogParent);
        EXPECT_TRUE (consistent());
    }
}

// Covers the limit a fixed bank size sets: a drop of more files than the new bank has slots is cut
// off by counting files tried, not presets stored.
TEST_F (FileDrop, PresetFilesOnTheBankListOfFixedSizeBanksFillOnlyTheSlotsTheNewBankHas)
{
    auto& fixedBrowser = openFixed (4);
    prepare (fixedBrowser);
    dialogs.answers = { true };
    juce::StringArray files { presetFile ("p0.vrp", "p0", 1), junkFile ("junk.vrp") };
    // Starts at 2 because index 1 is the junk file, so each name gives the file's place in the
    // drop. Of the six files, p0, p2 and p3 take slots 0 to 2 without a gap for the junk, and p4
    // and p5 are not tried.
    for (int i = 2; i < 6; ++i)
        files.add (presetFile ("p" + juce::String (i) + ".vrp", "p" + juce::String (i), i));

    drop (*fixedBrowser.bankListBox, files, belowTheRows());

    // Four slots: the first four files are tried, one of them invalid, so the last slot stays empty.
    EXPECT_EQ (bankNames (*fixed), juce::StringArray ({ "F0", "New bank" }));
    EXPECT_EQ (presetNames (*fixed, 1), juce::StringArray ({ "p0", "p2", "p3", "" }));
    EXPECT_EQ (dialogs.asked.size(), 1u);
    EXPECT_TRUE (fixedConsistent());
}

TEST_F (FileDrop, PresetFilesOnThePresetListAreInsertedInFileOrderAtTheDropPosition)
{
    const juce::StringArray files { presetFile ("x.vrp", "x", 1), junkFile ("junk.vrp"), presetFile ("y.vrp", "y", 2) };
    struct Case
    {
        int bank;
        juce::Point<int> at;
        juce::StringArray slots;
    };
    // The first two cases name the same gap from both sides: the upper part of row 1 and the lower
    // half of row 0 both insert at index 1. Bank 2 has no slots, so even a point at the height of
    // row 0 leads to index 0.
    const std::vector<Case> cases {
        { 0, inRow (*browser->presetListBox, 1), { "a0", "x", "y", "a1" } },
        { 0, inRow (*browser->presetListBox, 0, true), { "a0", "x", "y", "a1" } },
        { 0, inRow (*browser->presetListBox, 0), { "x", "y", "a0", "a1" } },
        { 0, belowTheRows(), { "a0", "a1", "x", "y" } },
        { 2, belowTheRows(), { "x", "y" } },
        { 2, inRow (*browser->presetListBox, 0), { "x", "y" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slots.joinIntoString (" "));
        reset();
        // Must follow reset(), which selects bank 0 again.
        browser->bankListBox->selectRow (c.bank);
        drop (*browser->presetListBox, files, c.at);
        EXPECT_EQ (presetNames (user(), c.bank), c.slots);
        // On this list an invalid file is reported after the fact and not asked about, so no
        // answer is scripted.
        EXPECT_EQ (messagesShown (dialogs),
                   juce::StringArray ({ "Invalid preset: junk.vrp does not contain a valid preset for this product" }));
        EXPECT_EQ (dialogs.shown[0].associatedComponent, &dialogParent);
        EXPECT_TRUE (consistent());
    }
}

TEST_F (FileDrop, OneFileOnAFixedSizeBankReplacesTheSlotUnderThePointerAfterAskingWhenItIsFilled)
{
    auto& fixedBrowser = openFixed (4);
    // Fills slot 1 and leaves slot 0 empty, which gives the test one slot of each kind.
    ASSERT_TRUE (fixed->storePreset (false, 0, 1, presettest::makeStatePreset ("old", 5), true));
    prepare (fixedBrowser);
    auto& slots = *fixedBrowser.presetListBox;
    const auto fresh = presetFile ("fresh.vrp", "fresh", 7);

    // An empty slot takes the preset without a question.
    drop (slots, { fresh }, inRow (slots, 0, true));
    // The point was in the lower half of row 0, yet slot 0 took the preset: in a bank of fixed
    // size a file goes to the row it is over, not into the gap after it.
    EXPECT_TRUE (dialogs.asked.empty());
    EXPECT_EQ (presetNames (*fixed, 0), juce::StringArray ({ "fresh", "old", "", "" }));

    // A filled one asks first, associated with the browser itself; "No" leaves the file as it was.
    const auto before = databaseDump (fixed->getDatabaseFile());
    // The dump above already holds "fresh" in slot 0, so a difference after this drop could come
    // only from the refused overwrite.
    dialogs.answers = { false };
    drop (slots, { fresh }, inRow (slots, 1));
    ASSERT_EQ (dialogs.asked.size(), 1u);
    EXPECT_EQ (dialogs.asked[0].title, "Overwrite preset");
    EXPECT_EQ (dialogs.asked[0].message, "The preset will be overwritten. Continue?");
    EXPECT_EQ (dialogs.asked[0].okText, "Yes");
    EXPECT_EQ (dialogs.asked[0].cancelText, "No");
    EXPECT_EQ (dialogs.asked[0].associatedComponent, &fixedBrowser);
    EXPECT_EQ (databaseDump (fixed->getDatabaseFile()), before);

    dialogs.answers = { true };
    drop (slots, { fresh }, inRow (slots, 1));
    // "old" is replaced in place and the bank still has four slots.
    EXPECT_EQ (presetNames (*fixed, 0), juce::StringArray ({ "fresh", "fresh", "", "" }));

    // An invalid file is reported and changes nothing.
    drop (slots, { junkFile ("junk.vrp") }, inRow (slots, 2));
    // The recorded messages were not cleared in between, so this also shows that the three earlier
    // drops reported nothing.
    EXPECT_EQ (messagesShown (dialogs),
               juce::StringArray ({ "Invalid preset: junk.vrp does not contain a valid preset for this product" }));
    EXPECT_EQ (presetNames (*fixed, 0), juce::StringArray ({ "fresh", "fresh", "", "" }));
    EXPECT_TRUE (fixedConsistent());
}

// Runs seven drops that must be refused, each for its own reason, and compares the database once
// at the end.
TEST_F (FileDrop, RefusedDropsChangeNothingAndAskNothing)
{
    const auto bank = bankFile ("b.vrb", "Bee", { "b" });
    const auto preset = presetFile ("p.vrp", "p", 1);
    const auto before = databaseDump (databaseFile());

    // Bank and preset files mixed, in both orders, so that looking at the first file alone would
    // not pass.
    drop (*browser->bankListBox, { bank, preset }, belowTheRows());
    drop (*browser->bankListBox, { preset, bank }, belowTheRows());
    // x = -3 lies to the left of the list, although y = 30 would be the height of row 1.
    drop (*browser->bankListBox, { bank }, { -3, 30 });
    drop (*browser->presetListBox, { bank }, belowTheRows());
    drop (*browser->presetListBox, { preset, bank }, belowTheRows());
    // The entry reads bank/slot, so it disables the very row the next drop aims at.
    browser->disabledPresets.add ("0/1");
    drop (*browser->presetListBox, { preset }, inRow (*browser->presetListBox, 1));
    // With no bank selected, the preset list has no bank that could receive the file.
    browser->bankListBox->deselectAllRows();
    drop (*browser->presetListBox, { preset }, belowTheRows());

    EXPECT_EQ (databaseDump (databaseFile()), before);
    EXPECT_TRUE (dialogs.asked.empty());
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (FileDrop, TheImportRunsOnlyOnceTheDropHasReturnedAndNotAtAllWhenTheListIsGone)
{
    const auto before = databaseDump (databaseFile());
    const juce::StringArray files { junkFile ("junk.vrp"), presetFile ("p.vrp", "p", 1) };

    // Calls the list's handler directly, so the state between the drop and the deferred import can
    // be looked at before flush() runs it.
    browser->bankListBox->filesDropped (files, 60, 150);
    EXPECT_EQ (databaseDump (databaseFile()), before);
    EXPECT_TRUE (dialogs.asked.empty());
    // Can still be set here because the question is not asked until flush().
    dialogs.answers = { true };
    flush();
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "B", "C", "New bank" }));

    const auto afterFirst = databaseDump (databaseFile());
    browser->presetListBox->filesDropped (files, 60, 150);
    // The import is pending when the browser goes. Had it run all the same, the junk file would
    // have left a message in dialogs.shown.
    browser.reset();
    flush();
    EXPECT_EQ (databaseDump (databaseFile()), afterFirst);
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST_F (FileDrop, PresetFilesOnTheBankListOfADatabaseThatRefusesTheNewBankGoNowhere)
{
    // Without the new bank they would have gone into the bank that stands at the drop position.
    user().close();
    ASSERT_TRUE (user().open (false, true));
    // Sets up the browser again after the database was closed and reopened, with bank 0 selected.
    prepare (*browser);
    const auto before = databaseDump (databaseFile());

    // The drop position is index 1, where B stands. An import that went on after the failed
    // insertion would put p and q into B, and the dump would differ.
    drop (*browser->bankListBox, { presetFile ("p.vrp", "p", 1), presetFile ("q.vrp", "q", 2) },
          inRow (*browser->bankListBox, 1));

    EXPECT_EQ (databaseDump (databaseFile()), before);
    EXPECT_TRUE (dialogs.asked.empty());
}
