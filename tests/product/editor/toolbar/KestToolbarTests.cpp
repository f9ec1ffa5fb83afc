/*
 * Checks the toolbar as a component: its children and their settings, their places, the power and
 * A/B buttons, and the name index it keeps over the user's presets. Expected values sit in tables
 * or come from ToolbarLayout, and are compared with the live children found by name. Several
 * toolbars may hang on one core, so a change made in the core is expected in each of them. The
 * last two tests empty the user's preset database, which is reached through a singleton, and build
 * toolbars of their own against it.
 */
#include "BankModeEditor.h"
#include "MenuResponder.h"
#include "ScriptedDialogPresenter.h"
#include "ToolbarTestSupport.h"

#include "product/editor/looks/KestButtonLookAndFeel.h"
#include "product/editor/panel/AssetBoxes.h"
#include "product/editor/toolbar/ToolbarLayout.h"

#include <set>

using namespace kest::test;

namespace
{

} // namespace

TEST (KestToolbar, HoldsItsChildrenInTheirOrderWithTheirTextsAndSettings)
{
    ToolbarOnPanel on;
    auto& toolbar = on.toolbar();
    EXPECT_TRUE (toolbar.isOpaque());

    const struct
    {
        const char* name;
        const char* text;
        bool togglesOnClick;
        // Zero means no group. A and B share one group, so switching one on switches the other
        // off.
        int radioGroup;
    } buttons[] = {
        { "powerSwitch", "", true, 0 },           { "loadPreviousPresetButton", "", false, 0 },
        { "loadNextPresetButton", "", false, 0 }, { "openMenuButton", "", false, 0 },
        { "saveButton", "SAVE", false, 0 },       { "saveAsButton", "SAVE AS", false, 0 },
        { "aButton", "A", true, 2563 },           { "bButton", "B", true, 2563 },
        { "abCopyButton", "", false, 0 },         { "baCopyButton", "", false, 0 },
        { "undoButton", "", false, 0 },           { "redoButton", "", false, 0 },
        { "burger menu", "", false, 0 },
    };
    // This pins the order as well as the names. The name label and the dirty indicator appear here
    // but not in the table above, because they are not buttons and are checked separately below.
    EXPECT_EQ (childNames (toolbar).joinIntoString (", "),
               "powerSwitch, loadPreviousPresetButton, loadNextPresetButton, openMenuButton, saveButton, saveAsButton, "
               "presetName, presetDirtyIndicator, aButton, bButton, abCopyButton, baCopyButton, undoButton, "
               "redoButton, burger menu");

    // A set of pointers counts the distinct looks, however many buttons use each.
    std::set<juce::LookAndFeel*> looks;
    for (const auto& expected : buttons)
    {
        SCOPED_TRACE (expected.name);
        auto* b = dynamic_cast<juce::TextButton*> (findChild (toolbar, expected.name));
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->getButtonText(), expected.text);
        EXPECT_EQ (b->getClickingTogglesState(), expected.togglesOnClick);
        EXPECT_EQ (b->getRadioGroupId(), expected.radioGroup);
        auto* look = dynamic_cast<KestButtonLookAndFeel*> (&b->getLookAndFeel());
        ASSERT_NE (look, nullptr);
        EXPECT_NE (look, &KestButtonLookAndFeel::getInstance()) << "each button has a look of its own";
        looks.insert (look);
    }
    // 13 buttons with two sharing pairs leave 11 distinct looks. The two checks that follow show
    // which buttons form the pairs, as the count alone cannot.
    EXPECT_EQ (looks.size(), std::size (buttons) - 2) << "SAVE and SAVE AS share one, and so do A and B";
    EXPECT_EQ (&button (toolbar, "saveButton").getLookAndFeel(), &button (toolbar, "saveAsButton").getLookAndFeel());
    EXPECT_EQ (&button (toolbar, "aButton").getLookAndFeel(), &button (toolbar, "bButton").getLookAndFeel());

    auto* label = dynamic_cast<juce::Label*> (findChild (toolbar, "presetName"));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Initial Preset");
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (0));
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FALSE (label->isEditable());
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffbcbbb5));
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    // Compares typeface pointers, so the label must use the very typeface object that the
    // repository hands out, not just one of the same name.
    EXPECT_EQ (label->getFont().getTypefacePtr(), getTypefaceFrom (getProductRepository(), "Myriad Pro Regular"));
    // Both flags start as true, so the check below passes only if the call really writes false
    // into them. The label must let clicks through to what lies behind it.
    bool clicksItself = true, clicksChildren = true;
    label->getInterceptsMouseClicks (clicksItself, clicksChildren);
    EXPECT_FALSE (clicksItself || clicksChildren);

    auto* dot = dynamic_cast<vx::PresetDirtyIndicator*> (findChild (toolbar, "presetDirtyIndicator"));
    ASSERT_NE (dot, nullptr);
    EXPECT_EQ (dot->getJustification(), juce::Justification::centred);
    EXPECT_EQ (dot->findColour (vx::PresetDirtyIndicator::indicatorColourId), juce::Colour (0xffbcbbb5));

    // In bank mode SAVE AS exists but is never shown, and the name carries its bank.
    BankModeEditor bankEditor (on.open.running.core, false);
    // Built on the same core as the first toolbar, so one setSource() call below reaches both
    // labels. SAVE AS is not a child here, which leaves 14 children instead of 15.
    KestToolbar bankToolbar (bankEditor);
    EXPECT_FALSE (childNames (bankToolbar).contains ("saveAsButton"));
    EXPECT_EQ (bankToolbar.getNumChildComponents(), toolbar.getNumChildComponents() - 1);
    EXPECT_TRUE (bankToolbar.getPresetIndex().empty()) << "bank mode keeps no name index";
    auto* bankLabel = dynamic_cast<juce::Label*> (findChild (bankToolbar, "presetName"));
    ASSERT_NE (bankLabel, nullptr);
    const struct
    {
        const char* bank;
        const char* flat;
        const char* inBankMode;
    } sources[] = { { "Mastering", "Air", "Mastering - Air" }, { "", "Air", "Air" } };
    // The bank is put before the name in bank mode only, and an empty bank leaves out the
    // separator too: "Air", not " - Air".
    for (const auto& s : sources)
    {
        on.open.running.core.setSource (s.bank, "Air", "7", true);
        EXPECT_EQ (label->getText(), juce::String (s.flat)) << s.bank;
        EXPECT_EQ (bankLabel->getText(), juce::String (s.inBankMode)) << s.bank;
    }
}

