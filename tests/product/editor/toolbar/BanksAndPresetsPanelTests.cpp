#include "MessageLoop.h"
#include "Painting.h"
#include "PresetTestSupport.h"
#include "RunningCore.h"
#include "ScratchFolder.h"
#include "ScriptedDialogPresenter.h"
#include "SyntheticInput.h"
#include "WindowManagerAtoms.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/gui/looks/FlatScrollBarLookAndFeel.h"
#include "framework/presets/browser/BankListBox.h"
#include "framework/presets/browser/PresetListBox.h"
#include "framework/presets/exchange/ExchangeDocument.h"
#include "product/editor/looks/KestAlertWindowLookAndFeel.h"
#include "product/editor/looks/KestColours.h"
#include "product/editor/panel/AssetBoxes.h"
#include "product/editor/panel/KestEditor.h"
#include "product/editor/toolbar/BanksAndPresetsPanel.h"
#include "product/editor/toolbar/KestToolbar.h"

using presettest::bankNames;
using presettest::presetNames;
using vx::test::pumpFor;
using vx::test::pumpUntil;

namespace
{
/** A family editor in bank mode, which this product never builds: its toolbar opens the banks-and-presets panel. */
class BankModeEditor : public KestEditor
{
public:
    explicit BankModeEditor (KestCore& owner)
        : KestEditor (&owner, bankModeOptions())
    {
        // The toolbar has to exist before setSize, which calls resized, and that uses the toolbar
        // without a check.
        toolbar = std::make_unique<KestToolbar> (*this);
        addAndMakeVisible (*toolbar);
        setSize (900, 600);
    }
    // The toolbar was built with a reference to this editor, so it goes before the base class is
    // taken down.
    ~BankModeEditor() override { toolbar.reset(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
    void resized() override { toolbar->setBounds (0, 0, getWidth(), 40); }
    vx::box::Box& getScribbleBox() override { return getScribbleAssetBox(); }

    std::unique_ptr<KestToolbar> toolbar;

private:
    // Static because it runs to make an argument for the base constructor, before any member of
    // this class exists.
    static Options bankModeOptions()
    {
        Options options;
        options.presetsMenuWidth = 260;
        options.bankMode = true;
        return options;
    }
};

/** Depth first, the first component of that name below root. */
juce::Component* find (juce::Component& root, const juce::String& name)
{
    // A child is tried before its own descendants, and these before its next sibling. The root is
    // not compared, and null means that the name occurs nowhere below it.
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = find (*child, name))
            return found;
    }
    return nullptr;
}

// Finds a component by name and casts it to the type the caller needs. A component of that name
// but of another type fails the same check as a missing one.
template <typename ComponentType = juce::Component>
ComponentType& child (juce::Component& root, const juce::String& name)
{
    auto* found = dynamic_cast<ComponentType*> (find (root, name));
    EXPECT_NE (found, nullptr) << name;
    return *found;
}

/** The running product core with three banks in its user database, and a scripted presenter. */
struct PanelFixture : ::testing::Test
{
    PanelFixture()
    {
        vx::test::announceWindowManagerAtoms();
        auto& m = user();
        // Starts from an empty database, so that the indexes are known: bank 0 is Vocals, 1 is
        // Drums and 2 is Keys.
        while (m.getNumBanks() > 0)
            EXPECT_TRUE (m.deleteBank (0, true));
        // Counts through all nine presets across the banks, so that no two of them hold the same
        // input value.
        int seed = 1;
        for (const auto& [bank, presets] : std::vector<std::pair<juce::String, juce::StringArray>> {
                 { "Vocals", { "Presence", "De-Mud", "Air" } },
                 { "Drums", { "Kick Weight", "Snare Crack" } },
                 { "Keys", { "Piano Sparkle", "Organ", "Rhodes", "Pad" } } })
        {
            EXPECT_TRUE (m.insertBank (-1, bank, {}, true));
            // The bank just added is the last one, hence getNumBanks() - 1, and -1 as the slot
            // puts the presets in the order listed: in Keys, row 0 is Piano Sparkle and row 3 is
            // Pad.
            for (const auto& name : presets)
                EXPECT_TRUE (m.storePreset (true, m.getNumBanks() - 1, -1, preset (name, seed++), true));
        }
    }

