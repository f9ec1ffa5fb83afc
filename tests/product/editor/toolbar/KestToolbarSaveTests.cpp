#include "BankModeEditor.h"
#include "PresetActionsFixture.h"
#include "WindowInput.h"

#include "product/editor/looks/KestAlertWindowLookAndFeel.h"

using kest::test::OnScreen;
using kest::test::PresetActions;
using kest::test::WindowMouse;

TEST (KestToolbarSave, TheNamePromptAsksAgainForAReservedOrBlankNameAndStopsOnCancel)
{
    PresetActions t;
    t.layOut ({ "Cello" });
    ASSERT_EQ (t.currentName(), "Initial Preset");
    const auto before = t.dump();

    // The Initial Preset proposes the date and time.
    const auto earliest = juce::Time::getCurrentTime().toString (true, true, true, false);
    t.dialogs.texts = { juce::String (" initial PRESET "), juce::String ("   "), std::nullopt };
    t.press ("saveAsButton");
    const auto latest = juce::Time::getCurrentTime().toString (true, true, true, false);

    ASSERT_EQ (t.dialogs.prompted.size(), 3u);
    const auto& first = t.dialogs.prompted[0];
    EXPECT_EQ (first.title, "New preset");
    EXPECT_EQ (first.message, "Enter the name for the new preset");
    EXPECT_TRUE (first.text == earliest || first.text == latest) << first.text;
    EXPECT_EQ (first.editorName, "name");
    EXPECT_EQ (first.maximumLength, 63);
    EXPECT_EQ (first.okText, "OK");
    EXPECT_EQ (first.cancelText, "Cancel");
    EXPECT_EQ (first.associatedComponent, &t.open.editor());
    EXPECT_EQ (first.lookAndFeel, &KestAlertWindowLookAndFeel::getInstance());
    // Each time the prompt comes back with what was typed.
    EXPECT_EQ (t.dialogs.prompted[1].text, " initial PRESET ");
    EXPECT_EQ (t.dialogs.prompted[2].text, "   ");

    ASSERT_EQ (t.messageTitles(), "Reserved name") << "blank names get no message";
    EXPECT_EQ (t.dialogs.shown[0].message,
               "\"initial PRESET\" is a reserved name and it cannot be used for a regular preset");
    EXPECT_EQ (t.dialogs.shown[0].buttonText, "OK");
    EXPECT_EQ (t.dump(), before) << "cancelled: nothing saved";
    EXPECT_EQ (t.currentName(), "Initial Preset");

    // A state without a name proposes the date and time too; one with a name proposes that name.
    t.core().setSource ({}, {}, {}, true);
    t.dialogs.texts = { std::nullopt };
    t.press ("saveAsButton");
    EXPECT_NE (t.dialogs.prompted.back().text, "");
    t.core().setSource ({}, "Cello", {}, true);
    t.dialogs.texts = { std::nullopt };
    t.press ("saveAsButton");
    EXPECT_EQ (t.dialogs.prompted.back().text, "Cello");
}

TEST (KestToolbarSave, SaveAsAppendsOrOverwritesWithTheTypedSpellingAndSaveOverwritesTheCurrentPreset)
{
    PresetActions t;
    t.layOut ({ "Cello", "", "bass" });

    // A knob let go of is one step of the history, named after the knob.
    OnScreen screen (*t.open.shell);
    WindowMouse mouse (*t.open.shell);
    auto& knob = t.open.knob ("high_gain");
    const auto centre = t.open.editor().getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    mouse.drag (centre, centre.translated (0.0f, -60.0f));
    EXPECT_EQ (t.history(), "Initial Preset / High Gain");
    ASSERT_TRUE (t.core().isDirty());

    // A new name: a new slot at the end of bank 0 holding the state, which is now clean under that name.
    t.dialogs.texts = { juce::String ("  Warm ") };
    t.press ("saveAsButton");
    EXPECT_EQ (t.slots(), "0|Cello|1 / 1||0 / 2|bass|1 / 3|Warm|1");
    EXPECT_TRUE (t.holdsCurrentState (0, 3));
    EXPECT_EQ (t.currentName(), "Warm");
    EXPECT_EQ (t.currentId(), juce::String (t.user().getPresetId (0, 3)));
    EXPECT_FALSE (t.core().isDirty());
    EXPECT_EQ (t.history(), "Warm");
    EXPECT_TRUE (t.dialogs.asked.empty()) << "nothing overwritten, nothing asked";

    // The name of a preset in another letter case: asked first, No changes nothing.
    t.setInput (0.6f);
    auto before = t.dump();
    t.dialogs.texts = { juce::String ("BASS") };
    t.dialogs.answers = { false };
    t.press ("saveAsButton");
    ASSERT_EQ (t.dialogs.asked.size(), 1u);
    EXPECT_EQ (t.dialogs.asked[0].title, "Overwriting preset");
    EXPECT_EQ (t.dialogs.asked[0].message,
               "You are overwriting \"BASS\", its previous content will be lost. Continue?");
    EXPECT_EQ (t.dialogs.asked[0].okText, "Yes");
    EXPECT_EQ (t.dialogs.asked[0].cancelText, "No");
    EXPECT_EQ (t.dump(), before);
    EXPECT_TRUE (t.core().isDirty());

    // Yes: that slot takes the state and the typed spelling; no slot is added.
    t.dialogs.texts = { juce::String ("BASS") };
    t.dialogs.answers = { true };
    t.press ("saveAsButton");
    EXPECT_EQ (t.slots(), "0|Cello|1 / 1||0 / 2|BASS|1 / 3|Warm|1");
    EXPECT_TRUE (t.holdsCurrentState (0, 2));
    EXPECT_EQ (t.currentName(), "BASS");
    EXPECT_FALSE (t.core().isDirty());

    // With "confirmOverwritingPreset" off it overwrites without asking.
    PresetActions::setPreference (vx::PreferenceIds::confirmOverwritingPreset, false);
    t.setInput (0.65f);
    t.dialogs.texts = { juce::String ("cello") };
    t.press ("saveAsButton");
    EXPECT_EQ (t.dialogs.asked.size(), 2u);
    EXPECT_EQ (t.slots(), "0|cello|1 / 1||0 / 2|BASS|1 / 3|Warm|1");
    EXPECT_TRUE (t.holdsCurrentState (0, 0));

    // SAVE overwrites the current preset under its name, never asking, even with the preference on.
    PresetActions::setPreference (vx::PreferenceIds::confirmOverwritingPreset, true);
    t.setInput (0.7f);
    t.press ("saveButton");
    EXPECT_EQ (t.slots(), "0|cello|1 / 1||0 / 2|BASS|1 / 3|Warm|1");
    EXPECT_TRUE (t.holdsCurrentState (0, 0));
    EXPECT_FALSE (t.core().isDirty());
    EXPECT_EQ (t.dialogs.asked.size(), 2u);
    EXPECT_TRUE (t.dialogs.prompted.size() == 4u) << "no prompt either";

    // SAVE of a state that is no stored preset is SAVE AS.
    t.core().setSource ({}, "Initial Preset", {}, true);
    before = t.dump();
    t.dialogs.texts = { std::nullopt };
    t.press ("saveButton");
    EXPECT_EQ (t.dialogs.prompted.size(), 5u);
    EXPECT_EQ (t.dump(), before);
    EXPECT_TRUE (t.dialogs.shown.empty());
}

