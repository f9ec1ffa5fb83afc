/*
 * Checks that an open browser's lists, selection and remembered slots follow edits made directly
 * on the database. A table pairs each edit with the selection and the remembered slots expected
 * after it. One browser serves all the cases: before each edit, start lays the database out afresh
 * and brings the selection back to B/b1. The edit then goes to the preset manager and not through
 * the browser, which has to learn of it by itself.
 */
#include "BrowserTestSupport.h"

using namespace vx;
using namespace vx::test;

namespace
{
struct DatabaseNotifications : BrowserFixture, ::testing::Test
{
    DatabaseNotifications() { open(); }

    /** Bank B shown with b1 selected, and a1 remembered for bank A. */
    void start()
    {
        layOut ({ { "A", { "a0", "a1" } }, { "B", { "b0", "b1", "b2" } }, { "C", { "c0" } } });
        // The stored selection lives in these properties; without the clearing, restoreSelection
        // could bring back one from an earlier case.
        core.getProperties().clear();
        browser->restoreSelection();
        browser->bankListBox->selectRow (0);
        browser->presetListBox->selectRow (1);
        // Going from A to B leaves slot 1 remembered for A. C is not visited and stays at -1.
        browser->bankListBox->selectRow (1);
        browser->presetListBox->selectRow (1);
    }

    /** The shown bank's name and the selected slot's name, "-" for none. */
    juce::String shown() const
    {
        // presetRows turns a list row into a slot number. A selected empty slot gives "B/", no
        // selected slot gives "B/-".
        const int b = browser->shownBank();
        const int row = browser->selectedPresetRow();
        return (b >= 0 ? user().getBankName (b) : juce::String ("-")) + "/" +
               (row >= 0 ? user().getPresetName (b, browser->presetRows[row]) : juce::String ("-"));
    }
};
} // namespace

TEST_F (DatabaseNotifications, TheListsFollowEveryEditOfTheDatabase)
{
    struct Case
    {
        const char* what;
        std::function<bool (PresetManager&)> edit;
        juce::String shown;
        // The slot remembered for each bank, in the order of the banks after the edit, -1 for
        // none. Moving bank 1 to 2 turns { 1, 1, -1 } into { 1, -1, 1 }.
        juce::Array<int> remembered;
    };
    // Moving another slot leaves the row selected, not the slot: b2 moved to the front gives b2,
    // b0, b1, and row 1 now holds b0.
    const std::vector<Case> cases = {
        { "a bank inserted before the shown one is selected; the slots stay with their banks",
          [] (PresetManager& m) { return m.insertBank (0, "New", {}, true); },
          "New/-",
          { -1, 1, 1, -1 } },
        { "deleting the shown bank clears the preset list",
          [] (PresetManager& m) { return m.deleteBank (1, true); },
          "-/-",
          { 1, -1 } },
        { "renaming the shown bank clears the bank selection",
          [] (PresetManager& m) { return m.renameBank (1, "Renamed", true); },
          "-/-",
          { 1, 1, -1 } },
        { "renaming another bank keeps the selection",
          [] (PresetManager& m) { return m.renameBank (2, "D", true); },
          "B/b1",
          { 1, 1, -1 } },
        { "the shown bank moved keeps its selection",
          [] (PresetManager& m) { return m.moveBank (1, 2, true); },
          "B/b1",
          { 1, -1, 1 } },
        { "a slot inserted in the shown bank is selected",
          [] (PresetManager& m) { return m.insertEmptyPreset (1, 0, true); },
          "B/",
          { 1, 0, -1 } },
        { "a slot deleted before the selected one leaves the selection on that row",
          [] (PresetManager& m) { return m.deletePreset (1, 0, true); },
          "B/b2",
          { 1, 1, -1 } },
        { "the last slot deleted moves the selection up",
          [] (PresetManager& m) { return m.deletePreset (1, 2, true) && m.deletePreset (1, 1, true); },
          "B/b0",
          { 1, 0, -1 } },
        { "the selected slot moved stays selected",
          [] (PresetManager& m) { return m.movePreset (1, 1, 2, true); },
          "B/b1",
          { 1, 2, -1 } },
        { "another slot moved keeps the selected row",
          [] (PresetManager& m) { return m.movePreset (1, 2, 0, true); },
          "B/b0",
          { 1, 1, -1 } },
        { "edits of another bank's slots change nothing shown",
          [] (PresetManager& m) { return m.deletePreset (0, 0, true) && m.renamePreset (2, 0, "x", true); },
          "B/b1",
          { 1, 1, -1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        start();
        // Checks the starting point, so that a failure further down can be put down to the edit.
        ASSERT_EQ (shown(), "B/b1");
        ASSERT_EQ (browser->rememberedPresets, juce::Array<int> ({ 1, 1, -1 }));

        ASSERT_TRUE (c.edit (user()));
        EXPECT_EQ (shown(), c.shown);
        EXPECT_EQ (browser->rememberedPresets, c.remembered);
        EXPECT_EQ (browser->bankRows.size(), user().getNumBanks());
        EXPECT_TRUE (consistent());
    }
}