    vx::PresetManager& user() const { return *vx::PluginResources::getInstance()->getUserPresetManager(); }
    vx::PluginCore& core() { return running.core; }

    /** A preset holding a real state of the core, told apart by its input gain. */
    vx::PresetManager::PresetData preset (const juce::String& name, int seed)
    {
        auto& input = running.parameter ("input");
        // The core is borrowed to make the state: the parameter is moved, the state captured, and
        // the old value put back, so that making a preset leaves the input as it was.
        const auto before = input.getNormalisedValue();
        // The seeds 1 to 9 give normalised values from 0.02 to 0.18, well inside the range of 0 to
        // 1.
        core().setParameterNormalisedValue ({ 0, "input" }, 0.02f * (float) seed, false, nullptr);
        vx::PresetManager::PresetData data { name, 0, {}, user().getProductName() };
        core().getStateData ((int) vx::PluginCore::StateMode::preset, data.content);
        core().setParameterNormalisedValue ({ 0, "input" }, before, false, nullptr);
        // Moving a parameter can mark the core as changed, so the flag is cleared and the tests
        // begin from a state without unsaved changes.
        core().setDirty (false, false);
        return data;
    }

    ::testing::AssertionResult consistent() const
    {
        return presettest::databaseIsConsistent (user().getDatabaseFile(), 0, &user());
    }

    vx::test::RunningCore running;
    vx::test::ScriptedDialogPresenter dialogs;
};

/** The bank-mode editor as a window of its own on the test's X server, with mouse input through its peer. */
struct EditorOnScreen : PanelFixture
{
    EditorOnScreen()
    {
        // Away from where the cases that move the X server's real pointer click, which share the server.
        editor.setTopLeftPosition (1010, 470);
        // The editor needs its native window before the synthetic mouse is made, because the mouse
        // works through the peer that addToDesktop creates.
        editor.addToDesktop (0);
        editor.setVisible (true);
        pumpFor (50);
        mouse = std::make_unique<vx::test::SyntheticInput> (editor);
    }
    ~EditorOnScreen() override
    {
        // The reverse of the construction: the mouse goes while the peer it works through still
        // exists.
        mouse.reset();
        editor.removeFromDesktop();
    }

    juce::Component& presetsButton() { return child (*editor.toolbar, "openMenuButton"); }

    /** A click at a point of a component inside the editor. */
    void click (juce::Component& target, juce::Point<int> at)
    {
        // The mouse takes editor coordinates, so the point is converted from the target's own. The
        // short pump afterwards lets messages posted by the click run before the caller checks
        // anything.
        mouse->click (editor.getLocalPoint (&target, at));
        pumpFor (20);
    }
    void clickCentre (juce::Component& target) { click (target, target.getLocalBounds().getCentre()); }

    // Opens the panel through the toolbar button. Clicking it while the panel is open would land
    // on the overlay, so callers close the panel first.
    void showPanel()
    {
        clickCentre (presetsButton());
        ASSERT_NE (panel(), nullptr);
    }

    // Recognised by its first child being the panel. Visibility plays no part, so a hidden overlay
    // is found too, and null means that the editor has none.
    juce::Component* overlay() const
    {
        for (auto* c : editor.getChildren())
            if (c->getNumChildComponents() > 0 && dynamic_cast<BanksAndPresetsPanel*> (c->getChildComponent (0)))
                return c;
        return nullptr;
    }
    BanksAndPresetsPanel* panel() const
    {
        auto* o = overlay();
        return o != nullptr ? dynamic_cast<BanksAndPresetsPanel*> (o->getChildComponent (0)) : nullptr;
    }
    juce::ListBox& list (const char* name) { return child<juce::ListBox> (*panel(), name); }
    // The middle of a row in list coordinates: with rows of 24, row 3 gives y 3 * 24 + 12 = 84.
    // This holds while the list is not scrolled. A row number past the last one gives a point in
    // the empty space below.
    juce::Point<int> row (juce::ListBox& l, int r) const { return { 60, r * l.getRowHeight() + l.getRowHeight() / 2 }; }

    // -1 when the list has no selection.
    int selectedRow (const char* name) { return list (name).getSelectedRow (0); }

