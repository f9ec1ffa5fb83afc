/*
 * Tests the toolbar's next and previous preset buttons: which preset a press loads, when a
 * question comes first and what a refused load leaves alone. The tests fill the preset list
 * through the PresetActions fixture, queue dialog answers before the press that needs them, and
 * then check the current name, the input value and the recorded dialogs. In the first two tests
 * the steps follow the name order of one list; the last one builds a toolbar on a bank mode editor
 * and steps by bank and slot.
 */
#include "BankModeEditor.h"
#include "PresetActionsFixture.h"

#include "framework/core/state/StateDocument.h"

using kest::test::PresetActions;

TEST (KestToolbarPresetSteps, NextAndPreviousFollowTheNameOrderWrapAndStartAtAnEndForANameNotListed)
{
    PresetActions t;
    t.layOut ({ "Cello", "", "bass", "Air" }); // name order: Air (3), bass (2), Cello (0)

    const struct
    {
        // From "Cello", the last name, next wraps to "Air"; from "Air" previous wraps to "Cello".
        // A name not in the list, the empty one included, enters at "Air" for next and at "Cello"
        // for previous.
        const char* current;
        bool next;
        const char* loaded;
    } cases[] = {
        { "Air", true, "bass" },
        { "bass", true, "Cello" },
        { "Cello", true, "Air" },
        { "Air", false, "Cello" },
        { "Cello", false, "bass" },
        { "BASS", true, "Air" }, // matched exactly: another letter case is not listed
        { "BASS", false, "Cello" },
        { "Initial Preset", true, "Air" },
        { "Initial Preset", false, "Cello" },
        { "", true, "Air" },
        { "", false, "Cello" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + (c.next ? " next" : " previous"));
        // Only the source is set and no preset is loaded, so the start can be a name that the list
        // does not hold.
        t.core().setSource ({}, c.current, {}, true);
        t.press (c.next ? "loadNextPresetButton" : "loadPreviousPresetButton");
        EXPECT_EQ (t.currentName(), c.loaded);
        EXPECT_FALSE (t.core().isDirty());
    }
    EXPECT_TRUE (t.dialogs.asked.empty()) << "a clean state loads without a question";

    // An empty list: nothing happens.
    t.layOut ({ "" });
    t.core().setSource ({}, "Air", {}, true);
    // Makes the state unsaved: had a press loaded anything, the dirty flag would be gone or a
    // question recorded.
    t.setInput (0.9f);
    for (auto* name : { "loadNextPresetButton", "loadPreviousPresetButton" })
        t.press (name);
    EXPECT_EQ (t.currentName(), "Air");
    EXPECT_TRUE (t.core().isDirty());
    EXPECT_TRUE (t.dialogs.asked.empty());
}

