#include "AppScenario.h"
#include "EditorTestSupport.h"
#include "Painting.h"
#include "ScriptedDialogPresenter.h"
#include "WindowManagerAtoms.h"

#include "product/editor/looks/KestButtonLookAndFeel.h"
#include "product/editor/panel/AssetBoxes.h"
#include "product/editor/toolbar/KestToolbar.h"
#include "product/editor/toolbar/ToolbarLayout.h"

#include <set>

using kest::test::OpenEditor;

namespace
{
/** The open editor with its toolbar across the top. */
struct ToolbarOnPanel
{
    ToolbarOnPanel()
    {
        open.editor().addAndMakeVisible (*own);
        own->setBounds (0, 0, 680, 40);
    }

    Editor& editor() const { return open.editor(); }
    KestToolbar& toolbar() const { return *own; }
    vx::PluginCore& core() { return open.running.core; }

    OpenEditor open;
    std::unique_ptr<KestToolbar> own = std::make_unique<KestToolbar> (open.editor());
};

/** A family editor in bank mode, with the product's presets button and, when asked, undo and redo on the right. */
class BankModeEditor : public KestEditor
{
public:
    BankModeEditor (KestCore& owner, bool undoRedoOnRight)
        : KestEditor (&owner, optionsFor (undoRedoOnRight))
    {
    }

    vx::box::Box& getScribbleBox() override { return getScribbleAssetBox(); }

private:
    static Options optionsFor (bool undoRedoOnRight)
    {
        Options options;
        options.presetsMenuWidth = 260;
        options.bankMode = true;
        options.undoRedoOnRight = undoRedoOnRight;
        return options;
    }
};

juce::Component* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

juce::Button& button (KestToolbar& toolbar, const juce::String& name)
{
    auto* b = dynamic_cast<juce::Button*> (findChild (toolbar, name));
    EXPECT_NE (b, nullptr) << name;
    return *b;
}

juce::StringArray childNames (juce::Component& parent)
{
    juce::StringArray names;
    for (auto* child : parent.getChildren())
        names.add (child->getName());
    return names;
}

/** Mouse input through the window's peer, so it takes the toolkit's whole path: hit tests, listeners, clicks. */
class WindowMouse
{
public:
    explicit WindowMouse (juce::Component& window)
        : peer (*window.getPeer())
    {
    }

    void click (juce::Point<float> at)
    {
        send (at, {});
        send (at, juce::ModifierKeys::leftButtonModifier);
        send (at, {});
        vx::test::pumpFor (20);
    }

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        send (from, {});
        send (from, juce::ModifierKeys::leftButtonModifier);
        for (int step = 1; step <= 10; ++step)
            send (from + (to - from) * (float) step / 10.0f, juce::ModifierKeys::leftButtonModifier);
        send (to, {});
        vx::test::pumpFor (20);
    }

private:
    void send (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        time += 20;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time);
    }

    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** The shell of an open editor as a window of its own on the test's X server. */
struct OnScreen
{
    explicit OnScreen (juce::Component& shell)
        : window (shell)
    {
        vx::test::announceWindowManagerAtoms();
        window.setTopLeftPosition (0, 0);
        window.addToDesktop (0);
        window.setVisible (true);
        vx::test::pumpFor (50);
    }
    ~OnScreen() { window.removeFromDesktop(); }

    juce::Component& window;
};

