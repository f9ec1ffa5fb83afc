/*
 * Drives the two lists of a browser on the desktop with synthetic clicks and keys, and checks the
 * prompts, menus, load events and database changes that follow. Answers for the scripted dialogs
 * are queued before the input that asks for them. Timing is part of the input: two clicks in quick
 * succession make a double click, so unrelated clicks are kept apart by more than the double-click
 * timeout. A click that opens a modal menu returns only once the menu is closed, so its
 * MenuResponder has to exist before the click.
 */
#include "BrowserTestSupport.h"
#include "MenuResponder.h"
#include "SyntheticInput.h"

using namespace vx;
using namespace vx::test;
using presettest::bankNames;
using presettest::databaseDump;

namespace
{
struct ListInteraction : BrowserFixture, ::testing::Test
{
    ListInteraction()
    {
        layOut ({ { "A", { "a0", "", "a2" } }, { "B", { "b0" } } });
        // No stored selection may decide which bank is shown at the start.
        core.getProperties().clear();
        openOnDesktop();
        banks = std::make_unique<SyntheticInput> (*browser->bankListBox);
        presets = std::make_unique<SyntheticInput> (*browser->presetListBox);
        // Each load is noted as "loaded bank/slot", so events shows both how many loads there were
        // and of what.
        browser->onPresetLoaded = [this] (int b, int p) { events.add ("loaded " + TestBrowser::slotName (b, p)); };
    }
    ~ListInteraction() override
    {
        // The inputs were made on the browser's list boxes, so they go while those still exist.
        banks.reset();
        presets.reset();
    }

    // The middle of row r, for a list that is not scrolled: with rows 20 high, row 1 gives y = 20
    // + 10 = 30.
    juce::Point<int> row (const juce::ListBox& list, int r) const
    {
        return { 60, r * list.getRowHeight() + list.getRowHeight() / 2 };
    }
    // The star's centre is 10 pixels from the right edge of the row, as in isOverPresetFlag: x 190
    // in a row 200 wide.
    juce::Point<int> star (int r) const
    {
        return { browser->presetListBox->getVisibleRowWidth() - 10, row (*browser->presetListBox, r).y };
    }

    // Clicks the same spot twice, with a pause 150 ms longer than the double-click timeout, so
    // that the second click is a single click on a row already selected.
    void twoSlowClicks (SyntheticInput& input, juce::Point<int> at)
    {
        input.click (at);
        pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
        input.click (at);
    }

    std::unique_ptr<SyntheticInput> banks, presets;
    juce::StringArray events;
};
} // namespace

TEST_F (ListInteraction, ASlowSecondClickRenamesTheBankOrTheFilledSlotInPlace)
{
    dialogs.texts = { juce::String ("Bee") };
    twoSlowClicks (*banks, row (*browser->bankListBox, 1));
    // The prompt may come some time after the second click, so it is waited for.
    ASSERT_TRUE (pumpUntil ([&] { return ! dialogs.prompted.empty(); }, 1500));
    EXPECT_EQ (dialogs.prompted[0].title, "Rename bank");
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "Bee" }));
    // The renamed bank was the shown one: refreshing the list clears the bank selection and the preset list.
    EXPECT_EQ (browser->shownBank(), -1);

    // The preset list is empty after the rename, so a bank has to be chosen again before a slot
    // can be clicked.
    banks->click (row (*browser->bankListBox, 0));
    pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
    dialogs.texts = { juce::String ("zero") };
    twoSlowClicks (*presets, row (*browser->presetListBox, 0));
    ASSERT_TRUE (pumpUntil ([&] { return dialogs.prompted.size() == 2; }, 1500));
    EXPECT_EQ (dialogs.prompted[1].title, "Rename preset");
    EXPECT_EQ (user().getPresetName (0, 0), "zero");

    // An empty slot has no name to change.
    pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
    twoSlowClicks (*presets, row (*browser->presetListBox, 1));
    // That no prompt appears can only be told after giving one the time to appear.
    pumpFor (800);
    EXPECT_EQ (dialogs.prompted.size(), 2u);
}

TEST_F (ListInteraction, ADoubleClickLoadsTheSlotButAClickOnTheStarOnlyTogglesItsFlag)
{
    banks->click (row (*browser->bankListBox, 0));
    // Two clicks without a pause make the double click.
    presets->click (row (*browser->presetListBox, 2));
    presets->click (row (*browser->presetListBox, 2));
    pumpFor (20);
    EXPECT_EQ (events, juce::StringArray ({ "loaded 0/2" }));
    EXPECT_EQ (core.getCurrentSetup()->getSourcePresetName(), "a2");

    // Without this pause the next click could count as a further one of the same series.
    pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
    presets->click (star (0));
    EXPECT_EQ (user().getPresetFlag (0, 0), 1);
    {
        // The responder closes the menu, as the click below would otherwise not return. The flag
        // must still be 0 afterwards: a right click does not toggle.
        MenuResponder dismiss ([] (juce::Component&) { juce::PopupMenu::dismissAllActiveMenus(); });
        presets->click (star (2), juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE (dismiss.acted) << "a right click on the star opens the menu";
        EXPECT_EQ (user().getPresetFlag (0, 2), 0);
    }
    pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);

    // Both clicks of a double click on the star toggle it; nothing is loaded.
    presettest::Recorder recorder (user());
    presets->click (star (2));
    presets->click (star (2));
    pumpFor (20);
    // The flag goes from 0 to 1 and back to 0. Its final value alone would look the same if
    // nothing had happened, so the two notifications are the proof.
    EXPECT_EQ (recorder.takeCalls(), juce::StringArray ({ "presetChanged 0 2", "presetChanged 0 2" }));
    EXPECT_EQ (user().getPresetFlag (0, 2), 0);
    EXPECT_EQ (events, juce::StringArray ({ "loaded 0/2" }));

    // With the slot refused, the click leaves the flag at the 1 it got above, and the attempt is
    // recorded instead.
    browser->disabledPresets.add ("0/0");
    pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
    presets->click (star (0));
    EXPECT_EQ (user().getPresetFlag (0, 0), 1);
    EXPECT_EQ (browser->attempts, juce::StringArray ({ "preset 0/0" }));
    EXPECT_TRUE (consistent());
}

