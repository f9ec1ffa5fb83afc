/*
 * Builds the strip's widgets, places them and sends clicks on to the preset actions. A widget that
 * mirrors core state gets a carer, made after the widget and then refreshed, so the strip shows
 * the core's state from the start; the preset buttons report to buttonClicked instead. Callbacks
 * from the preset database rebuild the name index. In bank mode that index stays empty, and a
 * panel laid over the whole editor takes the place of the popup menu.
 */
#include "product/editor/toolbar/KestToolbar.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/ui/GuiUtilities.h"
#include "product/editor/looks/KestColours.h"
#include "product/editor/panel/KestEditor.h"
#include "product/editor/toolbar/BanksAndPresetsPanel.h"
#include "product/editor/toolbar/ToolbarIcons.h"
#include "product/editor/toolbar/ToolbarLayout.h"

namespace
{
const juce::RectanglePlacement centred { juce::RectanglePlacement::centred };
const juce::RectanglePlacement atRightEnd { juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid };
constexpr float buttonTextRatio = 2.0f / 3.0f;
// JUCE switches off the other buttons of the same parent that share this id, so the number just
// has to be non-zero and differ from that of any other radio group in the toolbar.
constexpr int abRadioGroup = 2563;

std::unique_ptr<KestButtonLookAndFeel> iconLook (const juce::Path& icon, juce::RectanglePlacement placement = centred)
{
    auto look = std::make_unique<KestButtonLookAndFeel>();
    look->setIcon (icon, ToolbarIcons::stroke(), ToolbarIcons::designArea, placement);
    return look;
}

std::unique_ptr<KestButtonLookAndFeel> textLook()
{
    auto look = std::make_unique<KestButtonLookAndFeel>();
    look->setTextHeightRatio (buttonTextRatio);
    return look;
}

// The button refers to the look without owning it, so the look must live in a member declared
// before the button. The component name is set apart from the text, which stays empty for the icon
// buttons.
std::unique_ptr<juce::TextButton> button (const juce::String& name, const juce::String& text, juce::LookAndFeel& look)
{
    auto b = std::make_unique<juce::TextButton> (text);
    b->setName (name);
    b->setLookAndFeel (&look);
    return b;
}
} // namespace