TEST (KestToolbar, LaysItsChildrenOutAt680By40InEveryMode)
{
    ToolbarOnPanel on;
    BankModeEditor bankEditor (on.open.running.core, false), bankEditorOnRight (on.open.running.core, true);
    KestToolbar bankToolbar (bankEditor), bankToolbarOnRight (bankEditorOnRight);

    const struct
    {
        const char* mode;
        KestToolbar& toolbar;
        // The second value is true only for the preset list, the mode with SAVE AS among its
        // children; the third is true only for the editor that has undo on the right.
        ToolbarLayout::Settings settings;
    } modes[] = {
        { "preset list", on.toolbar(), { 260, true, false } },
        { "bank mode", bankToolbar, { 260, false, false } },
        { "bank mode, undo on the right", bankToolbarOnRight, { 260, false, true } },
    };
    for (const auto& mode : modes)
    {
        SCOPED_TRACE (mode.mode);
        mode.toolbar.setBounds (0, 0, 680, 40);
        // The expected places come from the layout code itself, so this test shows that the
        // toolbar applies them under the right settings. It does not check the numbers of the
        // layout.
        const auto l = ToolbarLayout::compute (680, 40, mode.settings);
        // The loop below goes over the children, not over this map. A child without an entry makes
        // at() throw, while the entry for "saveAsButton" simply goes unused in bank mode.
        const std::map<juce::String, juce::Rectangle<int>> places = {
            { "powerSwitch", l.power },
            { "loadPreviousPresetButton", l.previous },
            { "loadNextPresetButton", l.next },
            { "openMenuButton", l.presets },
            { "saveButton", l.save },
            { "saveAsButton", l.saveAs },
            { "presetName", l.presetName },
            { "presetDirtyIndicator", l.dirtyIndicator },
            { "aButton", l.a },
            { "bButton", l.b },
            { "abCopyButton", l.abCopy },
            { "baCopyButton", l.baCopy },
            { "undoButton", l.undo },
            { "redoButton", l.redo },
            { "burger menu", l.burger },
        };
        for (auto* child : mode.toolbar.getChildren())
            EXPECT_EQ (child->getBounds(), places.at (child->getName())) << child->getName();

        // The name's ascent is 70 % of the label's 30 pixels.
        auto* label = dynamic_cast<juce::Label*> (findChild (mode.toolbar, "presetName"));
        ASSERT_NE (label, nullptr);
        EXPECT_NEAR (label->getFont().getAscent(), 21.0f, 0.01f);
    }
}