TEST (KestToolbarPresetSteps, ALoadAsksBeforeDiscardingChangesAndARefusedPresetChangesNothing)
{
    PresetActions t;
    t.layOut ({ "Air", "bass" });
    // Starts from a clean, stored preset, so the question below can only come from the edited
    // input.
    ASSERT_TRUE (t.core().loadPreset (t.user(), 0, 0).wasOk());

    t.setInput (0.9f);
    t.dialogs.answers = { false };
    t.press ("loadNextPresetButton");
    ASSERT_EQ (t.dialogs.asked.size(), 1u);
    EXPECT_EQ (t.dialogs.asked[0].title, "Unsaved changes");
    EXPECT_EQ (t.dialogs.asked[0].message, "Loading a new preset will discard unsaved changes. Continue?");
    EXPECT_EQ (t.dialogs.asked[0].okText, "Yes");
    EXPECT_EQ (t.dialogs.asked[0].cancelText, "No");
    EXPECT_EQ (t.currentName(), "Air");
    EXPECT_TRUE (t.inputIs (0.9f));

    t.dialogs.answers = { true };
    t.press ("loadNextPresetButton");
    EXPECT_EQ (t.currentName(), "bass");
    // The input shows that the content was loaded and not just the name changed.
    EXPECT_TRUE (t.inputIs (PresetActions::inputOf (1)));

    PresetActions::setPreference (vx::PreferenceIds::confirmLosingChanges, false);
    t.setInput (0.9f);
    // "bass" is the last of the two names, so next wraps round to "Air".
    t.press ("loadNextPresetButton");
    EXPECT_EQ (t.currentName(), "Air");
    EXPECT_EQ (t.dialogs.asked.size(), 2u) << "not asked with the preference off";

    // A preset a newer version wrote: "Load error", and the state, its name and its history stay.
    auto state = t.stateWithInput (0.8f);
    std::unique_ptr<juce::XmlElement> xml;
    ASSERT_TRUE (vx::StateDocument::unpack (state.getData(), state.getSize(), xml).wasOk());
    // Only the version is raised. The result replaces slot 1, "bass", which is where the next
    // press from "Air" leads.
    xml->setAttribute ("version", 2);
    vx::StateDocument::pack (*xml, state);
    ASSERT_TRUE (t.user().setPresetContent (0, 1, state, true));
    t.setInput (0.3f);
    t.core().pushUndoState ("Input Gain");
    // Taken after the extra undo step, so a history that was reset or extended by the refused load
    // would differ.
    const auto history = t.history();
    t.press ("loadNextPresetButton");
    ASSERT_EQ (t.messageTitles(), "Load error");
    EXPECT_EQ (t.dialogs.shown[0].message, "The preset has been created with a newer version and cannot be loaded");
    EXPECT_EQ (t.currentName(), "Air");
    EXPECT_TRUE (t.inputIs (0.3f));
    EXPECT_TRUE (t.core().isDirty());
    EXPECT_EQ (t.history(), history);
}

TEST (KestToolbarPresetSteps, InBankModeTheyStepThroughFilledSlotsAcrossBanksByTheCurrentId)
{
    PresetActions t;
    t.layOutBanks ({ { "A", { "a0", "", "a2" } }, { "B", {} }, { "C", { "", "c1" } } });
    kest::test::BankModeEditor bankEditor (t.core(), false);
    KestToolbar toolbar (bankEditor);
    // Finds the button among the children of this local toolbar, as the bank mode steps are not
    // made on the fixture's own. The pump lets the posted click run before the lambda returns.
    const auto step = [&toolbar] (bool next)
    {
        for (auto* child : toolbar.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child);
                b != nullptr && b->getName() == (next ? "loadNextPresetButton" : "loadPreviousPresetButton"))
                b->triggerClick();
        vx::test::pumpFor (20);
    };

    const struct
    {
        // The filled slots in order are 0/0, 0/2 and 2/1. Next from 0/2 passes the empty bank B
        // and the empty slot 2/0 to reach "c1".
        int bank, slot;
        bool next;
        const char* loaded;
    } cases[] = {
        { 0, 0, true, "a2" },  { 0, 2, true, "c1" },  { 2, 1, true, "a0" }, // over empty slots and bank B, wrapping
        { 0, 0, false, "c1" }, { 2, 1, false, "a2" }, { 0, 2, false, "a0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bank) + "/" + juce::String (c.slot) + (c.next ? " next" : " previous"));
        ASSERT_TRUE (t.core().loadPreset (t.user(), c.bank, c.slot).wasOk());
        step (c.next);
        EXPECT_EQ (t.currentName(), c.loaded);
    }

    // A state of no stored preset does not move; a single preset reloads itself.
    t.core().setSource ({}, "a0", {}, true);
    t.setInput (0.9f);
    step (true);
    EXPECT_TRUE (t.inputIs (0.9f));

    t.layOutBanks ({ { "A", { "", "only" } }, { "B", { "" } } });
    ASSERT_TRUE (t.core().loadPreset (t.user(), 0, 1).wasOk());
    t.setInput (0.9f);
    // The input is changed before each of the two presses, so one yes is queued for each
    // direction.
    t.dialogs.answers = { true, true };
    for (const bool next : { true, false })
    {
        step (next);
        EXPECT_EQ (t.currentName(), "only");
        // The name is the same before and after, so only the replaced 0.9 proves that the preset
        // was loaded again.
        EXPECT_TRUE (t.inputIs (PresetActions::inputOf (0)));
        t.setInput (0.9f);
    }
}