KestToolbar::KestToolbar (KestEditor& e)
    : editor (&e)
    , core (e.getKestCore())
    , presetsMenuWidth (e.getOptions().presetsMenuWidth)
    , userManual (e.getOptions().userManual)
{
    // Named only: a text button given one string at construction would also show it as its text.
    burgerButton.setName ("burger menu");
    // An opaque component promises to fill its whole area. paint keeps that promise with fillAll,
    // but only while the background colour has no transparency.
    setOpaque (KestColours::background.isOpaque());

    powerSwitchLookAndFeel = iconLook (ToolbarIcons::power());
    powerSwitch = button ("powerSwitch", {}, *powerSwitchLookAndFeel);
    powerSwitch->setClickingTogglesState (true);
    addAndMakeVisible (*powerSwitch);
    powerSwitchCarer = std::make_unique<vx::ParameterSwitchCarer> (core, vx::ParameterKey { 0, "power" }, *powerSwitch);
    powerSwitchCarer->refresh();

    // Without plugin resources the manager stays null. The toolbar still comes up, with an empty
    // index, and the preset actions test for null themselves.
    if (auto* resources = vx::PluginResources::getInstance())
        presetManager = resources->getUserPresetManager();
    if (presetManager != nullptr)
    {
        // A database that refuses the bank (closed, read-only) leaves the toolbar on an empty list.
        if (presetManager->getNumBanks() < 1)
            juce::ignoreUnused (presetManager->insertBank (0, "Presets", {}, true));
        presetManager->addListener (this);
    }
    // First fill of the index; later ones come from the database callbacks.
    rebuildPresetIndex_();

    previousLookAndFeel = iconLook (ToolbarIcons::leftChevron());
    nextLookAndFeel = iconLook (ToolbarIcons::rightChevron());
    presetsMenuLookAndFeel = iconLook (ToolbarIcons::downChevron(), atRightEnd);
    previousButton = button ("loadPreviousPresetButton", {}, *previousLookAndFeel);
    nextButton = button ("loadNextPresetButton", {}, *nextLookAndFeel);
    presetsMenuButton = button ("openMenuButton", {}, *presetsMenuLookAndFeel);
    for (auto* b : { previousButton.get(), nextButton.get(), presetsMenuButton.get() })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    saveLookAndFeel = textLook();
    saveButton = button ("saveButton", "SAVE", *saveLookAndFeel);
    saveAsButton = button ("saveAsButton", "SAVE AS", *saveLookAndFeel);
    saveButton->addListener (this);
    saveAsButton->addListener (this);
    addAndMakeVisible (*saveButton);
    // A component starts out invisible, so in bank mode the button exists but stays hidden.
    // resized passes that visibility to the layout, and the destructor can still dereference the
    // pointer in both modes.
    if (! isBankMode_())
        addAndMakeVisible (*saveAsButton);

    vx::LabelSettings nameSettings;
    nameSettings.border = {};
    // Lets a click on the name pass through to whatever lies under the label.
    nameSettings.interceptsMouseClicks = false;
    nameSettings.font = vx::fontFromTypeface (getTypefaceFrom (getProductRepository(), "Myriad Pro Regular"),
                                              nameSettings.font.getHeight());
    nameSettings.colours = { { juce::Label::textColourId, KestColours::text },
                             { juce::Label::backgroundColourId, juce::Colours::transparentBlack } };
    presetNameLabel = vx::createLabel ("presetName", nameSettings);
    addAndMakeVisible (*presetNameLabel);
    presetNameCarer = std::make_unique<vx::CurrentPresetNameDisplayCarer> (core, *presetNameLabel);
    presetNameCarer->setShowBank (isBankMode_());
    presetNameCarer->setSeparator (" - ");
    presetNameCarer->refresh();

    presetDirtyIndicator = std::make_unique<vx::PresetDirtyIndicator> ("presetDirtyIndicator");
    presetDirtyIndicator->setJustification (juce::Justification::centred);
    presetDirtyIndicator->setColour (vx::PresetDirtyIndicator::indicatorColourId, KestColours::text);
    // The dot lies over the presets button, which should take clicks there too.
    presetDirtyIndicator->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*presetDirtyIndicator);
    presetDirtyCarer = std::make_unique<vx::CurrentPresetDirtyIndicatorCarer> (core, *presetDirtyIndicator);
    presetDirtyCarer->refresh();

    abLookAndFeel = textLook();
    aButton = button ("aButton", "A", *abLookAndFeel);
    bButton = button ("bButton", "B", *abLookAndFeel);
    // In a radio group a click on the side already on leaves it on: with A on, clicking A again
    // does not turn it off, so the pair cannot end up with both sides off by a click.
    for (auto* side : { aButton.get(), bButton.get() })
    {
        side->setClickingTogglesState (true);
        side->setRadioGroupId (abRadioGroup);
    }
    abCopyLookAndFeel = iconLook (ToolbarIcons::rightChevron());
    baCopyLookAndFeel = iconLook (ToolbarIcons::leftChevron());
    abCopyButton = button ("abCopyButton", {}, *abCopyLookAndFeel);
    baCopyButton = button ("baCopyButton", {}, *baCopyLookAndFeel);
    for (auto* b : { aButton.get(), bButton.get(), abCopyButton.get(), baCopyButton.get() })
        addAndMakeVisible (*b);
    abCarer = std::make_unique<KestABWidgetsCarer> (
        KestABWidgetsCarer::Widgets { &core, aButton.get(), bButton.get(), abCopyButton.get(), baCopyButton.get() });
    // Picks the starting side. It also hides one of the two copy buttons, both of which were made
    // visible just above.
    abCarer->updateWidgets();

    undoLookAndFeel = iconLook (ToolbarIcons::undo());
    undoButton = button ("undoButton", {}, *undoLookAndFeel);
    addAndMakeVisible (*undoButton);
    undoCarer = std::make_unique<vx::UndoRedoButtonCarer> (core, *undoButton, vx::UndoRedoButtonCarer::undo);
    undoCarer->refresh();
    redoLookAndFeel = iconLook (ToolbarIcons::redo());
    redoButton = button ("redoButton", {}, *redoLookAndFeel);
    addAndMakeVisible (*redoButton);
    redoCarer = std::make_unique<vx::UndoRedoButtonCarer> (core, *redoButton, vx::UndoRedoButtonCarer::redo);
    redoCarer->refresh();

    burgerLookAndFeel = iconLook (ToolbarIcons::burger());
    burgerButton.setLookAndFeel (burgerLookAndFeel.get());
    // The burger button uses a callback of its own instead of the listener interface, so the
    // destructor has nothing to unregister for it.
    burgerButton.onClick = [this] { popupBurgerMenu_(); };
    addAndMakeVisible (burgerButton);
}

KestToolbar::~KestToolbar()
{
    if (presetManager != nullptr)
        presetManager->removeListener (this);
    // The listener is declared after the overlay and so is destroyed before it; without this call
    // the overlay would be left holding a pointer to a dead listener. If the panel was never
    // opened, the call does nothing.
    panelOverlay.removeMouseListener (&panelMouseListener);
    for (auto* b :
         { previousButton.get(), nextButton.get(), presetsMenuButton.get(), saveButton.get(), saveAsButton.get() })
        b->removeListener (this);
    // The members go in reverse order: every carer before its widget, every button before its look-and-feel.
}

void KestToolbar::paint (juce::Graphics& g)
{
    g.fillAll (KestColours::background);
}

