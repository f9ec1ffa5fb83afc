/*
 * Checks the browser's four context menus in two ways: describe() turns a built menu into lines of
 * text to compare, and running an item must leave its effect in the user database, the scripted
 * dialogs or the core. Bank row items carry their own actions, so runItem() finds them by text;
 * the other menus return ids, which the tests pass to the matching perform method. Menus are built
 * afresh after each change of clipboard or database, because their items depend on both.
 */
#include "BrowserTestSupport.h"

using namespace vx;
using namespace vx::test;
using presettest::bankNames;
using presettest::presetNames;

namespace
{
// Bank A has a filled and an empty slot, so one bank shows both forms of the preset row menu; bank
// B has a single preset to act on. Loads are recorded in events as "loaded bank/slot".
struct BrowserMenus : BrowserFixture, ::testing::Test
{
    BrowserMenus()
    {
        layOut ({ { "A", { "a0", "" } }, { "B", { "b0" } } });
        open();
        browser->onPresetLoaded = [this] (int b, int p) { events.add ("loaded " + TestBrowser::slotName (b, p)); };
    }

    juce::StringArray events;
};
} // namespace

TEST_F (BrowserMenus, TheBankListBackgroundOffersNewBanksImportAndPaste)
{
    // The expected lines and item 4 hold only for a factory database with exactly one bank.
    ASSERT_EQ (factory().getNumBanks(), 1);
    EXPECT_EQ (
        describe (browser->createBankBackgroundMenu()),
        juce::StringArray ({ "> Create new...", "  3 Empty bank", "  -", "  4 From factory bank: Factory Presets",
                             "2 Import from file", "-", "(off) 1 Paste" }));

    // Paste is enabled by mere text on the clipboard. Whether it is a bank is found out when the
    // item runs, which is why pasting below ends in a message and adds no bank.
    dialogs.clipboard = "text";
    factory().close();
    EXPECT_EQ (describe (browser->createBankBackgroundMenu()),
               juce::StringArray ({ "3 Create new", "2 Import from file", "-", "1 Paste" }))
        << "without factory banks there is no sub-menu";

    // Answers the name prompt of the new bank; the paste and the import that follow need no text.
    dialogs.texts = { juce::String ("Z") };
    browser->performBankBackgroundMenuItem (3);
    browser->performBankBackgroundMenuItem (1);
    browser->performBankBackgroundMenuItem (2);
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "B", "Z" }));
    EXPECT_EQ (messagesShown (dialogs), juce::StringArray ({ "Invalid bank: The clipboard content is not a valid "
                                                             "bank for this product" }));
    ASSERT_EQ (dialogs.fileRequests.size(), 1u);
    EXPECT_EQ (dialogs.fileRequests[0].title, "Choose file");
    pumpFor (20);
}

TEST_F (BrowserMenus, FromTheFactoryItemABankIsAppended)
{
    browser->performBankBackgroundMenuItem (4);
    EXPECT_EQ (bankNames (user()), juce::StringArray ("A", "B", factory().getBankName (0)));
}

TEST_F (BrowserMenus, ThePresetListBackgroundImportsOrPastesAtTheEnd)
{
    EXPECT_EQ (describe (browser->createPresetBackgroundMenu()),
               juce::StringArray ({ "2 Import from file", "-", "(off) 1 Paste" }));

    // The paste lands behind the empty slot of bank A and does not fill it. The arguments of the
    // perform call are the bank, then the item id.
    browser->copyPreset (false, 1, 0);
    browser->performPresetBackgroundMenuItem (0, 1);
    EXPECT_EQ (presetNames (user(), 0), juce::StringArray ({ "a0", "", "b0" }));
    browser->performPresetBackgroundMenuItem (0, 2);
    ASSERT_EQ (dialogs.fileRequests.size(), 1u);
    EXPECT_EQ (dialogs.fileRequests[0].filePatterns, "*.vrp");
    pumpFor (20);
}

TEST_F (BrowserMenus, ABankRowMenuCarriesItsActionsAndAltOffersTheInlineExport)
{
    const juce::StringArray withFactory ({ "Rename", "-", "> Create new...", "  Empty bank", "  -",
                                           "  From factory bank: Factory Presets", "Delete",
                                           "> Restore from factory bank...", "  Factory Presets", "-", "Copy", "Cut",
                                           "(off) Paste", "-", "Import from file", "Export to file" });
    EXPECT_EQ (describe (browser->createBankRowMenu (1, false)), withFactory);

    auto inlined = withFactory;
    // Paste is entry 12 of the 16 lines, counting separators and sub-menu lines; a line added
    // before it shifts this index.
    inlined.set (inlined.size() - 1, "Export to file (inline XML)");
    dialogs.clipboard = "x";
    inlined.set (12, "Paste");
    EXPECT_EQ (describe (browser->createBankRowMenu (1, true)), inlined);

    // The separator after the restore sub-menu goes with it, so Delete is directly followed by
    // Copy.
    factory().close();
    EXPECT_EQ (describe (browser->createBankRowMenu (1, false)),
               juce::StringArray ({ "Rename", "-", "Create new", "Delete", "Copy", "Cut", "Paste", "-",
                                    "Import from file", "Export to file" }))
        << "no factory banks: no sub-menus";
}