    /** Presses the row, drags it in small steps to the point of the same list and lets go. */
    void dragRow (juce::ListBox& l, int r, juce::Point<int> to)
    {
        // Both ends are converted before the press, so the path stays fixed whatever the list does
        // during the drag.
        const auto from = editor.getLocalPoint (&l, row (l, r));
        const auto end = editor.getLocalPoint (&l, to);
        mouse->press (from);
        for (int step = 1; step <= 12; ++step)
        {
            // Multiplied before it is divided, because the points are whole numbers and step / 12
            // alone would be 0 until the last step. Over 90 pixels the first step moves 7 and the
            // twelfth the full 90.
            mouse->dragTo (from + (end - from) * step / 12);
            pumpFor (15);
        }
        mouse->release (end);
        // Leaves time for the drop to be handled before the caller reads the database.
        pumpFor (250);
    }

    // The base fixture is complete before this member is built, so running.core can already be
    // passed to the editor.
    BankModeEditor editor { running.core };
    std::unique_ptr<vx::test::SyntheticInput> mouse;
};

using PanelLayout = PanelFixture;
using PanelInToolbar = EditorOnScreen;
} // namespace

TEST_F (PanelLayout, TheBrowserIs498By398InsideTheFrameInTwoColumns)
{
    BanksAndPresetsPanel panel (core());
    // The panel takes its size in its constructor: the browser's 498 by 398 and a frame of 1 on
    // every side.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 500, 400));
    EXPECT_TRUE (panel.isOpaque());
    auto& browser = panel.getPresetManagerComponent();
    EXPECT_EQ (browser.getName(), "PresetManagerComponent");
    EXPECT_EQ (browser.getBounds(), juce::Rectangle<int> (1, 1, 498, 398));

    // The hidden dialog parent lends the product's alert look to the browser's dialogs.
    auto& dialogParent = panel.getDialogParent();
    EXPECT_FALSE (dialogParent.isVisible());
    EXPECT_EQ (dialogParent.getBounds(), browser.getBounds());
    EXPECT_EQ (&dialogParent.getLookAndFeel(), &KestAlertWindowLookAndFeel::getInstance());
    EXPECT_EQ (browser.getDialogParentComponent(), &dialogParent);

    // Bounds are relative to the browser. Across, 244 + 5 + 249 makes 498, and down, 24 + 349 + 1
    // + 24 makes 398. The button rows fill their columns with gaps of 1: 219 + 1 + 24 = 244 and
    // 112 + 1 + 111 + 1 + 24 = 249. The last three entries have empty bounds, as this layout gives
    // them no room.
    const struct
    {
        const char* name;
        juce::Rectangle<int> bounds;
        const char* text;
    } children[] = {
        { "banksLabel", { 0, 0, 244, 24 }, "BANKS" },
        { "presetsLabel", { 249, 0, 249, 24 }, "PRESETS" },
        { "bankListBox", { 0, 24, 244, 349 }, nullptr },
        { "presetListBox", { 249, 24, 249, 349 }, nullptr },
        { "bankAddButton", { 0, 374, 219, 24 }, "ADD" },
        { "bankRemoveButton", { 220, 374, 24, 24 }, "" },
        { "presetLoadButton", { 249, 374, 112, 24 }, "LOAD" },
        { "presetSaveButton", { 362, 374, 111, 24 }, "SAVE" },
        { "presetClearButton", { 474, 374, 24, 24 }, "" },
        { "presetAddButton", {}, "ADD" },
        { "loadedPresetLabel", {}, nullptr },
        { "presetDirtyIndicator", {}, nullptr },
    };
    for (const auto& expected : children)
    {
        SCOPED_TRACE (expected.name);
        auto& c = child (browser, expected.name);
        EXPECT_EQ (c.getBounds(), expected.bounds);
        // A null text skips the label checks, font and colour included. In this table it stands
        // for the lists, the loaded preset's label and the dirty indicator.
        if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && expected.text != nullptr)
        {
            EXPECT_EQ (label->getText(), expected.text);
            // Typefaces are compared by pointer, so the label has to use the very object the
            // repository hands out.
            EXPECT_EQ (label->getFont().getTypefacePtr(),
                       getTypefaceFrom (getProductRepository(), "Myriad Pro Semibold"));
            EXPECT_EQ (label->getFont().getHeight(), 18.0f);
            EXPECT_EQ (label->findColour (juce::Label::textColourId), KestColours::text);
        }
        if (auto* button = dynamic_cast<juce::Button*> (&c))
        {
            EXPECT_EQ (button->getButtonText(), expected.text);
        }
    }
    EXPECT_FALSE (child (browser, "loadedPresetLabel").isVisible());
    EXPECT_FALSE (child (browser, "presetDirtyIndicator").isVisible());
    EXPECT_FALSE (browser.arePresetFlagsVisible());

    // One look of the panel's own for the five buttons; the two trash buttons are drawings on a button background.
    auto* buttonLook = &child (browser, "bankAddButton").getLookAndFeel();
    EXPECT_NE (dynamic_cast<KestButtonLookAndFeel*> (buttonLook), nullptr);
    // The same class as the shared button look but another instance, so settings made for this
    // panel do not reach other buttons.
    EXPECT_NE (buttonLook, &KestButtonLookAndFeel::getInstance());
    for (const char* name : { "bankRemoveButton", "presetLoadButton", "presetSaveButton", "presetClearButton" })
        EXPECT_EQ (&child (browser, name).getLookAndFeel(), buttonLook) << name;
    for (const char* name : { "bankRemoveButton", "presetClearButton" })
    {
        auto& trash = child<juce::DrawableButton> (browser, name);
        EXPECT_EQ (trash.getStyle(), juce::DrawableButton::ImageOnButtonBackground);
        EXPECT_EQ (trash.getEdgeIndent(), 5);
        EXPECT_NE (trash.getNormalImage(), nullptr);
    }

    for (const char* name : { "bankListBox", "presetListBox" })
    {
        SCOPED_TRACE (name);
        auto& l = child<juce::ListBox> (browser, name);
        EXPECT_EQ (l.getRowHeight(), 24);
        EXPECT_EQ (l.findColour (juce::ListBox::backgroundColourId), juce::Colours::black);
        EXPECT_EQ (l.getViewport()->getScrollBarThickness(), 8);
        auto* bars = dynamic_cast<strata::FlatScrollBarLookAndFeel*> (&l.getVerticalScrollBar().getLookAndFeel());
        ASSERT_NE (bars, nullptr);
        EXPECT_EQ (bars->thumbInsets, juce::BorderSize<int> (1));
        EXPECT_EQ (bars->findColour (juce::ScrollBar::thumbColourId), KestColours::buttonFill);
        // The second argument lets the search go up through the parents, so the colour may be set
        // on the list or on a component around it.
        EXPECT_EQ (l.findColour (vx::PluginPresetManagerComponent::dropMarkerColourId, true), KestColours::accent);
    }
}