TEST (KestToolbar, ThePowerSwitchTurnsTheEngineAndTheLampOffAndOn)
{
    ToolbarOnPanel on;
    auto& power = button (on.toolbar(), "powerSwitch");
    const vx::ParameterKey key { 0, "power" };
    OnScreen screen (*on.open.shell);
    WindowMouse mouse (*on.open.shell);

    // The first click must turn the power off, so the switch has to start on; the second click
    // brings it back. Each pass compares the button, the parameter, the lamp and the painted
    // toolbar, which could otherwise drift apart.
    for (const bool expected : { false, true })
    {
        // The centre is relative to the toolbar and is passed on unconverted, which relies on the
        // toolbar lying at the origin of the coordinates the mouse uses.
        mouse.click (power.getBounds().getCentre().toFloat());
        EXPECT_EQ (power.getToggleState(), expected);
        EXPECT_EQ (on.core().getCurrentSetup()->getParameter (key)->getBoolValue(), expected);
        EXPECT_EQ (on.editor().getPowerLamp()->getCurrentFrame(), expected ? 1 : 0);
        // Reads a pixel of a fresh snapshot, so the state has to show in what is painted and not
        // just in the button's flag.
        EXPECT_EQ (vx::test::argbAt (vx::test::snapshot (on.toolbar()), 7, 7), expected ? 0xffeb6046 : 0xff282828);
    }
    EXPECT_TRUE (on.core().getUndoHistory().canUndo()) << "each click is a step of the history";
}

TEST (KestToolbar, TheABButtonsPickTheCoresSideAndShowTheCopyButtonOfThatSide)
{
    ToolbarOnPanel on;
    auto& toolbar = on.toolbar();
    auto& core = on.open.running.core;
    OnScreen screen (*on.open.shell);
    WindowMouse mouse (*on.open.shell);
    const auto clickOn = [&] (const char* name)
    { mouse.click (button (toolbar, name).getBounds().getCentre().toFloat()); };

    clickOn ("bButton");
    EXPECT_FALSE (core.isAActive());
    EXPECT_TRUE (button (toolbar, "bButton").getToggleState());
    EXPECT_FALSE (button (toolbar, "aButton").getToggleState());
    // The two copy buttons take turns in one place, so the visibility of both is checked after a
    // change of side.
    EXPECT_TRUE (button (toolbar, "baCopyButton").isVisible());
    EXPECT_FALSE (button (toolbar, "abCopyButton").isVisible());

    // The copy button in the shared place is B's now: it makes A equal to B.
    core.setParameterIndex ({ 0, "high_gain" }, 9, true, nullptr);
    // The order matters: index 9 is set while B is active, then copied, and only then is A
    // selected. The 9 read below therefore comes from A's own state.
    clickOn ("baCopyButton");
    clickOn ("aButton");
    EXPECT_TRUE (core.isAActive());
    EXPECT_EQ (core.getCurrentSetup()->getParameter ({ 0, "high_gain" })->getIndex(), 9);
    EXPECT_TRUE (button (toolbar, "abCopyButton").isVisible());
}

