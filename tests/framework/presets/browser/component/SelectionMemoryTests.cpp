/*
 * Checks how the selection outlives the browser, moved banks and a closed database. Once a browser
 * is gone, the core's properties hold the number of its shown bank and the ids of the slots
 * selected in the banks, and the next browser starts from them. Without a stored bank it turns to
 * the preset the core was loaded from, and then to the first bank. The tests therefore set or
 * clear the properties and the source before they call open.
 */
#include "BrowserTestSupport.h"

using namespace vx;
using namespace vx::test;

namespace
{
struct SelectionMemory : BrowserFixture, ::testing::Test
{
    SelectionMemory()
    {
        layOut ({ { "A", { "a0", "a1", "a2" } }, { "B", { "b0", "b1" } }, { "C", { "c0", "c1", "c2" } } });
        // The first browser of each test starts with nothing stored.
        core.getProperties().clear();
    }

    // The bank has to come first, since it decides which slots the preset list holds.
    void choose (int bankRow, int presetRow)
    {
        browser->bankListBox->selectRow (bankRow);
        browser->presetListBox->selectRow (presetRow);
    }

    /** The shown bank's name and the selected slot's name, as "bank/slot" ("-" for nothing selected). */
    juce::String shown() const
    {
        const int b = browser->shownBank();
        const int row = browser->selectedPresetRow();
        return (b >= 0 ? user().getBankName (b) : juce::String ("-")) + "/" +
               (row >= 0 ? user().getPresetName (b, browser->presetRows[row]) : juce::String ("-"));
    }

    // An id stays with its preset, while bank and slot numbers change when banks move.
    juce::int64 idOf (int b, int p) const { return user().getPresetId (b, p); }
};
} // namespace

TEST_F (SelectionMemory, ANewBrowserOpensWhereTheLastOneWasAndEachBankKeepsItsSlot)
{
    open();
    choose (0, 2);
    // B is passed over, so it has no stored id and shows "B/-" later on.
    choose (2, 1);
    browser.reset();

    auto& properties = core.getProperties();
    EXPECT_EQ ((int) properties["lastSelectedBank"], 2);
    const auto* ids = properties["presetsSelectedInBanks"].getArray();
    ASSERT_NE (ids, nullptr);
    ASSERT_EQ (ids->size(), 2) << "one id per bank with a selected slot, from the last bank to the first";
    EXPECT_EQ ((juce::int64) (*ids)[0], idOf (2, 1));
    EXPECT_EQ ((juce::int64) (*ids)[1], idOf (0, 2));

    open();
    EXPECT_EQ (shown(), "C/c1");
    browser->bankListBox->selectRow (0);
    EXPECT_EQ (shown(), "A/a2");
    browser->bankListBox->selectRow (1);
    EXPECT_EQ (shown(), "B/-");
}

TEST_F (SelectionMemory, TheSlotsAreStoredByIdSoTheyFollowTheirBanksWhenBanksMove)
{
    open();
    choose (0, 1);
    choose (2, 2);

    // The shown bank moves to the top and stays shown with its slot; the remembered slot of A moves with A.
    ASSERT_TRUE (user().moveBank (2, 0, true));
    EXPECT_EQ (browser->selectedBankRow(), 0);
    EXPECT_EQ (shown(), "C/c2");
    // The banks are now C, A, B, and each entry has moved along with its bank.
    EXPECT_EQ (browser->rememberedPresets, juce::Array<int> ({ 2, 1, -1 }));

    browser.reset();
    // The order becomes C, B, A. The stored bank number 0 still means C, while A is now at 2.
    ASSERT_TRUE (user().moveBank (1, 2, true)); // no browser is listening now
    open();
    EXPECT_EQ (shown(), "C/c2");
    browser->bankListBox->selectRow (2);
    EXPECT_EQ (shown(), "A/a1") << "found again by its id";
}