TEST_F (PanelLayout, RowsAre24ApartPaintedOnePixelShorterAndTheSelectedOneInAccent)
{
    BanksAndPresetsPanel panel (core());
    auto& banks = child<juce::ListBox> (panel, "bankListBox");
    auto& presets = child<juce::ListBox> (panel, "presetListBox");
    // Bank 2 is Keys, whose four presets fill the other list, and its row 1 is Organ.
    banks.selectRow (2);
    presets.selectRow (1);

    // The panel is painted twice: into a recorder that notes the fonts used, and into a plain
    // snapshot whose pixels are read below.
    vx::test::GlyphRecorder recorder (juce::Image (juce::Image::ARGB, 500, 400, true));
    {
        juce::Graphics g (recorder);
        panel.paintEntireComponent (g, true);
    }
    const auto image = vx::test::snapshot (panel);
    // The panel's frame and the lists' x 2 (left of the numbers) and x 260, in panel coordinates.
    const int top = 25;
    // Each entry holds an x, the selected row and the number of rows. The x values lie 2 inside
    // their lists: 1 + 0 + 2 = 3 and 1 + 249 + 2 = 252. Preset row 1 is filled from y 49 to y 71,
    // and y 72 is the black line before the next row.
    for (const auto& [x, selectedRow, rows] : { std::tuple { 3, 2, 3 }, std::tuple { 252, 1, 4 } })
        for (int r = 0; r < rows; ++r)
        {
            SCOPED_TRACE ("x " + juce::String (x) + " row " + juce::String (r));
            const auto fill = r == selectedRow ? KestColours::accent : KestColours::buttonFill;
            EXPECT_EQ (image.getPixelAt (x, top + 24 * r), fill);
            EXPECT_EQ (image.getPixelAt (x, top + 24 * r + 22), fill);
            EXPECT_EQ (image.getPixelAt (x, top + 24 * r + 23), juce::Colours::black);
        }
    EXPECT_EQ (image.getPixelAt (0, 200), juce::Colours::black);

    // Names in the list's text colour, the selected ones in textOn, drawn in the row font.
    auto pixelsIn = [&image] (juce::Rectangle<int> area, std::function<bool (juce::Colour)> matches)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += matches (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };
    // Glyph edges blend into the fill: near a colour is within 24 on each channel.
    auto near = [] (juce::Colour wanted)
    {
        return [wanted] (juce::Colour c)
        {
            return std::abs (c.getRed() - wanted.getRed()) < 24 && std::abs (c.getGreen() - wanted.getGreen()) < 24 &&
                   std::abs (c.getBlue() - wanted.getBlue()) < 24;
        };
    };
    // The selected bank, row 2, begins at 25 + 48 = 73. The area starts at x 36 to leave out the
    // row number, and is 23 high to leave out the black line.
    EXPECT_GT (pixelsIn ({ 36, top + 48, 200, 23 }, near (KestColours::textOn)), 20);
    // None at all in the ordinary text colour, so the selected name is recoloured rather than
    // drawn over.
    EXPECT_EQ (pixelsIn ({ 36, top + 48, 200, 23 }, near (KestColours::text)), 0);
    EXPECT_GT (pixelsIn ({ 36, top, 200, 23 }, near (KestColours::text)), 20);
    const auto regular = getTypefaceFrom (getProductRepository(), "Myriad Pro Regular");
    EXPECT_TRUE (std::any_of (recorder.fonts.begin(), recorder.fonts.end(),
                              [&] (const juce::Font& f)
                              { return f.getTypefacePtr() == regular && f.getHeight() == 18.0f; }));

    // The trash drawing sits inside its button.
    EXPECT_GT (pixelsIn ({ 221, 375, 24, 24 }, [] (juce::Colour c) { return c.getBrightness() > 0.5f; }), 30);
}