TEST (KestToolbar, RebuildsItsNameIndexWhenPresetsAreInsertedDeletedOrChangedButNotMoved)
{
    ToolbarOnPanel on;
    auto& presets = *vx::PluginResources::getInstance()->getUserPresetManager();
    // Bank 0 is deleted again and again because the remaining banks move down to fill its place.
    // The test then starts from a single empty bank with known slot numbers.
    while (presets.getNumBanks() > 0)
        ASSERT_TRUE (presets.deleteBank (0, true));
    ASSERT_TRUE (presets.insertBank (0, "Presets", {}, true));
    // These bytes are no real preset state. The index is made of names and slots, so the content
    // is never loaded here.
    const juce::MemoryBlock content ("state", 5);
    auto toolbar = std::make_unique<KestToolbar> (on.editor());
    // Copies the index into a vector of name and slot pairs, so that comparing it checks the order
    // by name too.
    const auto index = [&toolbar]
    {
        return std::vector<std::pair<juce::String, int>> (toolbar->getPresetIndex().begin(),
                                                          toolbar->getPresetIndex().end());
    };
    using Entries = std::vector<std::pair<juce::String, int>>;

    // Slot -1 appends, so "Warm" gets slot 0 and "Air" slot 1, while the index lists "Air" first.
    ASSERT_TRUE (presets.insertPreset (0, -1, "Warm", 0, &content, true, true));
    ASSERT_TRUE (presets.insertPreset (0, -1, "Air", 0, &content, true, true));
    EXPECT_EQ (index(), (Entries { { "Air", 1 }, { "Warm", 0 } })) << "inserted";

    // The move swaps the two presets in the database, yet the index keeps the slots from before
    // it.
    ASSERT_TRUE (presets.movePreset (0, 0, 1, true));
    EXPECT_EQ (index(), (Entries { { "Air", 1 }, { "Warm", 0 } })) << "a move leaves the index as it was";

    // After the move slot 0 holds "Air", so that is the preset renamed. The rebuild this causes
    // also picks up the earlier move, which is why "Warm" is now at 1.
    ASSERT_TRUE (presets.renamePreset (0, 0, "Bright", true));
    EXPECT_EQ (index(), (Entries { { "Bright", 0 }, { "Warm", 1 } })) << "changed";

    ASSERT_TRUE (presets.deletePreset (0, 1, true));
    EXPECT_EQ (index(), (Entries { { "Bright", 0 } })) << "deleted";

    // Once the toolbar is gone the database no longer reaches it.
    toolbar.reset();
    // The same call made the index rebuild earlier, so a toolbar still registered with the
    // database would be called after its destruction.
    EXPECT_TRUE (presets.insertPreset (0, -1, "Late", 0, &content, true, true));
}

TEST (KestToolbar, GivesAUserDatabaseWithoutBanksItsFirstBankAndCopesWithOneThatRefuses)
{
    // Lives outside both toolbar blocks. It answers name prompts from the scripted texts and
    // records the messages shown, so no dialog waits for a user.
    vx::test::ScriptedDialogPresenter dialogs;
    ToolbarOnPanel on;
    // The editor's first turn of the message loop, which checks the databases, passes while this one is open.
    vx::test::pumpFor (20);
    auto& presets = *vx::PluginResources::getInstance()->getUserPresetManager();
    while (presets.getNumBanks() > 0)
        ASSERT_TRUE (presets.deleteBank (0, true));

    {
        // The constructor itself adds the missing bank: the count was 0 just before and is 1 right
        // after. The new bank has no presets, hence the empty index.
        KestToolbar toolbar (on.editor());
        ASSERT_EQ (presets.getNumBanks(), 1);
        EXPECT_EQ (presets.getBankName (0), "Presets");
        EXPECT_EQ (presets.getBankAllowCondition (0), "");
        EXPECT_TRUE (toolbar.getPresetIndex().empty());
    }

    // A closed database takes no bank: the toolbar works on an empty list.
    ASSERT_TRUE (presets.deleteBank (0, true));
    // The bank added by the first toolbar is gone and the database is closed, so the next
    // constructor again finds no bank but cannot add one.
    presets.close();
    {
        KestToolbar toolbar (on.editor());
        toolbar.setBounds (0, 0, 680, 40);
        EXPECT_EQ (presets.getNumBanks(), 0);
        EXPECT_TRUE (toolbar.getPresetIndex().empty());
        // The texts are used up in the order of the clicks below: SAVE gets "Warm" and fails, SAVE
        // AS gets the cancel. That is why exactly one save error is expected.
        dialogs.texts = { juce::String ("Warm"), std::nullopt };
        // The presets menu opens a window of its own on the bare X server.
        vx::test::announceWindowManagerAtoms();
        // Must exist before the menu button is clicked, so that the menu is closed again before
        // the other buttons have their turn.
        vx::test::MenuResponder dismiss ([] (juce::Component&) { juce::PopupMenu::dismissAllActiveMenus(); });
        for (auto* name :
             { "openMenuButton", "saveButton", "saveAsButton", "loadPreviousPresetButton", "loadNextPresetButton" })
        {
            button (toolbar, name).triggerClick();
            vx::test::pumpFor (20);
        }
        EXPECT_EQ (childNames (toolbar).size(), 15);
        EXPECT_TRUE (dismiss.acted) << "the presets menu opened";
        // Counts by title, because other messages may have been recorded along with the save
        // error.
        const auto saveErrors = std::count_if (dialogs.shown.begin(), dialogs.shown.end(),
                                               [] (const auto& m) { return m.title == "Save error"; });
        EXPECT_EQ (saveErrors, 1) << "SAVE had nowhere to save";
    }
    // The preset manager belongs to the singleton and outlives this test, so it is opened again,
    // for writing, before the test ends.
    EXPECT_TRUE (presets.open (true, true));
}