TEST_F (ListInteraction, ReturnLoadsAndDeleteAsksToDelete)
{
    banks->click (row (*browser->bankListBox, 1));
    presets->click (row (*browser->presetListBox, 0));
    EXPECT_TRUE (presets->key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (events, juce::StringArray ({ "loaded 1/0" }));

    // Both questions get false for an answer; what counts here is that each key asks the question
    // for its own list.
    dialogs.answers = { false, false };
    EXPECT_TRUE (presets->key (juce::KeyPress (juce::KeyPress::deleteKey)));
    banks->click (row (*browser->bankListBox, 1));
    EXPECT_TRUE (banks->key (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (titlesAsked (dialogs), juce::StringArray ({ "Delete preset", "Delete bank" }));
}

TEST_F (ListInteraction, ARightClickOnASlotShowsItsMenuModallyAndActsOnTheChoice)
{
    banks->click (row (*browser->bankListBox, 0));
    browser->setPopupMenuItemHeight (30);
    dialogs.texts = { juce::String ("renamed") };
    juce::StringArray texts;
    int itemHeight = 0;
    // The window is gone once the click returns, so what is to be checked later is copied out of
    // it here.
    MenuResponder responder (
        [&] (juce::Component& window)
        {
            texts = MenuResponder::choosableTexts (window);
            itemHeight = MenuResponder::items (window).front()->getHeight();
            EXPECT_TRUE (MenuResponder::choose (window, "Rename"));
        });
    presets->click (row (*browser->presetListBox, 0), juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (responder.acted);
    // Items that cannot be chosen (here "Paste", with nothing on the clipboard) are not offered to the user.
    EXPECT_EQ (texts, juce::StringArray ({ "Rename", "Load", "Save", "Insert", "Delete", "Copy", "Cut",
                                           "Import from file", "Export to file" }));
    EXPECT_EQ (itemHeight, 30);
    // No pumping is needed: the chosen action has been carried out by the time the click returns.
    EXPECT_EQ (user().getPresetName (0, 0), "renamed");

    // Alt at the click offers the inline export; a control click counts as a right click.
    MenuResponder alt (
        [&] (juce::Component& window)
        {
            texts = MenuResponder::choosableTexts (window);
            juce::PopupMenu::dismissAllActiveMenus();
        });
    // Keys held at a click reach its event through the toolkit's modifier state.
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    presets->click (row (*browser->presetListBox, 2));
    // The modifier state is global, so keys left in it would reach later clicks as well.
    juce::ModifierKeys::currentModifiers = {};
    ASSERT_TRUE (alt.acted);
    EXPECT_EQ (texts[texts.size() - 1], "Export to file (inline XML)");
}

TEST_F (ListInteraction, TheBankListBackgroundMenuIsModalAndTheSlotsBackgroundNeedsAShownBank)
{
    MenuResponder responder ([&] (juce::Component& window)
                             { EXPECT_TRUE (MenuResponder::choose (window, "Import from file")); });
    // y 150 is below the two bank rows, on the list's background.
    banks->click ({ 60, 150 }, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (responder.acted);
    ASSERT_TRUE (pumpUntil ([&] { return dialogs.fileRequests.size() == 1; }));
    EXPECT_EQ (dialogs.fileRequests[0].filePatterns, "*.vrb");

    // Without a selected bank there is no shown bank that the preset list's menu could act on.
    browser->bankListBox->deselectAllRows();
    // No menu is expected, but if one opened, it would be dismissed and acted would give it away,
    // instead of the test hanging in it.
    MenuResponder none ([&] (juce::Component&) { juce::PopupMenu::dismissAllActiveMenus(); });
    presets->click ({ 60, 150 }, juce::ModifierKeys::rightButtonModifier);
    pumpFor (200);
    EXPECT_FALSE (none.acted);
}

TEST_F (ListInteraction, ABankRowMenuIsShownWithoutBlockingAndOutlivesTheBrowserSafely)
{
    // No responder is needed here: the click returns with the menu still open, and the test itself
    // looks for its window.
    banks->click (row (*browser->bankListBox, 0), juce::ModifierKeys::rightButtonModifier);
    juce::Component* window = nullptr;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            // The window can be modal before its items are in place, so both are waited for.
            window = juce::Component::getCurrentlyModalComponent();
            return window != nullptr && ! window->getChildren().isEmpty();
        }));
    EXPECT_EQ (MenuResponder::choosableTexts (*window),
               juce::StringArray ({ "Rename", "Create new...", "Delete", "Restore from factory bank...", "Copy", "Cut",
                                    "Import from file", "Export to file" }));

    const auto before = databaseDump (databaseFile());
    // The menu stays open while the browser that opened it goes away, and an item is chosen only
    // then.
    banks.reset();
    presets.reset();
    browser.reset();
    EXPECT_TRUE (MenuResponder::choose (*window, "Delete"));
    // Lets the menu deliver its result, which must neither ask a question nor change the database.
    pumpFor (50);
    EXPECT_TRUE (dialogs.asked.empty());
    EXPECT_EQ (databaseDump (databaseFile()), before);
}