TEST_F (PanelInToolbar, ThePresetsButtonShowsThePanelUnderItselfWithTheCurrentPresetSelected)
{
    // Bank 2 and preset 1, Organ, so that neither expected selection is row 0, which a list might
    // show without following the loaded preset.
    ASSERT_TRUE (core().loadPreset (user(), 2, 1).wasOk());
    showPanel();

    auto* o = overlay();
    EXPECT_TRUE (o->isVisible());
    EXPECT_EQ (o->getBounds(), editor.getLocalBounds());
    // The last child is the frontmost one.
    EXPECT_EQ (editor.getChildren().getLast(), o) << "the overlay covers everything";
    EXPECT_TRUE (panel()->isVisible());
    // Hangs 30 below the button's top left corner, measured in the overlay because that is the
    // panel's parent.
    EXPECT_EQ (panel()->getPosition(), o->getLocalPoint (&presetsButton(), juce::Point<int> (0, 30)));
    EXPECT_EQ (selectedRow ("bankListBox"), 2);
    EXPECT_EQ (selectedRow ("presetListBox"), 1);

    // Wherever the editor's size puts the button, the panel hangs from it.
    click (*o, { 850, 500 });
    // Resized while the panel is closed, so the overlay's size and the panel's position have to be
    // worked out again at the next show.
    editor.setSize (640, 480);
    showPanel();
    EXPECT_EQ (overlay()->getBounds(), juce::Rectangle<int> (0, 0, 640, 480));
    EXPECT_EQ (panel()->getPosition(), overlay()->getLocalPoint (&presetsButton(), juce::Point<int> (0, 30)));
}