TEST (KestToolbarSave, AFailedSaveSaysWhyAndKeepsTheStateUnsaved)
{
    PresetActions t;
    t.layOut ({ "Cello" });
    ASSERT_TRUE (t.core().loadPreset (t.user(), 0, 0).wasOk());
    t.setInput (0.6f);
    t.core().pushUndoState ("Input Gain");
    const auto database = "\"" + t.file ("presets.db").getFullPathName() + "\"";

    // Read-only: neither a new slot nor an overwrite, refused before any name is asked.
    t.user().close();
    ASSERT_TRUE (t.user().open (false, true));
    const auto before = t.dump();
    t.press ("saveAsButton");
    t.press ("saveButton");
    EXPECT_TRUE (t.dialogs.prompted.empty());
    ASSERT_EQ (t.messageTitles(), "Presets are read-only / Presets are read-only");
    EXPECT_EQ (t.dialogs.shown[0].message, "The database of presets " + database +
                                               " is open for reading only:\nit was opened for reading\n\nNo preset "
                                               "can be saved, renamed, deleted or imported in this session.");
    EXPECT_EQ (t.dump(), before);
    EXPECT_TRUE (t.core().isDirty());
    EXPECT_EQ (t.currentName(), "Cello");
    EXPECT_EQ (t.history(), "Cello / Input Gain") << "the history goes on";

    // Closed: no bank at all to save into.
    t.user().close();
    t.dialogs.texts = { juce::String ("Warm") };
    t.press ("saveAsButton");
    EXPECT_EQ (t.messageTitles(), "Presets are read-only / Presets are read-only / Save error");
    EXPECT_TRUE (t.core().isDirty());
    EXPECT_TRUE (t.user().open (true, true));
}

TEST (KestToolbarSave, InBankModeSaveFindsThePresetByIdAndOtherwiseSavesAsANewPresetOfBankZero)
{
    PresetActions t;
    t.layOutBanks ({ { "A", { "a0" } }, { "B", { "b0", "" } } });
    kest::test::BankModeEditor bankEditor (t.core(), false);
    KestToolbar toolbar (bankEditor);
    juce::Button* save = nullptr;
    for (auto* child : toolbar.getChildren())
        if (child->getName() == "saveButton")
            save = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (save, nullptr);
    const auto click = [save]
    {
        save->triggerClick();
        vx::test::pumpFor (20);
    };

    // The preset is found by its id, whatever its name.
    ASSERT_TRUE (t.core().loadPreset (t.user(), 1, 0).wasOk());
    t.core().setSource ({}, "a0", t.currentId(), true);
    t.setInput (0.6f);
    click();
    EXPECT_EQ (t.slots (1), "0|a0|1 / 1||0");
    EXPECT_TRUE (t.holdsCurrentState (1, 0));
    EXPECT_TRUE (t.dialogs.prompted.empty());

    // An id no preset has: a name is asked, and even an existing one goes into a new slot at the end of bank 0.
    t.core().setSource ({}, "a0", "999999", true);
    t.setInput (0.65f);
    t.dialogs.texts = { juce::String ("a0") };
    click();
    EXPECT_EQ (t.slots (0), "0|a0|1 / 1|a0|1");
    EXPECT_TRUE (t.holdsCurrentState (0, 1));
    EXPECT_EQ (t.currentId(), juce::String (t.user().getPresetId (0, 1)));
    EXPECT_TRUE (t.dialogs.asked.empty());
}
