#include "ListDropSupport.h"

using namespace vx;
using namespace vx::test;
using presettest::bankNames;
using presettest::databaseDump;
using presettest::presetNames;

namespace
{
struct RowDrag : ListDropFixture, ::testing::Test
{
    RowDrag() { reset(); }

    /** Banks A to F, bank A holding the slots a0 to a5, rows 20 high. */
    void reset()
    {
        layOut ({ { "A", { "a0", "a1", "a2", "a3", "a4", "a5" } },
                  { "B", {} },
                  { "C", {} },
                  { "D", {} },
                  { "E", {} },
                  { "F", {} } });
        core.getProperties().clear();
        open();
        prepare (*browser);
    }

    static void prepare (TestBrowser& b)
    {
        b.bankListBox->setRowHeight (20);
        b.presetListBox->setRowHeight (20);
        b.bankListBox->selectRow (0);
    }

    /** Drops the dragged row at the pointer's position. */
    static void dropRow (juce::ListBox& list, juce::DragAndDropTarget& target, int draggedRow, juce::Point<int> at)
    {
        const auto details = rowDrag (list, draggedRow, at);
        target.itemDragMove (details);
        target.itemDropped (details);
    }
};

/** A dragged row, where it is dropped (before row n, or below the rows) and the order that results. */
struct MoveCase
{
    int dragged;
    int before; ///< the drop row; 6 is below the last row
    juce::StringArray order;
};
} // namespace

TEST_F (RowDrag, ABankRowDroppedBeforeAnotherRowLandsJustBeforeThatRowsBank)
{
    const std::vector<MoveCase> cases {
        { 1, 4, { "A", "C", "D", "B", "E", "F" } }, // moved to index 3, before the bank of row 4
        { 4, 0, { "E", "A", "B", "C", "D", "F" } }, { 0, 6, { "B", "C", "D", "E", "F", "A" } },
        { 1, 1, { "A", "B", "C", "D", "E", "F" } }, // just above itself
        { 1, 2, { "A", "B", "C", "D", "E", "F" } }, // just below itself
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dragged) + " before " + juce::String (c.before));
        reset();
        auto& banks = *browser->bankListBox;
        dropRow (banks, banks, c.dragged, c.before < 6 ? inRow (banks, c.before) : juce::Point<int> { 60, 150 });
        EXPECT_EQ (bankNames (user()), c.order);
        EXPECT_EQ (banks.getDropRow(), -1);
        EXPECT_TRUE (consistent());
    }
}

TEST_F (RowDrag, APresetRowDroppedBeforeAnotherRowLandsJustBeforeThatRowsPreset)
{
    const std::vector<MoveCase> cases {
        { 2, 5, { "a0", "a1", "a3", "a4", "a2", "a5" } }, // moved to index 4, before the preset of row 5
        { 5, 1, { "a0", "a5", "a1", "a2", "a3", "a4" } },
        { 0, 6, { "a1", "a2", "a3", "a4", "a5", "a0" } },
        { 3, 4, { "a0", "a1", "a2", "a3", "a4", "a5" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dragged) + " before " + juce::String (c.before));
        reset();
        auto& presets = *browser->presetListBox;
        dropRow (presets, presets, c.dragged, c.before < 6 ? inRow (presets, c.before) : juce::Point<int> { 60, 150 });
        EXPECT_EQ (presetNames (user(), 0), c.order);
        EXPECT_TRUE (consistent());
    }
}

TEST_F (RowDrag, HiddenRowsAreCountedByWhatTheRowsShow)
{
    // With bank B hidden, row 1 shows C and row 3 shows E.
    browser->hiddenBanks.add (1);
    browser->refreshBankList();
    auto& banks = *browser->bankListBox;
    dropRow (banks, banks, 3, inRow (banks, 1));
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "B", "E", "C", "D", "F" }));
    EXPECT_TRUE (consistent());
}

TEST_F (RowDrag, OnAFixedSizeBankARowDroppedOnARowMovesBeforeItAndPastTheRowsNothingMoves)
{
    auto& fixedBrowser = openFixed (8);
    for (int p = 0; p < 6; ++p)
        ASSERT_TRUE (fixed->storePreset (false, 0, p, presettest::makeStatePreset ("s" + juce::String (p), p), true));
    prepare (fixedBrowser);
    auto& slots = *fixedBrowser.presetListBox;

    // The browser is no drag container inside another: the overwrite rule holds for row drags too.
    dropRow (slots, slots, 2, inRow (slots, 5, true));
    EXPECT_EQ (presetNames (*fixed, 0), juce::StringArray ({ "s0", "s1", "s3", "s4", "s2", "s5", "", "" }));

    const auto before = databaseDump (fixed->getDatabaseFile());
    dropRow (slots, slots, 2, { 60, 190 });
    EXPECT_EQ (databaseDump (fixed->getDatabaseFile()), before);
    EXPECT_TRUE (fixedConsistent());
}

TEST_F (RowDrag, ADragWhoseDescriptionIsNoRowOfTheListMovesNothing)
{
    const auto before = databaseDump (databaseFile());
    auto& banks = *browser->bankListBox;
    for (const auto& description : { juce::var(), juce::var ("1"), juce::var (9), juce::var (-1) })
    {
        banks.itemDropped ({ description, &banks, inRow (banks, 4) });
        browser->presetListBox->itemDropped ({ description, browser->presetListBox, inRow (banks, 4) });
    }
    EXPECT_EQ (databaseDump (databaseFile()), before);
}