TEST_F (PanelInToolbar, APressOutsideClosesThePanelWithoutReachingTheControlUnderIt)
{
    showPanel();
    auto& power = child<juce::Button> (*editor.toolbar, "powerSwitch");
    // Remembered because the press below lands on this switch's centre, where it would toggle the
    // switch if it got through.
    const bool powerBefore = power.getToggleState();
    const auto at = editor.getLocalPoint (&power, power.getLocalBounds().getCentre());

    // The press hides the panel at once; the overlay swallows it and goes when the button is released.
    mouse->press (at);
    pumpFor (20);
    EXPECT_FALSE (panel()->isVisible());
    // Between press and release the overlay must stay. If it went with the press, the release
    // would arrive at the control below.
    EXPECT_TRUE (overlay()->isVisible());
    mouse->release (at);
    pumpFor (20);
    EXPECT_FALSE (overlay()->isVisible());
    EXPECT_EQ (power.getToggleState(), powerBefore);

    // A press inside the panel goes to the browser and leaves it open.
    showPanel();
    auto& banks = list ("bankListBox");
    click (banks, row (banks, 1));
    EXPECT_TRUE (overlay()->isVisible());
    // The selection shows that the press reached the list and was not just ignored.
    EXPECT_EQ (selectedRow ("bankListBox"), 1);
}

TEST_F (PanelInToolbar, ALoadOrASaveInThePanelClosesItAndTheNextShowSelectsTheNowCurrentPreset)
{
    showPanel();
    // These references stay good through the whole test, since closing hides the overlay with the
    // panel in it and does not delete them.
    auto& banks = list ("bankListBox");
    auto& presets = list ("presetListBox");
    click (banks, row (banks, 2));
    // Waits out the double click time, so the click on the bank is not counted together with the
    // two clicks that follow.
    pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 50);

    // A double click loads the slot and closes the panel; the panel itself stays in the hidden overlay.
    mouse->click (editor.getLocalPoint (&presets, row (presets, 3)));
    // No messages are pumped between the two clicks, which keeps them close enough to count as a
    // double click.
    mouse->click (editor.getLocalPoint (&presets, row (presets, 3)));
    ASSERT_TRUE (pumpUntil ([&] { return ! overlay()->isVisible(); }, 1000));
    EXPECT_TRUE (panel()->isVisible());
    // Row 3 of bank 2, Keys.
    EXPECT_EQ (core().getCurrentSetup()->getSourcePresetName(), "Pad");

    // Elsewhere in the meantime, the panel opens again on the loaded preset.
    showPanel();
    // Selects another bank without loading from it, then closes the panel by a press outside. The
    // next show has to drop that selection and return to bank 2, row 3.
    click (banks, row (banks, 0));
    click (*overlay(), { 850, 500 });
    showPanel();
    EXPECT_EQ (selectedRow ("bankListBox"), 2);
    EXPECT_EQ (selectedRow ("presetListBox"), 3);

    // Saving over the preset the state came from asks nothing and closes the panel too.
    click (child (*panel(), "presetSaveButton"), { 50, 12 });
    EXPECT_FALSE (overlay()->isVisible());
    // The database already holds the preset the state came from, so no confirmation may have been
    // requested up to this point.
    EXPECT_TRUE (dialogs.asked.empty());

    // LOAD as well.
    showPanel();
    click (presets, row (presets, 0));
    clickCentre (child (*panel(), "presetLoadButton"));
    EXPECT_FALSE (overlay()->isVisible());
    // Row 0 of Keys, the bank the panel selected again when it was shown.
    EXPECT_EQ (core().getCurrentSetup()->getSourcePresetName(), "Piano Sparkle");
    EXPECT_TRUE (consistent());
}