/** What the core makes of a second of noise after a second of silence, both channels in turn. */
std::vector<float> render (juce::AudioProcessor& processor)
{
    static const auto signal = vx::test::noise (44100, 3);
    processor.setPlayConfigDetails (2, 2, 44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int start = -44032; start < (int) signal.size(); start += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            const int n = start + i;
            const float x = n >= 0 && n < (int) signal.size() ? signal[(size_t) n] : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, -x);
        }
        processor.processBlock (buffer, midi);
        if (start >= 0)
            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 512);
    }
    processor.releaseResources();
    return out;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}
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
    EXPECT_EQ (childNames (toolbar).joinIntoString (", "),
               "powerSwitch, loadPreviousPresetButton, loadNextPresetButton, openMenuButton, saveButton, saveAsButton, "
               "presetName, presetDirtyIndicator, aButton, bButton, abCopyButton, baCopyButton, undoButton, "
               "redoButton, burger menu");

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
    EXPECT_EQ (label->getFont().getTypefacePtr(), getTypefaceFrom (getProductRepository(), "Myriad Pro Regular"));
    bool clicksItself = true, clicksChildren = true;
    label->getInterceptsMouseClicks (clicksItself, clicksChildren);
    EXPECT_FALSE (clicksItself || clicksChildren);

    auto* dot = dynamic_cast<vx::PresetDirtyIndicator*> (findChild (toolbar, "presetDirtyIndicator"));
    ASSERT_NE (dot, nullptr);
    EXPECT_EQ (dot->getJustification(), juce::Justification::centred);
    EXPECT_EQ (dot->findColour (vx::PresetDirtyIndicator::indicatorColourId), juce::Colour (0xffbcbbb5));

    // In bank mode SAVE AS exists but is never shown, and the name carries its bank.
    BankModeEditor bankEditor (on.open.running.core, false);
    KestToolbar bankToolbar (bankEditor);
    EXPECT_FALSE (childNames (bankToolbar).contains ("saveAsButton"));
    EXPECT_EQ (bankToolbar.getNumChildComponents(), toolbar.getNumChildComponents() - 1);
    EXPECT_TRUE (bankToolbar.getPresetIndex().empty()) << "bank mode keeps no name index";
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
        const auto l = ToolbarLayout::compute (680, 40, mode.settings);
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

TEST (KestToolbar, ShowsTheFirstStartAndAKnobEditAndUndoesItInPixelsAndSound)
{
    ToolbarOnPanel on;
    auto& toolbar = on.toolbar();
    auto& core = on.core();
    auto* dot = findChild (toolbar, "presetDirtyIndicator");
    ASSERT_NE (dot, nullptr);
    const auto dotCentre = dot->getBounds().getCentre();

    const auto pixels = [&toolbar, dotCentre] (const std::map<juce::String, juce::uint32>& expected, juce::uint32 atDot)
    {
        const auto image = vx::test::snapshot (toolbar);
        for (const auto& [name, colour] : expected)
        {
            const auto at = button (toolbar, name).getPosition() + juce::Point<int> (2, 2);
            EXPECT_EQ (vx::test::argbAt (image, at.x, at.y), colour) << name;
        }
        EXPECT_EQ (vx::test::argbAt (image, dotCentre.x, dotCentre.y), atDot) << "dirty dot";
    };
    constexpr juce::uint32 on_ = 0xffeb6046, enabled = 0xff282828, disabled = 0xff161616, text = 0xffbcbbb5;
    std::map<juce::String, juce::uint32> firstStart = {
        { "powerSwitch", on_ },
        { "loadPreviousPresetButton", enabled },
        { "loadNextPresetButton", enabled },
        { "openMenuButton", enabled },
        { "saveButton", enabled },
        { "saveAsButton", enabled },
        { "aButton", on_ },
        { "bButton", enabled },
        { "abCopyButton", enabled },
        { "undoButton", disabled },
        { "redoButton", disabled },
        { "burger menu", enabled },
    };
    {
        SCOPED_TRACE ("first start");
        pixels (firstStart, enabled);
        EXPECT_FALSE (dot->isVisible());
        EXPECT_FALSE (button (toolbar, "baCopyButton").isVisible());
    }

    const auto& knob = on.open.knob ("high_gain");
    const double knobBefore = knob.getValue();
    const auto soundBefore = render (*on.open.running.processor);

    OnScreen screen (*on.open.shell);
    WindowMouse mouse (*on.open.shell);
    const auto knobCentre = on.editor().getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    mouse.drag (knobCentre, knobCentre.translated (0.0f, -60.0f));
    ASSERT_NE (knob.getValue(), knobBefore) << "the drag turned the knob";
    EXPECT_TRUE (core.isDirty());
    {
        SCOPED_TRACE ("after the drag");
        auto edited = firstStart;
        edited["undoButton"] = enabled;
        pixels (edited, text);
    }
    const auto soundEdited = render (*on.open.running.processor);
    EXPECT_GT (largestDifference (soundBefore, soundEdited), 0.01f) << "the knob changed the sound";

    mouse.click (toolbar.getLocalPoint (&button (toolbar, "undoButton"), juce::Point<float> (15.0f, 15.0f)));
    EXPECT_EQ (knob.getValue(), knobBefore);
    EXPECT_EQ (largestDifference (soundBefore, render (*on.open.running.processor)), 0.0f) << "the sound is back";
    EXPECT_TRUE (button (toolbar, "redoButton").isEnabled());
}