TEST_F (BrowserMenus, BankRowItemsActOnTheirBankAndTheGuardedOnesAskTheEnabledCheckFirst)
{
    auto menu = browser->createBankRowMenu (1, false);
    dialogs.texts = { juce::String ("Before B") };
    ASSERT_TRUE (runItem (menu, "Empty bank"));
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "Before B", "B" })) << "inserted at the clicked row";

    // The insertion moved B from row 1 to row 2, and the earlier menu stays bound to row 1, so a
    // new one is needed.
    menu = browser->createBankRowMenu (2, true);
    // Disabled only after the menu was built: the check has to happen when an item runs, not when
    // the menu is created.
    browser->disabledBanks.add (2);
    // runItem() compares the whole text, so "Factory Presets" picks the restore item and not "From
    // factory bank: Factory Presets".
    for (const auto* guarded : { "Rename", "Copy", "Cut", "Export to file (inline XML)", "Factory Presets" })
        ASSERT_TRUE (runItem (menu, guarded)) << guarded;
    EXPECT_EQ (browser->attempts, juce::StringArray ({ "bank 2", "bank 2", "bank 2", "bank 2", "bank 2" }));
    // The one prompt is the name asked for "Before B"; the refused items opened no dialog.
    EXPECT_TRUE (dialogs.prompted.size() == 1 && dialogs.asked.empty() && dialogs.fileRequests.empty());

    dialogs.answers = { true };
    ASSERT_TRUE (runItem (menu, "Delete"));
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "Before B" })) << "deleting is not guarded";

    browser->disabledBanks.clear();
    menu = browser->createBankRowMenu (0, false);
    dialogs.answers = { true };
    ASSERT_TRUE (runItem (menu, "Factory Presets"));
    EXPECT_EQ (user().getBankName (0), factory().getBankName (0));
    EXPECT_TRUE (consistent());
}

TEST_F (BrowserMenus, ABankRowMenuThatOutlivesTheBrowserDoesNothing)
{
    auto menu = browser->createBankRowMenu (0, false);
    browser.reset();
    // The items still exist and their actions still run, so runItem() returns true; only the
    // untouched dialogs show that the actions did nothing without their browser.
    for (const auto* item : { "Rename", "Empty bank", "Delete", "Copy", "Export to file" })
        ASSERT_TRUE (runItem (menu, item)) << item;
    EXPECT_TRUE (dialogs.prompted.empty() && dialogs.asked.empty() && dialogs.fileRequests.empty());
    pumpFor (20);
}

TEST_F (BrowserMenus, APresetRowMenuEnablesWhatTheSlotAllows)
{
    EXPECT_EQ (describe (browser->createPresetRowMenu (0, 0, false)),
               juce::StringArray ({ "1 Rename", "-", "5 Load", "6 Save", "7 Insert", "8 Delete", "-", "2 Copy", "3 Cut",
                                    "(off) 4 Paste", "-", "9 Import from file", "10 Export to file" }));
    // Slot 0/1 is empty, so the items that need a preset are off, while those that fill, insert or
    // remove a slot stay on.
    dialogs.clipboard = "x";
    EXPECT_EQ (describe (browser->createPresetRowMenu (0, 1, true)),
               juce::StringArray ({ "(off) 1 Rename", "-", "(off) 5 Load", "6 Save", "7 Insert", "8 Delete", "-",
                                    "(off) 2 Copy", "(off) 3 Cut", "4 Paste", "-", "9 Import from file",
                                    "(off) 10 Export to file (inline XML)" }));
}

TEST_F (BrowserMenus, EveryPresetRowItemRunsItsOperationOnTheSlot)
{
    // One menu item: script prepares the dialogs or the core before it runs, happened checks the
    // result afterwards.
    struct Case
    {
        int id;
        std::function<void()> script;
        std::function<bool()> happened;
    };
    // The order matters, as each case starts from what the last one left. Bank B goes from b0 to
    // r, then ins, r after the insert, ins, ins, r after the paste, ins, r after the cut, and r
    // after the delete. The file requests add up too: import makes the first, export the second.
    const std::vector<Case> cases = {
        { 1, [&] { dialogs.texts = { juce::String ("r") }; }, [&] { return user().getPresetName (1, 0) == "r"; } },
        { 5, [] {}, [&] { return events.contains ("loaded 1/0"); } },
        { 6,
          [&] {
              // The laid-out states use inputs of at most 0.03, so 0.77 makes the core differ from
              // the stored preset and a save that does nothing would fail.
              core.setParameterNormalisedValue ({ 0, "input" }, 0.77f, true, nullptr);
          },
          [&]
          {
              juce::MemoryBlock stored, state;
              core.getStateData ((int) PluginCore::StateMode::preset, state);
              return dialogs.asked.empty() && user().getPresetContent (1, 0, stored) && stored == state;
          } },
        { 7, [&] { dialogs.texts = { juce::String ("ins") }; }, [&] { return user().getPresetName (1, 0) == "ins"; } },
        { 2, [] {}, [&] { return dialogs.clipboard.contains ("name=\"ins\""); } },
        { 4, [] {},
          [&] {
              return presetNames (user(), 1) == juce::StringArray ({ "ins", "ins", "r" });
          } },
        { 3, [] {},
          [&] {
              return presetNames (user(), 1) == juce::StringArray ({ "ins", "r" });
          } },
        { 8, [&] { dialogs.answers = { true }; }, [&] { return presetNames (user(), 1) == juce::StringArray ("r"); } },
        { 9, [] {},
          [&] { return dialogs.fileRequests.size() == 1 && dialogs.fileRequests[0].title == "Choose file"; } },
        { 10, [] {},
          [&]
          { return dialogs.fileRequests.size() == 2 && dialogs.fileRequests[1].title == "Choose destination file"; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        c.script();
        browser->performPresetRowMenuItem (1, 0, c.id, false);
        // Lets work posted to the message loop finish before the result is checked and the next
        // case begins.
        pumpFor (10);
        EXPECT_TRUE (c.happened());
    }
    EXPECT_TRUE (consistent());
}