TEST_F (SelectionMemory, WithoutAStoredBankTheSourcePresetIsSelectedElseTheFirstBank)
{
    ASSERT_TRUE (core.loadPreset (user(), 1, 1).wasOk());
    open();
    EXPECT_EQ (shown(), "B/b1");
    EXPECT_EQ (browser->loadedPresetLabel->getText(), "b1");

    browser.reset();
    core.getProperties().clear();
    // The source has to go too, or b1 would be selected again.
    core.setSource ({}, {}, {}, false);
    open();
    EXPECT_EQ (browser->selectedBankRow(), 0);
    EXPECT_EQ (shown(), "A/-");
    EXPECT_EQ (browser->loadedPresetLabel->getText(), "");

    // A stored bank wins over the source; ids of presets that are gone are passed over.
    browser.reset();
    core.getProperties().clear();
    core.getProperties().set ("lastSelectedBank", 2);
    core.getProperties().set ("presetsSelectedInBanks",
                              juce::Array<juce::var> { juce::var ((juce::int64) 999999), juce::var (idOf (2, 0)) });
    // The source points at B/b1, while the stored bank is C. The unknown id is skipped and the
    // next one selects c0.
    ASSERT_TRUE (core.loadPreset (user(), 1, 1).wasOk());
    open();
    EXPECT_EQ (shown(), "C/c0");
}

TEST_F (SelectionMemory, OfTwoStoredIdsInOneBankTheFirstWins)
{
    core.getProperties().set ("presetsSelectedInBanks",
                              juce::Array<juce::var> { juce::var (idOf (0, 2)), juce::var (idOf (0, 0)) });
    // Both ids belong to bank A: a2 comes first and is kept, a0 does not replace it.
    core.getProperties().set ("lastSelectedBank", 0);
    open();
    EXPECT_EQ (shown(), "A/a2");
}

TEST_F (SelectionMemory, SelectingAPresetIdShowsItsBankAndSlotWhereTheyAreShown)
{
    open();
    struct Case
    {
        const char* what;
        // A function, because some cases hide something first, and that must not happen before
        // their turn.
        std::function<juce::String()> id;
        juce::String expected;
    };
    // The cases build on each other in one browser: the second and third expect the C/c2 left by
    // the first. In the last, hiding A leaves the rows B and C, so row 1 is C, and asking for a1
    // has to clear that selection.
    const std::vector<Case> cases = {
        { "a slot of another bank", [&] { return juce::String (idOf (2, 2)); }, "C/c2" },
        { "an empty text changes nothing", [] { return juce::String(); }, "C/c2" },
        { "an unknown id changes nothing", [] { return juce::String ("424242"); }, "C/c2" },
        { "a hidden slot shows its bank and remembers it",
          [&]
          {
              browser->hiddenPresets.add ("1/1");
              return juce::String (idOf (1, 1));
          },
          "B/-" },
        { "a hidden bank clears the bank selection",
          [&]
          {
              browser->hiddenBanks.add (0);
              browser->refreshBankList();
              browser->bankListBox->selectRow (1);
              return juce::String (idOf (0, 1));
          },
          "-/-" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        browser->selectPresetWithId (c.id());
        EXPECT_EQ (shown(), c.expected);
    }
    // The index is the bank's number, not its row: B is still 1 although A is hidden and B is in
    // row 0.
    EXPECT_EQ (browser->rememberedPresets[1], 1) << "the hidden slot is remembered for its bank";
}

TEST_F (SelectionMemory, AClosedDatabaseEmptiesTheListsAndReopeningRestoresTheSelection)
{
    open();
    choose (1, 1);
    user().close();
    EXPECT_EQ (browser->bankListBox->getModel()->getNumRows(), 0);
    EXPECT_EQ (browser->presetListBox->getModel()->getNumRows(), 0);
    EXPECT_EQ (browser->shownBank(), -1);

    // The same browser refills its lists when the database opens again; no new one is made.
    ASSERT_TRUE (user().open (true, true));
    EXPECT_EQ (browser->bankRows.size(), 3);
    EXPECT_EQ (shown(), "B/b1");
}