TEST (KestToolbar, ThePowerSwitchTurnsTheEngineAndTheLampOffAndOn)
{
    ToolbarOnPanel on;
    auto& power = button (on.toolbar(), "powerSwitch");
    const vx::ParameterKey key { 0, "power" };
    OnScreen screen (*on.open.shell);
    WindowMouse mouse (*on.open.shell);

    for (const bool expected : { false, true })
    {
        mouse.click (power.getBounds().getCentre().toFloat());
        EXPECT_EQ (power.getToggleState(), expected);
        EXPECT_EQ (on.core().getCurrentSetup()->getParameter (key)->getBoolValue(), expected);
        EXPECT_EQ (on.editor().getPowerLamp()->getCurrentFrame(), expected ? 1 : 0);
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
    EXPECT_TRUE (button (toolbar, "baCopyButton").isVisible());
    EXPECT_FALSE (button (toolbar, "abCopyButton").isVisible());

    // The copy button in the shared place is B's now: it makes A equal to B.
    core.setParameterIndex ({ 0, "high_gain" }, 9, true, nullptr);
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
    while (presets.getNumBanks() > 0)
        ASSERT_TRUE (presets.deleteBank (0, true));
    ASSERT_TRUE (presets.insertBank (0, "Presets", {}, true));
    const juce::MemoryBlock content ("state", 5);
    const auto index = [&on]
    {
        return std::vector<std::pair<juce::String, int>> (on.toolbar().getPresetIndex().begin(),
                                                          on.toolbar().getPresetIndex().end());
    };
    using Entries = std::vector<std::pair<juce::String, int>>;

    ASSERT_TRUE (presets.insertPreset (0, -1, "Warm", 0, &content, true, true));
    ASSERT_TRUE (presets.insertPreset (0, -1, "Air", 0, &content, true, true));
    EXPECT_EQ (index(), (Entries { { "Air", 1 }, { "Warm", 0 } })) << "inserted";

    ASSERT_TRUE (presets.movePreset (0, 0, 1, true));
    EXPECT_EQ (index(), (Entries { { "Air", 1 }, { "Warm", 0 } })) << "a move leaves the index as it was";

    ASSERT_TRUE (presets.renamePreset (0, 0, "Bright", true));
    EXPECT_EQ (index(), (Entries { { "Bright", 0 }, { "Warm", 1 } })) << "changed";

    ASSERT_TRUE (presets.deletePreset (0, 1, true));
    EXPECT_EQ (index(), (Entries { { "Bright", 0 } })) << "deleted";

    // Once the toolbar is gone the database no longer reaches it.
    on.own.reset();
    EXPECT_TRUE (presets.insertPreset (0, -1, "Late", 0, &content, true, true));
}

TEST (KestToolbar, GivesAUserDatabaseWithoutBanksItsFirstBankAndCopesWithOneThatRefuses)
{
    vx::test::ScriptedDialogPresenter dialogs;
    ToolbarOnPanel on;
    // The editor's first turn of the message loop, which checks the databases, passes while this one is open.
    vx::test::pumpFor (20);
    auto& presets = *vx::PluginResources::getInstance()->getUserPresetManager();
    while (presets.getNumBanks() > 0)
        ASSERT_TRUE (presets.deleteBank (0, true));

    {
        KestToolbar toolbar (on.editor());
        ASSERT_EQ (presets.getNumBanks(), 1);
        EXPECT_EQ (presets.getBankName (0), "Presets");
        EXPECT_EQ (presets.getBankAllowCondition (0), "");
        EXPECT_TRUE (toolbar.getPresetIndex().empty());
    }

    // A closed database takes no bank: the toolbar works on an empty list.
    ASSERT_TRUE (presets.deleteBank (0, true));
    presets.close();
    {
        KestToolbar toolbar (on.editor());
        toolbar.setBounds (0, 0, 680, 40);
        EXPECT_EQ (presets.getNumBanks(), 0);
        EXPECT_TRUE (toolbar.getPresetIndex().empty());
        for (auto* name :
             { "openMenuButton", "saveButton", "saveAsButton", "loadPreviousPresetButton", "loadNextPresetButton" })
            button (toolbar, name).triggerClick();
        vx::test::pumpFor (20);
        EXPECT_EQ (childNames (toolbar).size(), 15);
    }
    EXPECT_TRUE (presets.open (true, true));
}