void KestToolbar::resized()
{
    const auto layout = ToolbarLayout::compute (
        getWidth(), getHeight(), { presetsMenuWidth, saveAsButton->isVisible(), editor->getOptions().undoRedoOnRight });

    burgerButton.setBounds (layout.burger);
    powerSwitch->setBounds (layout.power);
    previousButton->setBounds (layout.previous);
    nextButton->setBounds (layout.next);
    presetsMenuButton->setBounds (layout.presets);
    saveButton->setBounds (layout.save);
    if (saveAsButton->isVisible())
        saveAsButton->setBounds (layout.saveAs);
    presetDirtyIndicator->setBounds (layout.dirtyIndicator);
    presetNameLabel->setBounds (layout.presetName);
    aButton->setBounds (layout.a);
    abCopyButton->setBounds (layout.abCopy);
    baCopyButton->setBounds (layout.baCopy);
    bButton->setBounds (layout.b);
    undoButton->setBounds (layout.undo);
    redoButton->setBounds (layout.redo);

    // The name's ascent fills 70 % of the label's height.
    const auto font = presetNameLabel->getFont();
    // Runs after the label has its new bounds, because the height is read from them. A label 20
    // pixels high gets a font whose ascent is 14 pixels.
    presetNameLabel->setFont (
        font.withHeight (vx::fontHeightForAscent (font.getTypefacePtr(), (float) presetNameLabel->getHeight(), 0.7f)));
}

// Serves the five preset buttons registered with this listener; the others reach the core through
// their carers or, for the burger, a lambda. The toolbar may be gone when popupPresetsMenu_
// returns, so no member may be touched after the branch that calls it.
void KestToolbar::buttonClicked (juce::Button* b)
{
    if (b == presetsMenuButton.get())
    {
        if (isBankMode_())
            showBanksAndPresetsPanel_();
        else
            popupPresetsMenu_();
    }
    else if (b == saveAsButton.get())
        savePresetAs_();
    else if (b == saveButton.get())
        savePreset_();
    else if (b == nextButton.get())
        performPresetLoadOfAdjacent_ (true);
    else if (b == previousButton.get())
        performPresetLoadOfAdjacent_ (false);
}

// All three database callbacks ignore the position they are given and rebuild the whole index,
// because an insertion or deletion can also move the slot numbers of other presets.
void KestToolbar::presetInserted (vx::PresetManager&, int, int)
{
    rebuildPresetIndex_();
}

void KestToolbar::presetDeleted (vx::PresetManager&, int, int)
{
    rebuildPresetIndex_();
}

void KestToolbar::presetChanged (vx::PresetManager&, int, int)
{
    rebuildPresetIndex_();
}

// Read from the editor on each call, while the constructor uses it once to show SAVE AS and to set
// up the name label. The option therefore has to keep its value for the toolbar's lifetime.
bool KestToolbar::isBankMode_() const
{
    return editor->getOptions().bankMode;
}

void KestToolbar::rebuildPresetIndex_()
{
    if (isBankMode_())
        return;
    presetIndex = presetManager != nullptr ? buildPresetNameIndex (*presetManager) : PresetNameIndex {};
}

void KestToolbar::showBanksAndPresetsPanel_()
{
    if (banksAndPresetsPanel == nullptr)
    {
        // The overlay is a member of the toolbar but a child of the editor, so it can cover the
        // whole editor rather than be clipped to the strip. It is added hidden and shown below.
        editor->addChildComponent (panelOverlay);
        banksAndPresetsPanel = std::make_unique<BanksAndPresetsPanel> (core);
        auto& browser = banksAndPresetsPanel->getPresetManagerComponent();
        browser.onPresetLoaded = browser.onPresetSaved = [this] (int, int) { panelOverlay.setVisible (false); };
        panelOverlay.addAndMakeVisible (*banksAndPresetsPanel);

        // The overlay swallows a press outside the panel: the panel goes at once, the overlay when it is released.
        panelOverlay.setInterceptsMouseClicks (true, true);
        // False leaves out the events of child components, so a press inside the panel does not
        // close it.
        panelOverlay.addMouseListener (&panelMouseListener, false);
        panelMouseListener.onMouseDown = [this] (const juce::MouseEvent&) { banksAndPresetsPanel->setVisible (false); };
        panelMouseListener.onMouseUp = [this] (const juce::MouseEvent&) { panelOverlay.setVisible (false); };
    }

    // Set on each opening, since the editor may have been resized since the last one.
    panelOverlay.setBounds (editor->getLocalBounds());
    panelOverlay.setVisible (true);
    panelOverlay.toFront (true);
    // The panel was hidden on its own if a press outside closed it last time, so showing the
    // overlay is not enough.
    banksAndPresetsPanel->setVisible (true);
    // Converts the button's bottom left corner to overlay coordinates, which needs the overlay's
    // bounds in place first. With the toolbar at the editor's origin, a button at (100, 5) that is
    // 30 high puts the panel at (100, 35).
    banksAndPresetsPanel->setTopLeftPosition (
        panelOverlay.getLocalPoint (presetsMenuButton.get(), presetsMenuButton->getLocalBounds().getBottomLeft()));
    const auto* setup = core.getCurrentSetup();
    banksAndPresetsPanel->getPresetManagerComponent().selectPresetWithId (setup != nullptr ? setup->getSourcePresetId()
                                                                                           : juce::String());
}