TEST_F (PanelInToolbar, AListsScrollBarThumbLightensUnderThePointerAndMoreWhilePressed)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (user().storePreset (true, 2, -1, preset ("More " + juce::String (i), 20 + i), true));
    showPanel();
    auto& banks = list ("bankListBox");
    click (banks, row (banks, 2));
    auto& bar = list ("presetListBox").getVerticalScrollBar();
    ASSERT_TRUE (bar.isVisible()) << "24 rows do not fit";

    // The toolkit asks the X server where the pointer is to tell whether it is over the bar: the real pointer goes
    // there (this binary holds the pointer's lock), and the events follow it as the window system sends them.
    const auto pointerBefore = juce::Desktop::getMousePosition();
    const auto pointTo = [&] (juce::Component& c, juce::Point<int> p)
    {
        juce::Desktop::setMousePosition (c.localPointToGlobal (p));
        mouse->move (editor.getLocalPoint (&c, p));
    };
    // A point on the thumb, which stands at the top of the bar, inside its inset of one pixel.
    const juce::Point<int> onThumb (bar.getWidth() / 2, 10);
    const auto thumbAt = [&]
    {
        pumpFor (40);
        return vx::test::snapshot (bar).getPixelAt (onThumb.x, onThumb.y);
    };

    pointTo (banks, row (banks, 0));
    EXPECT_EQ (thumbAt(), KestColours::buttonFill);

    pointTo (bar, onThumb);
    EXPECT_EQ (thumbAt(), KestColours::buttonFill.overlaidWith (juce::Colour (0x1affffff))) << "under the pointer";

    const auto at = editor.getLocalPoint (&bar, onThumb);
    mouse->press (at);
    EXPECT_EQ (thumbAt(), KestColours::buttonFill.overlaidWith (juce::Colour (0x33ffffff))) << "pressed";
    mouse->release (at);
    EXPECT_EQ (thumbAt(), KestColours::buttonFill.overlaidWith (juce::Colour (0x1affffff)));

    pointTo (banks, row (banks, 0));
    EXPECT_EQ (thumbAt(), KestColours::buttonFill) << "and back when the pointer leaves";
    juce::Desktop::setMousePosition (pointerBefore);
}

TEST_F (PanelInToolbar, RowDragsFileDropsAndTheTrashButtonsInThePanelKeepTheDatabaseConsistent)
{
    showPanel();
    auto& banks = list ("bankListBox");
    auto& presets = list ("presetListBox");

    // The panel's browser is the drag container: a bank row dragged by the pointer below the last row moves there.
    dragRow (banks, 0, { 60, 3 * 24 + 30 });
    // The three rows end at y 72 and the drag is released at 3 * 24 + 30 = 102, in the empty space
    // below. Vocals therefore goes to the end and the others move up by one.
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "Drums", "Keys", "Vocals" }));
    EXPECT_TRUE (consistent());

    // Keys is now row 1, since the drag above moved Vocals behind it.
    click (banks, row (banks, 1));
    dragRow (presets, 3, row (presets, 1));
    // Pad, dropped on the middle of row 1, takes that place and pushes Organ and Rhodes down.
    EXPECT_EQ (presetNames (user(), 1), juce::StringArray ({ "Piano Sparkle", "Pad", "Organ", "Rhodes" }));
    EXPECT_TRUE (consistent());

    // Files dropped from the desktop reach the list through the window.
    vx::test::ScratchFolder folder;
    const auto file = folder.getChildFile ("Warm.vrp");
    // Bank 0 is now Drums, so the document holds its first preset, Kick Weight. That name is the
    // one expected in the list later, not the file's name, Warm.
    const auto document = user().createPresetXml (0, 0, false);
    ASSERT_NE (document, nullptr);
    ASSERT_TRUE (vx::ExchangeDocument::writeFile (*document, file).wasOk());
    juce::ComponentPeer::DragInfo info;
    info.files = { file.getFullPathName() };
    // Row 4 is the first empty place below the four presets, so the imported one is added at the
    // end.
    info.position = editor.getLocalPoint (&presets, row (presets, 4)).toInt();
    // The move comes first, as in a real drag, so the window knows which component is under the
    // pointer when the drop arrives.
    ASSERT_TRUE (editor.getPeer()->handleDragMove (info));
    ASSERT_TRUE (editor.getPeer()->handleDragDrop (info));
    // The drop is handled through the message loop, so the new preset is waited for and not
    // expected at once.
    ASSERT_TRUE (pumpUntil ([&] { return user().getNumPresets (1) == 5; }));
    EXPECT_EQ (presetNames (user(), 1),
               juce::StringArray ({ "Piano Sparkle", "Pad", "Organ", "Rhodes", "Kick Weight" }));
    EXPECT_TRUE (consistent());

    // The trash buttons delete after asking.
    dialogs.answers = { true, true };
    click (presets, row (presets, 0));
    clickCentre (child (*panel(), "presetClearButton"));
    clickCentre (child (*panel(), "bankRemoveButton"));
    EXPECT_EQ (dialogs.asked.size(), 2u);
    // The selected bank is still row 1, Keys, so removing it leaves Drums and Vocals.
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "Drums", "Vocals" }));
    EXPECT_TRUE (consistent());
    // Unlike a load or a save, deleting leaves the panel open.
    EXPECT_TRUE (overlay()->isVisible());
}
