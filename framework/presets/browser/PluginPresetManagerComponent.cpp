/*
 * Shows a user preset database as two linked lists, the banks above and the presets of the
 * selected bank below, with buttons, menus, clipboard and file dialogs to edit it. Both lists
 * report to the same handlers through proxy models, and bankRows and presetRows map their rows to
 * database indexes, leaving out hidden entries. Edits go to userManager, whose listener callbacks
 * then rebuild the rows and adjust the selection. The selected slot of each bank is held in
 * rememberedPresets and written to the core's properties, from which a new component or a reopened
 * database restores it.
 */
#include "framework/presets/browser/PluginPresetManagerComponent.h"

#include "framework/core/processor/PluginCore.h"
#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferenceIds.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/core/ui/GuiUtilities.h"
#include "framework/core/utilities/DocumentLimits.h"
#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/gui/widgets/PresetDirtyIndicator.h"
#include "framework/presets/browser/BankListBox.h"
#include "framework/presets/browser/PresetListBox.h"
#include "framework/presets/exchange/ExchangeDocument.h"

namespace vx
{
namespace
{
// Holds a bank index, not an id. A stored -1 means that no bank was selected, and it keeps
// restoreSelection from falling back to the setup's preset or the first bank; a missing key allows
// that fallback.
const juce::Identifier lastSelectedBankKey ("lastSelectedBank");
// Holds an array of preset ids, at most one for each bank. restoreSelection turns each id back
// into a bank and a slot, so a remembered preset can be found again after its slot has changed.
const juce::Identifier presetsSelectedInBanksKey ("presetsSelectedInBanks");

// The part after the dot is also the extension that chooseFileToImport adds to a chosen name
// without one, so each pattern has to end in a single plain extension.
constexpr const char* bankPattern = "*.vrb";
constexpr const char* presetPattern = "*.vrp";

// Gives null when there is no PluginResources instance. The constructor that takes the databases
// accepts a null one and replaces it with a closed database.
PresetManager* resourcesDatabase (bool factory)
{
    auto* resources = PluginResources::getInstance();
    if (resources == nullptr)
        return nullptr;
    return factory ? resources->getFactoryPresetManager() : resources->getUserPresetManager();
}

PreferencesSet* getPreferences()
{
    auto* resources = PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}

// Falls back to the desktop when there are no resources or preferences, and also when the stored
// value is empty or relative, since juce::File is meant to be built from a full path.
juce::File getStartFolder()
{
    if (auto* preferences = getPreferences())
    {
        // The preferences file comes from outside: a value that is no absolute path is ignored.
        const auto stored = preferences->getValue (PreferenceIds::lastDialogDirectory).toString();
        if (juce::File::isAbsolutePath (stored))
            return juce::File (stored);
    }
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
}

// Keeps the folder of the chosen file, not the file itself, so that the next import or export
// chooser opens there through getStartFolder. Without preferences the choice is forgotten.
void storeDialogFolder (const juce::File& chosen)
{
    if (auto* preferences = getPreferences())
        (void) preferences->setValue (PreferenceIds::lastDialogDirectory, chosen.getParentDirectory().getFullPathName(),
                                      1, false);
}

/** A refusal's message with the reason it was refused, when one is known, on a line of its own. */
juce::String withReason (const juce::String& message, const juce::String& reason)
{
    return reason.isEmpty() ? message : message + ":\n" + reason;
}

// The extension has to carry its own dot, as nothing is put between it and the stem;
// chooseFileToExport builds its filter from the same constants by putting only a star in front.
juce::String defaultFileName (const juce::String& name, const char* extension)
{
    return ExchangeDocument::fileStemFor (name) + extension;
}

// A drawable button gets neither text nor image here: whoever asks for one through the button
// flags has to set its images, or it shows only its background. The tooltip is set in both cases.
std::unique_ptr<juce::Button> createButton (const juce::String& name, const juce::String& text,
                                            const juce::String& tooltip, bool drawable)
{
    std::unique_ptr<juce::Button> button;
    if (drawable)
        button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageOnButtonBackground);
    else
        button = std::make_unique<juce::TextButton> (name);
    button->setButtonText (drawable ? juce::String() : text);
    button->setTooltip (tooltip);
    return button;
}
} // namespace

PluginPresetManagerComponent::PluginPresetManagerComponent (const juce::String& name, PluginCore& c, int buttonFlags)
    : PluginPresetManagerComponent (name, c, buttonFlags, resourcesDatabase (false), resourcesDatabase (true))
{
}

// The databases are not owned and must outlive this component, whose destructor still reads preset
// ids from userManager and removes itself as its listener.
PluginPresetManagerComponent::PluginPresetManagerComponent (const juce::String& name, PluginCore& c, int buttonFlags,
                                                            PresetManager* userDatabase, PresetManager* factoryDatabase)
    : ComponentContainer (name, true, true)
    , core (c)
    , userManager (userDatabase)
    , factoryManager (factoryDatabase)
{
    // Without resources the browser shows a database that was never opened: empty lists, every edit refused.
    if (userManager == nullptr || factoryManager == nullptr)
    {
        // One closed database can serve in both places, and unlike the ones passed in it belongs
        // to this component. The methods below rely on both pointers being set and do not test
        // them again.
        closedStandIn = std::make_unique<PresetManager> (core.getName(), 0, juce::File());
        if (userManager == nullptr)
            userManager = closedStandIn.get();
        if (factoryManager == nullptr)
            factoryManager = closedStandIn.get();
    }

    // Both models report to this one object, and the handlers tell the lists apart by comparing
    // the proxy pointer they are given with these two.
    bankListModel = std::make_unique<ListBoxModelProxy>();
    bankListModel->setDelegate (this);
    presetListModel = std::make_unique<PresetListBoxModel>();
    presetListModel->setDelegate (this);

    // The list boxes look up the row colours through their parent, so setting them on this
    // component is enough. Each selected colour id must be its plain id plus 0x20, and
    // flagOnColourId must be flagOffColourId plus 1, because the paint methods compute the ids
    // that way.
    setColour (rowBackgroundColourId, juce::Colours::transparentBlack);
    setColour (rowNameColourId, juce::Colours::black);
    setColour (rowNumberColourId, juce::Colours::black);
    setColour (selectedRowBackgroundColourId, juce::Colours::blue);
    setColour (selectedRowNameColourId, juce::Colours::white);
    setColour (selectedRowNumberColourId, juce::Colours::white);
    setColour (flagOffColourId, juce::Colours::grey.withAlpha (0.4f));
    setColour (flagOnColourId, juce::Colours::orange);
    setColour (dropMarkerColourId, juce::Colours::yellow);
    setColour (PresetDirtyIndicator::indicatorColourId, juce::Colours::black);

    auto label = std::make_unique<juce::Label> ("loadedPresetLabel", "Last Loaded Preset");
    label->setJustificationType (juce::Justification::centred);
    label->setTooltip ("This is the name of the latest loaded preset");
    label->setInterceptsMouseClicks (true, false);
    loadedPresetLabel = label.get();
    // release() hands the label to the component tree, which deletes it later; the member is only
    // a plain pointer to it. The children created below are handed over in the same way.
    addComponent (*label.release(), true);

    auto dirty = std::make_unique<PresetDirtyIndicator> ("presetDirtyIndicator");
    dirty->setTooltip ("Indicates whether the current preset has been changed since its latest save");
    dirty->setJustification (juce::Justification::topLeft);
    presetDirtyIndicator = dirty.get();
    addComponent (*dirty.release(), core.isDirty());

    auto bankList = std::make_unique<BankListBox> (*this, *userManager);
    bankList->setModel (bankListModel.get());
    bankListBox = bankList.get();
    addComponent (*bankList.release(), true);

    auto add = createButton ("bankAddButton", "+", "Create a new empty bank", (buttonFlags & addBankDrawable) != 0);
    bankAddButton = add.get();
    addComponent (*add.release(), true);

    auto remove =
        createButton ("bankRemoveButton", "-", "Delete the highlighted bank", (buttonFlags & removeBankDrawable) != 0);
    bankRemoveButton = remove.get();
    addComponent (*remove.release(), true);

    auto presetList = std::make_unique<PresetListBox> (*this, *userManager, ! hasVariableSizeBanks());
    presetList->setModel (presetListModel.get());
    presetListBox = presetList.get();
    addComponent (*presetList.release(), true);

    auto load = createButton ("presetLoadButton", "LOAD", "Load the highlighted preset", false);
    presetLoadButton = load.get();
    addComponent (*load.release(), true);

    auto save = createButton ("presetSaveButton", "SAVE", "Save the current state in the highlighted slot", false);
    presetSaveButton = save.get();
    addComponent (*save.release(), true);

    // presetAddButton stays null for banks of fixed size, which have no open end to append to. The
    // listener loop and the layout skip a null button.
    if (hasVariableSizeBanks())
    {
        auto append =
            createButton ("presetAddButton", "ADD", "Store the current state in a new preset at the end", false);
        presetAddButton = append.get();
        addComponent (*append.release(), true);
    }

    auto clear = createButton ("presetClearButton", "X", "Clear the content of the highlighted preset",
                               (buttonFlags & clearPresetDrawable) != 0);
    presetClearButton = clear.get();
    addComponent (*clear.release(), true);

    for (auto* button :
         { bankAddButton, bankRemoveButton, presetLoadButton, presetSaveButton, presetAddButton, presetClearButton })
        if (button != nullptr)
            button->addListener (this);

    // The order matters here. The selection callbacks reach into both list boxes, so the models
    // are enabled only once those exist, and refreshBankList has to fill bankRows before
    // restoreSelection can find a row to select.
    userManager->addListener (this);
    bankListModel->setEnabled (true);
    presetListModel->setEnabled (true);
    refreshBankList();
    restoreSelection();
}

PluginPresetManagerComponent::~PluginPresetManagerComponent()
{
    // Has to come first, because it reads the selected row from bankListBox and the preset ids
    // from userManager, and the links to both are taken down right after.
    saveSelection();
    bankListModel->setEnabled (false);
    presetListModel->setEnabled (false);
    userManager->removeListener (this);
    // The lists outlive the models until the component tree deletes them.
    bankListBox->setModel (nullptr);
    presetListBox->setModel (nullptr);
    bankListModel.reset();
    presetListModel.reset();
}

// Banks vary in size when the database gives no fixed number of presets per bank, that is 0 or
// less. Presets are then inserted and deleted, and the bank grows and shrinks. With a fixed size,
// say 128, the slots stay and are only filled or cleared.
bool PluginPresetManagerComponent::hasVariableSizeBanks() const
{
    return userManager->getPresetsPerBank() < 1;
}

void PluginPresetManagerComponent::setPresetFlagsVisible (bool shouldBeVisible)
{
    presetFlagsVisible = shouldBeVisible;
    refreshBankList();
}

void PluginPresetManagerComponent::resized()
{
    if (getWidth() >= 1 && getHeight() >= 1)
        layoutComponents();
}

// At 200 by 300 with an add button, c is 150: the bank list covers y 20 to 130, its buttons 130 to
// 150, the preset list 153 to 280 and the last row of buttons 280 to 300. In that row the clear
// button takes the right 20 pixels, which leaves 180, or 60 for each of the other three.
void PluginPresetManagerComponent::layoutComponents()
{
    const int w = getWidth();
    const int h = getHeight();
    const int c = h / 2;

    loadedPresetLabel->setBounds (0, 0, w - 10, 20);
    presetDirtyIndicator->setBounds (w - 10, 5, 10, 10);
    bankListBox->setBounds (0, 20, w, c - 40);
    bankAddButton->setBounds (0, c - 20, w / 2, 20);
    bankRemoveButton->setBounds (w / 2, c - 20, w / 2, 20);
    presetListBox->setBounds (0, c + 3, w, h - c - 23);

    const int y = presetListBox->getBottom();
    const int clearWidth = juce::jmin (w, 20);
    int right = w - clearWidth;
    presetClearButton->setBounds (right, y, clearWidth, 20);

    // The row is filled from right to left, add before save, and load takes what is left,
    // including the pixels lost in the integer division: 181 pixels give add and save 60 each and
    // load 61. Without an add button, save and load get half each.
    const int share = presetAddButton != nullptr ? right / 3 : right / 2;
    for (auto* button : { presetAddButton, presetSaveButton })
    {
        if (button == nullptr)
            continue;
        const int width = juce::jmin (right, share);
        button->setBounds (right - width, y, width, 20);
        right -= width;
    }
    presetLoadButton->setBounds (0, y, right, 20);
}

// This and the three methods below are the filter of the browser, which here lets everything
// through. An entry that is not visible gets no row at all, so row numbers and database indexes
// differ as soon as one is hidden; an entry that is not enabled keeps its row but refuses many
// actions. When visibility changes, refreshBankList has to run to rebuild the rows.
bool PluginPresetManagerComponent::isBankVisible (int)
{
    return true;
}

bool PluginPresetManagerComponent::isBankEnabled (int)
{
    return true;
}

bool PluginPresetManagerComponent::isPresetVisible (int, int)
{
    return true;
}

bool PluginPresetManagerComponent::isPresetEnabled (int, int)
{
    return true;
}

// Several of the menu, mouse and key handlers call this, or its preset counterpart below, in place
// of an action on an entry that is not enabled. By default nothing happens.
void PluginPresetManagerComponent::disabledBankActionAttempted (int) {}

void PluginPresetManagerComponent::disabledPresetActionAttempted (int, int) {}

// The number drawn is the zero-based bank index plus one, so bank 0 shows as "1.". It comes from
// the bank and not from the row, so hidden banks leave gaps in the numbering.
void PluginPresetManagerComponent::paintBankRow (juce::Graphics& g, int bankIndex, int width, int height, bool selected,
                                                 bool, int)
{
    const int s = selected ? 0x20 : 0;
    // Only the row's own height is filled: a subclass that paints a shorter row leaves a line of the background.
    g.setColour (bankListBox->findColour (rowBackgroundColourId + s, true));
    g.fillRect (0, 0, width, height);
    g.setColour (bankListBox->findColour (rowNumberColourId + s, true));
    g.drawText (juce::String (bankIndex + 1) + ".", 0, 0, 30, height, juce::Justification::centredRight, false);
    g.setColour (bankListBox->findColour (rowNameColourId + s, true));
    g.drawText (userManager->getBankName (bankIndex), 35, 0, width - 35, height, juce::Justification::centredLeft,
                true);
}

// An empty slot gets a fixed text at half opacity and no star. With flags shown, the text ends 20
// pixels before the right edge, clear of the star, whose centre lies 10 pixels from that edge and
// whose points reach 6 pixels out.
void PluginPresetManagerComponent::paintPresetRow (juce::Graphics& g, int bankIndex, int presetIndex, int width,
                                                   int height, bool selected, bool)
{
    const bool empty = userManager->isPresetEmpty (bankIndex, presetIndex);
    const auto text = empty ? juce::String ("<empty>") : userManager->getPresetName (bankIndex, presetIndex);
    const float alpha = empty ? 0.5f : 1.0f;
    const int s = selected ? 0x20 : 0;

    g.setColour (presetListBox->findColour (rowBackgroundColourId + s, true));
    g.fillRect (0, 0, width, height);
    g.setColour (presetListBox->findColour (rowNumberColourId + s, true).withMultipliedAlpha (alpha));
    g.drawText (juce::String (presetIndex + 1) + ".", 0, 0, 30, height, juce::Justification::centredRight, false);
    g.setColour (presetListBox->findColour (rowNameColourId + s, true).withMultipliedAlpha (alpha));
    g.drawText (text, 35, 0, width - (presetFlagsVisible ? 55 : 35), height, juce::Justification::centredLeft, true);

    if (presetFlagsVisible && ! empty)
    {
        juce::Path star;
        star.addStar ({ (float) (width - 10), (float) height * 0.5f }, 5, 3.0f, 6.0f, 0.0f);
        // Only the lowest bit of the preset flag picks the colour: a value of 2 is drawn as off, 3
        // as on.
        g.setColour (findColour (flagOffColourId + (userManager->getPresetFlag (bankIndex, presetIndex) & 1)));
        g.fillPath (star);
    }
}

bool PluginPresetManagerComponent::isOverPresetFlag (juce::Point<int> positionInRow, int rowWidth, int rowHeight)
{
    const juce::Point<float> centre ((float) (rowWidth - 10), (float) rowHeight * 0.5f);
    return (int) centre.getDistanceFrom (positionInRow.toFloat()) < 8;
}

// Rebuilds the mapping from rows to bank indexes and then the list itself. With banks 0 to 3, of
// which bank 1 is hidden, bankRows becomes {0, 2, 3}, so row 1 stands for bank 2.
void PluginPresetManagerComponent::refreshBankList()
{
    bankRows.clearQuick();
    const int numBanks = userManager->getNumBanks();
    for (int b = 0; b < numBanks; ++b)
        if (isBankVisible (b))
            bankRows.add (b);

    // Clearing the selection tells the model (row -1), which empties the preset list: a bank that should stay shown
    // is selected again by the caller.
    bankListBox->deselectAllRows();
    // updateContent asks the model for the number of rows, so bankRows has to be complete by now.
    bankListBox->updateContent();
    const int row = bankRows.indexOf (getShownBankIndex());
    if (row >= 0 && getShownBankIndex() >= 0)
        bankListBox->selectRow (row);
    else
        bankListBox->deselectAllRows();
    refreshPresetList();
}

// Lists the presets of the shown bank, or none if there is no such bank, and selects the slot
// remembered for it. As this runs on each change of bank, going to another bank and back returns
// to the same preset. If presetRows is {0, 2, 5} and slot 5 is remembered, row 2 gets selected.
void PluginPresetManagerComponent::refreshPresetList()
{
    const int b = getShownBankIndex();
    presetRows.clearQuick();
    const int numPresets = b >= 0 ? userManager->getNumPresets (b) : 0;
    for (int p = 0; p < numPresets; ++p)
        if (isPresetVisible (b, p))
            presetRows.add (p);

    presetListBox->updateContent();
    const int remembered = rememberedPreset (b);
    const int row = remembered >= 0 ? presetRows.indexOf (remembered) : -1;
    if (row >= 0)
    {
        presetListBox->selectRow (row);
    }
    else
    {
        // A remembered slot that is hidden leaves no row selected, yet its entry in
        // rememberedPresets survives, because selectedRowsChanged stores a slot only for a row
        // that stands for a preset. At height 0, as during construction, there is nothing to
        // scroll.
        presetListBox->deselectAllRows();
        if (presetListBox->getHeight() > 0)
            presetListBox->scrollToEnsureRowIsOnscreen (0);
    }
    presetListBox->repaint();
}

// Writes the remembered slots as preset ids and the selected bank as an index. Slots without a
// positive id are left out, so a call on a closed database would store an empty list. With no bank
// selected the key is removed, which lets restoreSelection use its fallbacks.
void PluginPresetManagerComponent::saveSelection()
{
    juce::Array<juce::var> ids;
    for (int b = rememberedPresets.size(); --b >= 0;)
    {
        const int p = rememberedPresets.getUnchecked (b);
        if (p < 0)
            continue;
        const auto id = userManager->getPresetId (b, p);
        if (id > 0)
            ids.add (juce::var (id));
    }
    auto& coreProperties = core.getProperties();
    coreProperties.set (presetsSelectedInBanksKey, juce::var (ids));

    const int row = bankListBox->getSelectedRow (0);
    if (row < 0 || ! juce::isPositiveAndBelow (row, bankRows.size()))
        coreProperties.remove (lastSelectedBankKey);
    else
        coreProperties.set (lastSelectedBankKey, bankAtRow (row));
}

// Gives rememberedPresets one entry for each bank, with -1 for none, and then picks the bank: the
// stored one, else the one holding the preset of the current setup, else the first row. The
// entries have to be in place before a bank row is selected, because that leads to
// refreshPresetList, which reads them, and selecting a preset there writes the properties anew.
void PluginPresetManagerComponent::restoreSelection()
{
    const int numBanks = userManager->getNumBanks();
    rememberedPresets.clearQuick();
    rememberedPresets.insertMultiple (0, -1, numBanks);

    auto& coreProperties = core.getProperties();
    if (const auto* ids = coreProperties.getVarPointer (presetsSelectedInBanksKey); ids != nullptr && ids->isArray())
    {
        // From the last to the first, so that of two ids in one bank the first wins.
        for (int i = ids->size(); --i >= 0;)
        {
            int b = -1, p = -1;
            // An id that findPreset does not know is skipped, which leaves the entry of its former
            // bank at -1.
            if (userManager->findPreset ((juce::int64) (*ids)[i], b, p) && juce::isPositiveAndBelow (b, numBanks))
                rememberedPresets.set (b, p);
        }
    }

    const auto* setup = core.getCurrentSetup();
    if (coreProperties.contains (lastSelectedBankKey))
    {
        const int bank = coreProperties[lastSelectedBankKey];
        // A stored index that is too high, as when there are fewer banks than before, selects
        // nothing and does not go on to the fallbacks below.
        if (bank < numBanks)
            selectBankRowShowing (bank);
    }
    else if (setup != nullptr && setup->getSourcePresetId().isNotEmpty())
    {
        selectPresetWithId (setup->getSourcePresetId());
    }
    else if (bankRows.size() > 0)
    {
        bankListBox->selectRow (0);
    }

    loadedPresetLabel->setText (setup != nullptr ? setup->getSourcePresetName() : juce::String(),
                                juce::dontSendNotification);
}

// For a negative or hidden bank the current selection is left as it is, not cleared.
void PluginPresetManagerComponent::selectBankRowShowing (int bankIndex)
{
    const int row = bankIndex >= 0 ? bankRows.indexOf (bankIndex) : -1;
    if (row >= 0)
        bankListBox->selectRow (row);
}

// An id that is empty or unknown changes nothing, whereas a preset in a hidden bank clears the
// bank selection, since no row can show it.
void PluginPresetManagerComponent::selectPresetWithId (const juce::String& presetId)
{
    if (presetId.isEmpty())
        return;

    int b = -1, p = -1;
    if (! userManager->findPreset (presetId.getLargeIntValue(), b, p))
        return;

    const int bankRow = bankRows.indexOf (b);
    if (bankRow < 0)
    {
        bankListBox->deselectAllRows();
        return;
    }

    // Selecting the bank fills presetRows by way of selectedRowsChanged and refreshPresetList, so
    // the row of the preset can be looked up only after this.
    bankListBox->selectRow (bankRow);
    const int presetRow = presetRows.indexOf (p);
    if (presetRow >= 0)
    {
        presetListBox->selectRow (presetRow);
    }
    else
    {
        // The preset is hidden, so only its slot is remembered; refreshPresetList selects it once
        // it gets a row.
        presetListBox->deselectAllRows();
        if (juce::isPositiveAndBelow (b, rememberedPresets.size()))
            rememberedPresets.set (b, p);
    }
}

// A negative index stands for the last entry, on the understanding that an import given -1 goes to
// the end: with 4 banks it means bank 3, and in a bank of 10 presets slot 9.
void PluginPresetManagerComponent::selectImported (int bankIndex, bool selectSlot, int presetIndex)
{
    const int bank = bankIndex < 0 ? userManager->getNumBanks() - 1 : bankIndex;
    selectBankRowShowing (bank);
    // If the bank is hidden, another one may still be shown, and presetRows then belongs to that
    // one. Looking up the slot there would select a preset of the wrong bank.
    if (! selectSlot || bank < 0 || getShownBankIndex() != bank)
        return;

    const int slot = presetIndex < 0 ? userManager->getNumPresets (bank) - 1 : presetIndex;
    if (const int row = presetRows.indexOf (slot); row >= 0)
        presetListBox->selectRow (row);
}

void PluginPresetManagerComponent::databaseOpened (PresetManager&)
{
    refreshBankList();
    restoreSelection();
    bankListBox->repaint();
    presetListBox->repaint();
}

void PluginPresetManagerComponent::databaseClosed (PresetManager&)
{
    // A closed database no longer gives preset ids, so the selection stored at the last change is kept as it is;
    // emptying the lists would otherwise overwrite the stored bank as well.
    auto& coreProperties = core.getProperties();
    // Has to be a copy made before the lists are emptied, as a reference would follow the changes
    // made below. A key that was absent is removed again, so that restoreSelection still finds it
    // missing.
    const juce::NamedValueSet stored = coreProperties;

    rememberedPresets.clearQuick();
    refreshBankList();

    for (const auto& key : { lastSelectedBankKey, presetsSelectedInBanksKey })
    {
        if (const auto* value = stored.getVarPointer (key))
            coreProperties.set (key, *value);
        else
            coreProperties.remove (key);
    }
    bankListBox->repaint();
    presetListBox->repaint();
}

// The new entry goes in first, so that the slots remembered for later banks move along with them:
// {3, 7} with a bank inserted at 1 becomes {3, -1, 7}. The new bank is then selected, or none if
// it is hidden.
void PluginPresetManagerComponent::bankInserted (PresetManager&, int bankIndex)
{
    rememberedPresets.insert (bankIndex, -1);
    refreshBankList();
    bankListBox->repaint();
    if (const int row = bankRows.indexOf (bankIndex); row >= 0)
        bankListBox->selectRow (row);
    else
        bankListBox->deselectAllRows();
    if (bankIndex == getShownBankIndex())
        refreshPresetList();
}

// Removing the entry of the deleted bank keeps the later ones in step with their banks: {3, -1, 7}
// without bank 1 becomes {3, 7}.
void PluginPresetManagerComponent::bankDeleted (PresetManager&, int bankIndex)
{
    rememberedPresets.remove (bankIndex);
    refreshBankList();
    bankListBox->repaint();
    if (bankIndex == getShownBankIndex())
        refreshPresetList();
}

void PluginPresetManagerComponent::bankEdited (PresetManager&, int) {}

void PluginPresetManagerComponent::bankRenamed (PresetManager&, int bankIndex)
{
    if (const int row = bankRows.indexOf (bankIndex); row >= 0)
        bankListBox->repaintRow (row);
    if (bankIndex == getShownBankIndex())
    {
        refreshBankList();
        presetListBox->repaint();
    }
}

void PluginPresetManagerComponent::bankMoved (PresetManager&, int fromIndex, int toIndex)
{
    // Read before refreshBankList, which clears the selection and with it the shown bank. If the
    // moved bank was the shown one, it is selected again at its new index.
    const int shownBefore = getShownBankIndex();
    // The remembered slot travels with its bank: {3, 7, 1} with bank 0 moved to 2 becomes {7, 1,
    // 3}. A target past the end is taken as the last index.
    if (juce::isPositiveAndBelow (fromIndex, rememberedPresets.size()))
        rememberedPresets.move (fromIndex, juce::jmin (toIndex, rememberedPresets.size() - 1));
    refreshBankList();
    bankListBox->repaint();
    if (fromIndex == shownBefore)
        selectBankRowShowing (toIndex);
}

void PluginPresetManagerComponent::presetInserted (PresetManager&, int bankIndex, int presetIndex)
{
    if (bankIndex != getShownBankIndex())
        return;
    // Remembering the new slot makes refreshPresetList select it. The limit keeps the slot inside
    // the bank and gives -1, meaning none, for a bank without presets.
    rememberedPresets.set (bankIndex, juce::jlimit (-1, userManager->getNumPresets (bankIndex) - 1, presetIndex));
    refreshPresetList();
}

void PluginPresetManagerComponent::presetDeleted (PresetManager&, int bankIndex, int)
{
    if (bankIndex != getShownBankIndex())
        return;
    // The remembered index stays and is only pulled back into the bank. If slot 4 of 5 was
    // remembered and one preset is gone, 4 are left and slot 3 is selected next; in a bank that is
    // now empty the result is -1.
    rememberedPresets.set (bankIndex,
                           juce::jlimit (-1, userManager->getNumPresets (bankIndex) - 1, rememberedPreset (bankIndex)));
    refreshPresetList();
}

void PluginPresetManagerComponent::presetChanged (PresetManager&, int bankIndex, int presetIndex)
{
    if (bankIndex != getShownBankIndex())
        return;
    if (const int row = presetRows.indexOf (presetIndex); row >= 0)
        presetListBox->repaintRow (row);
}

void PluginPresetManagerComponent::presetMoved (PresetManager&, int bankIndex, int fromIndex, int toIndex)
{
    if (bankIndex != getShownBankIndex())
        return;
    // The selection follows the preset that was moved and does not stay at the slot it left.
    if (rememberedPreset (bankIndex) == fromIndex)
    {
        rememberedPresets.set (bankIndex, toIndex);
        refreshPresetList();
    }
    else
    {
        // The rows between the two slots now show other presets.
        presetListBox->repaint();
    }
}

void PluginPresetManagerComponent::buttonClicked (juce::Button* button)
{
    const int b = getShownBankIndex();
    const int p = presetAtRow (presetListBox->getSelectedRow (0));
    // Save, load and clear need a selected and enabled preset, and without one the click does
    // nothing. Adding a preset needs only a shown bank.
    const bool slotChosen = b >= 0 && p >= 0 && isPresetEnabled (b, p);

    if (button == bankAddButton)
    {
        createNewBank (-1);
    }
    else if (button == bankRemoveButton)
    {
        const int row = bankListBox->getSelectedRow (0);
        if (juce::isPositiveAndBelow (row, bankRows.size()))
            deleteBank (bankAtRow (row), true);
    }
    else if (button == presetSaveButton)
    {
        if (slotChosen)
            savePresetInto (b, p);
    }
    else if (button == presetAddButton)
    {
        // The number of presets is one past the last slot, so the new preset goes to the end.
        if (b >= 0)
            addPreset (b, userManager->getNumPresets (b));
    }
    else if (button == presetLoadButton)
    {
        if (slotChosen)
            loadPresetAt (b, p);
    }
    else if (button == presetClearButton)
    {
        if (! slotChosen)
            return;
        if (hasVariableSizeBanks())
            deletePreset (b, p, true);
        else
            clearPreset (b, p, true);
    }
}

int PluginPresetManagerComponent::getNumRows (juce::ListBoxModel* proxy)
{
    return proxy == bankListModel.get() ? bankRows.size() : presetRows.size();
}

void PluginPresetManagerComponent::paintListBoxItem (juce::ListBoxModel* proxy, int row, juce::Graphics& g, int width,
                                                     int height, bool selected)
{
    if (proxy == bankListModel.get())
    {
        // A ListBox may ask for rows past the end of its content to be painted, so the row is
        // checked before it is used as an index.
        if (! juce::isPositiveAndBelow (row, bankRows.size()))
            return;
        const int bank = bankAtRow (row);
        paintBankRow (g, bank, width, height, selected, isBankEnabled (bank), row);
        return;
    }

    const int b = getShownBankIndex();
    const int p = presetAtRow (row);
    if (b >= 0 && p >= 0)
        paintPresetRow (g, b, p, width, height, selected, isPresetEnabled (b, p));
}

// Selecting a bank drives the preset list: the bank is stored and handed to the preset model
// before refreshPresetList runs, which would otherwise still list the former bank. A row of -1, as
// sent when the selection is cleared, gives bank -1 and so an empty preset list.
void PluginPresetManagerComponent::selectedRowsChanged (juce::ListBoxModel* proxy, int lastRowSelected)
{
    if (proxy == bankListModel.get())
    {
        const int bank = juce::isPositiveAndBelow (lastRowSelected, bankRows.size()) ? bankAtRow (lastRowSelected) : -1;
        core.getProperties().set (lastSelectedBankKey, bank);
        presetListModel->bankIndex = bank;
        refreshPresetList();
        return;
    }

    const int b = getShownBankIndex();
    const int p = presetAtRow (lastRowSelected);
    if (b >= 0 && p >= 0 && juce::isPositiveAndBelow (b, rememberedPresets.size()))
    {
        rememberedPresets.set (b, p);
        // Stored at once: once the database closes, the slots can no longer be told by their ids.
        saveSelection();
    }
}

// A click on a row that is already selected starts renaming. A disabled entry or an empty slot is
// passed over without a message.
void PluginPresetManagerComponent::listBoxItemClickedAgain (juce::ListBoxModel* proxy, int row)
{
    if (proxy == bankListModel.get())
    {
        if (! juce::isPositiveAndBelow (row, bankRows.size()))
            return;
        const int bank = bankAtRow (row);
        if (isBankEnabled (bank))
            renameBankAfterPrompt (bank);
        return;
    }

    const int b = getShownBankIndex();
    const int p = presetAtRow (row);
    if (b >= 0 && p >= 0 && isPresetEnabled (b, p) && ! userManager->isPresetEmpty (b, p))
        renamePresetAfterPrompt (b, p);
}

void PluginPresetManagerComponent::listBoxItemDoubleClicked (juce::ListBoxModel* proxy, int row,
                                                             const juce::MouseEvent& e)
{
    if (proxy == bankListModel.get())
    {
        if (juce::isPositiveAndBelow (row, bankRows.size()) && ! isBankEnabled (bankAtRow (row)))
            disabledBankActionAttempted (bankAtRow (row));
        return;
    }

    const int b = getShownBankIndex();
    const int p = presetAtRow (row);
    if (b < 0 || p < 0)
        return;
    if (! isPresetEnabled (b, p))
    {
        disabledPresetActionAttempted (b, p);
        return;
    }
    if (! isPlainLeftClick (e))
        return;
    // Clicks on the star toggle the flag in handlePresetRowClick, so a double click there must not
    // load the preset as well.
    if (presetFlagsVisible &&
        isOverPresetFlag (e.getPosition(), presetListBox->getVisibleRowWidth(), presetListBox->getRowHeight()))
        return;
    loadPresetAt (b, p);
}

void PluginPresetManagerComponent::deleteKeyPressed (juce::ListBoxModel* proxy, int lastRowSelected)
{
    if (proxy == bankListModel.get())
    {
        if (juce::isPositiveAndBelow (lastRowSelected, bankRows.size()))
            deleteBank (bankAtRow (lastRowSelected), true);
        return;
    }

    const int b = getShownBankIndex();
    const int p = presetAtRow (lastRowSelected);
    if (b < 0 || p < 0)
        return;
    if (! isPresetEnabled (b, p))
        disabledPresetActionAttempted (b, p);
    else if (hasVariableSizeBanks())
        deletePreset (b, p, true);
    else
        clearPreset (b, p, true);
}

// The return key never loads an empty slot, whereas a double click leaves that to loadPresetAt,
// which allows it if loadsEmptyPresets is set. On an enabled bank the key does nothing.
void PluginPresetManagerComponent::returnKeyPressed (juce::ListBoxModel* proxy, int lastRowSelected)
{
    if (proxy == bankListModel.get())
    {
        if (juce::isPositiveAndBelow (lastRowSelected, bankRows.size()) &&
            ! isBankEnabled (bankAtRow (lastRowSelected)))
            disabledBankActionAttempted (bankAtRow (lastRowSelected));
        return;
    }

    const int b = getShownBankIndex();
    const int p = presetAtRow (lastRowSelected);
    if (b < 0 || p < 0)
        return;
    if (! isPresetEnabled (b, p))
        disabledPresetActionAttempted (b, p);
    else if (! userManager->isPresetEmpty (b, p))
        loadPresetAt (b, p);
}

// The description holds the row, not the bank or slot index, so whoever receives the drop has to
// map it through the same rows. An empty var tells JUCE not to start a drag, which is how disabled
// entries are kept from being dragged.
juce::var PluginPresetManagerComponent::getDragSourceDescription (juce::ListBoxModel* proxy,
                                                                  const juce::SparseSet<int>& rows)
{
    const int row = rows.isEmpty() ? 0 : rows[0];
    if (proxy == bankListModel.get())
    {
        const bool enabled = juce::isPositiveAndBelow (row, bankRows.size()) && isBankEnabled (bankAtRow (row));
        return enabled ? juce::var (row) : juce::var();
    }

    const int b = getShownBankIndex();
    const int p = presetAtRow (row);
    return b >= 0 && p >= 0 && isPresetEnabled (b, p) ? juce::var (row) : juce::var();
}

void PluginPresetManagerComponent::backgroundClicked (juce::ListBoxModel* proxy, const juce::MouseEvent& e)
{
    if (! isPopupMenuClick (e))
        return;

    if (proxy == bankListModel.get())
    {
        auto menu = createBankBackgroundMenu();
        // showMenu waits for the choice and returns 0 when the menu is dismissed. JUCE reserves 0
        // for that, so it matches no item and nothing is done.
        performBankBackgroundMenuItem (menu.showMenu (menuOptions()));
        return;
    }

    const int b = getShownBankIndex();
    // Both entries of this menu add a preset without naming a slot, which makes sense only in a
    // bank that can grow.
    if (b < 0 || ! hasVariableSizeBanks())
        return;
    auto menu = createPresetBackgroundMenu();
    performPresetBackgroundMenuItem (b, menu.showMenu (menuOptions()));
}

void PluginPresetManagerComponent::listBoxItemClicked (juce::ListBoxModel* proxy, int row, const juce::MouseEvent& e)
{
    if (proxy == presetListModel.get())
    {
        handlePresetRowClick (row, e);
        return;
    }

    // Holding Alt while opening the menu turns its export entry into the inline XML variant. A
    // plain left click needs nothing here, because the ListBox selects the row itself.
    if (isPopupMenuClick (e) && juce::isPositiveAndBelow (row, bankRows.size()))
        showBankRowMenu (bankAtRow (row), e.mods.isAltDown());
}

// A plain left click matters here only on the star of a filled slot, and the ListBox takes care of
// the selection. A popup click opens the menu, unless the preset is disabled.
void PluginPresetManagerComponent::handlePresetRowClick (int row, const juce::MouseEvent& e)
{
    const int b = getShownBankIndex();
    const int p = presetAtRow (row);
    if (b < 0 || p < 0)
        return;

    if (isPlainLeftClick (e))
    {
        const bool onStar =
            presetFlagsVisible && ! userManager->isPresetEmpty (b, p) &&
            isOverPresetFlag (e.getPosition(), presetListBox->getVisibleRowWidth(), presetListBox->getRowHeight());
        if (! onStar)
            return;
        // The exclusive or flips only the lowest bit, which is the one the star shows: 0 becomes 1
        // and 5 becomes 4, so the other bits of the flag survive.
        if (isPresetEnabled (b, p))
            (void) userManager->setPresetFlag (b, p, userManager->getPresetFlag (b, p) ^ 1, true);
        else
            disabledPresetActionAttempted (b, p);
        return;
    }

    if (! isPopupMenuClick (e))
        return;
    if (! isPresetEnabled (b, p))
    {
        disabledPresetActionAttempted (b, p);
        return;
    }

    const bool inlineExport = e.mods.isAltDown();
    auto menu = createPresetRowMenu (b, p, inlineExport);
    performPresetRowMenuItem (b, p, menu.showMenu (menuOptions()), inlineExport);
}

// A popupMenuItemHeight of 0 or less leaves the item height to the look and feel.
juce::PopupMenu::Options PluginPresetManagerComponent::menuOptions() const
{
    auto options = juce::PopupMenu::Options();
    if (popupMenuItemHeight > 0)
        options = options.withStandardItemHeight (popupMenuItemHeight);
    return options;
}

void PluginPresetManagerComponent::preparePopupMenu (juce::PopupMenu& menu)
{
    menu.setLookAndFeel (popupMenuLookAndFeel != nullptr ? popupMenuLookAndFeel : &getLookAndFeel());
}

juce::PopupMenu PluginPresetManagerComponent::createBankBackgroundMenu()
{
    juce::PopupMenu menu;
    preparePopupMenu (menu);

    const int numFactoryBanks = factoryManager->getNumBanks();
    if (numFactoryBanks == 0)
    {
        menu.addItem (createNewItem, "Create new");
    }
    else
    {
        juce::PopupMenu createMenu;
        preparePopupMenu (createMenu);
        createMenu.addItem (createNewItem, "Empty bank");
        createMenu.addSeparator();
        // The index of the factory bank is carried in the item id: firstFactoryBankItem + 2 stands
        // for factory bank 2, and performBankBackgroundMenuItem subtracts the base again. The
        // fixed ids have to stay below firstFactoryBankItem, or they would collide with a factory
        // bank.
        for (int i = 0; i < numFactoryBanks; ++i)
            createMenu.addItem (firstFactoryBankItem + i, "From factory bank: " + factoryManager->getBankName (i),
                                factoryManager->isBankAllowed (i));
        menu.addSubMenu ("Create new...", createMenu);
    }
    menu.addItem (importItem, "Import from file");
    menu.addSeparator();
    // Only tells that the clipboard holds some text. Whether that is a valid bank is found out by
    // pasteBank once the item is chosen.
    menu.addItem (pasteItem, "Paste", readClipboard().isNotEmpty());
    return menu;
}

void PluginPresetManagerComponent::performBankBackgroundMenuItem (int itemId)
{
    if (itemId == createNewItem)
        createNewBank (-1);
    else if (itemId == importItem)
        importBankFromFile (-1);
    else if (itemId == pasteItem)
        pasteBank (-1);
    else if (itemId >= firstFactoryBankItem)
        createBankFromFactory (-1, itemId - firstFactoryBankItem);
}

juce::PopupMenu PluginPresetManagerComponent::createPresetBackgroundMenu()
{
    juce::PopupMenu menu;
    preparePopupMenu (menu);
    menu.addItem (importItem, "Import from file");
    menu.addSeparator();
    menu.addItem (pasteItem, "Paste", readClipboard().isNotEmpty());
    return menu;
}

void PluginPresetManagerComponent::performPresetBackgroundMenuItem (int bankIndex, int itemId)
{
    if (itemId == importItem)
        importPresetFromFile (bankIndex, -1);
    else if (itemId == pasteItem)
        pastePreset (bankIndex, -1);
}

juce::PopupMenu PluginPresetManagerComponent::createBankRowMenu (int bankIndex, bool inlineExport)
{
    // The menu is shown asynchronously and may outlive the component.
    const juce::Component::SafePointer<PluginPresetManagerComponent> safe (this);
    // Wraps an action so that it is dropped if the component is gone by the time the item is
    // chosen.
    auto run = [safe] (std::function<void (PluginPresetManagerComponent&)> action)
    {
        return [safe, action]
        {
            if (auto* self = safe.getComponent())
                action (*self);
        };
    };
    // Also asks isBankEnabled, and does so when the item is chosen and not when the menu is built,
    // so a change in between counts. Everything is captured by value, because the wrapped actions
    // outlive this call.
    auto runIfEnabled = [safe, bankIndex] (std::function<void (PluginPresetManagerComponent&)> action)
    {
        return [safe, bankIndex, action]
        {
            auto* self = safe.getComponent();
            if (self == nullptr)
                return;
            if (self->isBankEnabled (bankIndex))
                action (*self);
            else
                self->disabledBankActionAttempted (bankIndex);
        };
    };

    juce::PopupMenu menu;
    preparePopupMenu (menu);
    menu.addItem ("Rename", runIfEnabled ([bankIndex] (auto& self) { self.renameBankAfterPrompt (bankIndex); }));
    menu.addSeparator();

    const int numFactoryBanks = factoryManager->getNumBanks();
    if (numFactoryBanks == 0)
    {
        menu.addItem ("Create new", run ([bankIndex] (auto& self) { self.createNewBank (bankIndex); }));
    }
    else
    {
        juce::PopupMenu createMenu;
        preparePopupMenu (createMenu);
        createMenu.addItem ("Empty bank", run ([bankIndex] (auto& self) { self.createNewBank (bankIndex); }));
        createMenu.addSeparator();
        for (int i = 0; i < numFactoryBanks; ++i)
            createMenu.addItem ("From factory bank: " + factoryManager->getBankName (i),
                                factoryManager->isBankAllowed (i), false,
                                run ([bankIndex, i] (auto& self) { self.createBankFromFactory (bankIndex, i); }));
        menu.addSubMenu ("Create new...", createMenu);
    }

    menu.addItem ("Delete", run ([bankIndex] (auto& self) { self.deleteBank (bankIndex, true); }));

    if (numFactoryBanks > 0)
    {
        juce::PopupMenu restoreMenu;
        preparePopupMenu (restoreMenu);
        for (int i = 0; i < numFactoryBanks; ++i)
            restoreMenu.addItem (
                factoryManager->getBankName (i), factoryManager->isBankAllowed (i), false,
                runIfEnabled ([bankIndex, i] (auto& self) { self.restoreBankFromFactory (bankIndex, i); }));
        menu.addSubMenu ("Restore from factory bank...", restoreMenu);
        menu.addSeparator();
    }

    menu.addItem ("Copy", runIfEnabled ([bankIndex] (auto& self) { self.copyBank (false, bankIndex); }));
    menu.addItem ("Cut", runIfEnabled ([bankIndex] (auto& self) { self.copyBank (true, bankIndex); }));
    menu.addItem ("Paste", readClipboard().isNotEmpty(), false,
                  run ([bankIndex] (auto& self) { self.pasteBank (bankIndex); }));
    menu.addSeparator();
    menu.addItem ("Import from file", run ([bankIndex] (auto& self) { self.importBankFromFile (bankIndex); }));
    menu.addItem (inlineExport ? "Export to file (inline XML)" : "Export to file",
                  runIfEnabled ([bankIndex, inlineExport] (auto& self) { self.exportBank (bankIndex, inlineExport); }));
    return menu;
}

void PluginPresetManagerComponent::showBankRowMenu (int bankIndex, bool inlineExport)
{
    createBankRowMenu (bankIndex, inlineExport).showMenuAsync (menuOptions());
}

// Entries that need content are greyed out for an empty slot, while save, paste and import stay
// available. In a bank of variable size even an empty slot can be deleted, since that removes the
// slot itself; clearing an empty slot would change nothing.
juce::PopupMenu PluginPresetManagerComponent::createPresetRowMenu (int bankIndex, int presetIndex, bool inlineExport)
{
    const bool filled = ! userManager->isPresetEmpty (bankIndex, presetIndex);
    const bool variableSize = hasVariableSizeBanks();

    juce::PopupMenu menu;
    preparePopupMenu (menu);
    menu.addItem (renamePresetItem, "Rename", filled);
    menu.addSeparator();
    menu.addItem (loadPresetItem, "Load", filled);
    menu.addItem (savePresetItem, "Save");
    if (variableSize)
        menu.addItem (insertPresetItem, "Insert");
    menu.addItem (deleteOrClearPresetItem, variableSize ? "Delete" : "Clear", variableSize || filled);
    menu.addSeparator();
    menu.addItem (copyPresetItem, "Copy", filled);
    menu.addItem (cutPresetItem, "Cut", filled);
    menu.addItem (pastePresetItem, "Paste", readClipboard().isNotEmpty());
    menu.addSeparator();
    menu.addItem (importPresetItem, "Import from file");
    menu.addItem (exportPresetItem, inlineExport ? "Export to file (inline XML)" : "Export to file", filled);
    return menu;
}

// A dismissed menu gives 0 and ends in the default case. inlineExport has to be the value the menu
// was built with, so that the export does what the text of its entry said.
void PluginPresetManagerComponent::performPresetRowMenuItem (int b, int p, int itemId, bool inlineExport)
{
    switch (itemId)
    {
        case renamePresetItem:
            renamePresetAfterPrompt (b, p);
            break;
        case loadPresetItem:
            loadPresetAt (b, p);
            break;
        case savePresetItem:
            savePresetInto (b, p);
            break;
        case insertPresetItem:
            addPreset (b, p);
            break;
        case deleteOrClearPresetItem:
            if (hasVariableSizeBanks())
                deletePreset (b, p, true);
            else
                clearPreset (b, p, true);
            break;
        case copyPresetItem:
            copyPreset (false, b, p);
            break;
        case cutPresetItem:
            copyPreset (true, b, p);
            break;
        case pastePresetItem:
            pastePreset (b, p);
            break;
        case importPresetItem:
            importPresetFromFile (b, p);
            break;
        case exportPresetItem:
            exportPreset (b, p, inlineExport);
            break;
        default:
            break;
    }
}

// Returns only once the question is answered, so callers put it last in a condition: the dialog
// then appears only if the earlier tests make it necessary.
bool PluginPresetManagerComponent::confirm (const juce::String& title, const juce::String& message)
{
    DialogPresenter::Question question;
    question.icon = juce::MessageBoxIconType::NoIcon;
    question.title = title;
    question.message = message;
    question.okText = "Yes";
    question.cancelText = "No";
    question.associatedComponent = dialogParentComponent;
    return DialogPresenter::get().askOkCancel (question);
}

void PluginPresetManagerComponent::showMessage (const juce::String& title, const juce::String& message)
{
    DialogPresenter::Message box;
    box.icon = juce::MessageBoxIconType::NoIcon;
    box.title = title;
    box.message = message;
    box.buttonText = "OK";
    box.associatedComponent = dialogParentComponent;
    DialogPresenter::get().showMessageModal (box);
}

// The limit passed along is the one the XML reader has for its text. The menus call this as well,
// just to see whether Paste can be offered.
juce::String PluginPresetManagerComponent::readClipboard()
{
    return DialogPresenter::get().getTextFromClipboard ((int) SafeXmlReader::maximumTextBytes);
}

// The call that copies gives no result here, so the text is read back and compared. This goes
// through readClipboard and its limit, so a text that does not come back whole counts as not
// placed.
bool PluginPresetManagerComponent::placeOnClipboard (const juce::String& text)
{
    DialogPresenter::get().copyTextToClipboard (text);
    return readClipboard() == text;
}

// The name is both the text offered and the result. It is changed only if the user accepts, and
// then trimmed, so "  Lead  " becomes "Lead"; on cancel it stays as it was.
bool PluginPresetManagerComponent::askForName (juce::String& name, bool isNew, bool isPreset)
{
    const juce::String what = isPreset ? "preset" : "bank";
    DialogPresenter::TextQuestion question;
    question.title = (isNew ? "New " : "Rename ") + what;
    question.message = juce::String ("Enter a ") + (isNew ? "name for the new " : "new name for the ") + what;
    question.text = name;
    question.editorName = "name";
    question.maximumLength = DocumentLimits::maximumNameLength; // what a document may carry back in
    question.okText = "OK";
    question.cancelText = "Cancel";
    question.associatedComponent = dialogParentComponent;

    const auto answer = DialogPresenter::get().askForText (question);
    if (! answer.has_value())
        return false;
    name = answer->trim();
    return true;
}

// The new bank reaches the lists through the bankInserted callback, not from here. A refusal by
// the database shows no message.
void PluginPresetManagerComponent::createNewBank (int bankIndex)
{
    juce::String name ("New bank");
    if (askForName (name, true, false))
        (void) userManager->insertBank (bankIndex, name, {}, true);
}

void PluginPresetManagerComponent::deleteBank (int bankIndex, bool shouldConfirm)
{
    if (shouldConfirm &&
        ! confirm ("Delete bank", "Do you really want to delete this bank? This operation cannot be undone"))
        return;
    (void) userManager->deleteBank (bankIndex, true);
}

void PluginPresetManagerComponent::renameBankAfterPrompt (int bankIndex)
{
    auto name = userManager->getBankName (bankIndex);
    if (askForName (name, false, false))
        (void) userManager->renameBank (bankIndex, name, true);
}

// Placing the text has to stand first in the condition below: with cut tested first, a plain copy
// would skip placeOnClipboard altogether. Only a cut depends on the result, because only a cut
// goes on to delete the bank.
void PluginPresetManagerComponent::copyBank (bool cut, int bankIndex)
{
    const auto document = userManager->createBankXml (userManager->getBankId (bankIndex), false);
    if (document == nullptr)
        return;

    // A cut bank is deleted only once it is really on the clipboard.
    if (! placeOnClipboard (ExchangeDocument::toText (*document)) && cut)
    {
        showMessage ("Cut", "The bank could not be placed on the clipboard, so it has not been deleted");
        return;
    }
    if (cut)
        (void) userManager->deleteBank (bankIndex, true);
}

// Text that cannot be read as a document and a document that the database refuses both end in the
// message below; a successful import returns before it.
void PluginPresetManagerComponent::pasteBank (int bankIndex)
{
    juce::String error;
    if (auto document = ExchangeDocument::readText (readClipboard(), error))
        if (userManager->importBank (bankIndex, std::move (document), {}, true))
            return;
    showMessage ("Invalid bank", "The clipboard content is not a valid bank for this product");
}

// The file filter gets the converter's patterns only if there is a converter that handles banks.
// The callback may use this, because chooseFileToImport calls it only while the component still
// exists.
void PluginPresetManagerComponent::importBankFromFile (int bankIndex)
{
    auto* converter = userManager->getFormatConverter();
    const auto patterns =
        converter != nullptr && converter->supportsBanks() ? converter->getBankFilePatterns() : juce::String();
    chooseFileToImport (bankPattern, patterns,
                        [this, bankIndex] (const juce::File& file)
                        {
                            juce::String error;
                            auto document = ExchangeDocument::readFile (file, error);
                            if (document == nullptr ||
                                ! userManager->importBank (bankIndex, std::move (document), {}, true))
                                showMessage ("Invalid bank", "The file does not contain a valid bank for this product");
                            selectImported (bankIndex, false, -1);
                        });
}

void PluginPresetManagerComponent::exportBank (int bankIndex, bool inlineXml)
{
    // A negative id means that there is no such bank, and then no chooser is opened.
    const auto bankId = userManager->getBankId (bankIndex);
    if (bankId < 0)
        return;
    // The bank is found again by its id: the database may change while the chooser is open.
    chooseFileToExport (ExchangeDocument::bankFileExtension,
                        defaultFileName (userManager->getBankName (bankIndex), ExchangeDocument::bankFileExtension),
                        [this, bankId, inlineXml] (const juce::File& file)
                        { writeExportFile (userManager->createBankXml (bankId, inlineXml), file); });
}

// Copies the factory bank by way of an XML document and the ordinary import, so it enters the user
// database on the same path as a bank read from a file.
void PluginPresetManagerComponent::createBankFromFactory (int bankIndex, int factoryBankIndex)
{
    auto document = factoryManager->createBankXml (factoryManager->getBankId (factoryBankIndex), false);
    // A refusal (a read-only or closed user database) leaves the lists as they are and is not reported.
    if (document != nullptr)
        (void) userManager->importBank (bankIndex, std::move (document), {}, true);
}

void PluginPresetManagerComponent::restoreBankFromFactory (int bankIndex, int factoryBankIndex)
{
    // An empty bank has nothing to lose, so it is replaced without a question.
    if (! userManager->isBankEmpty (bankIndex, false) &&
        ! confirm ("Restore bank",
                   "The current content of this bank will be entirely replaced with factory presets. Continue?"))
        return;

    // Read first, then replace in one edit: a factory bank that cannot be read never costs the user's bank.
    auto document = factoryManager->createBankXml (factoryManager->getBankId (factoryBankIndex), false);
    if (document == nullptr)
        return;
    // If parseBank gives no data for the document, the user's bank stays as it is.
    if (const auto data = userManager->parseBank (std::move (document), {}))
        (void) userManager->replaceBankData (bankIndex, *data, true);
}

void PluginPresetManagerComponent::loadPresetAt (int bankIndex, int presetIndex)
{
    if (userManager->isPresetEmpty (bankIndex, presetIndex) && ! loadsEmptyPresets)
        return;
    // The question appears only if there are unsaved changes and the core wants their loss
    // confirmed. Saying no leaves the current state in place.
    if (core.isDirty() && core.shouldConfirmLosingChanges() &&
        ! confirm ("Unsaved changes", "Loading a new preset will discard unsaved changes. Continue?"))
        return;

    const auto result = core.loadPreset (*userManager, bankIndex, presetIndex);
    if (result.failed())
        showMessage ("Warning", result.getErrorMessage());
    if (onPresetLoaded)
        onPresetLoaded (bankIndex, presetIndex);
}

// An empty slot asks for a name, while a filled one keeps its own and may ask before being
// overwritten. The name offered is that of the setup's source preset, or if there is none a
// numbered one, such as "New preset 4" for slot 3.
void PluginPresetManagerComponent::savePresetInto (int bankIndex, int presetIndex)
{
    const auto* setup = core.getCurrentSetup();
    auto name = setup != nullptr ? setup->getSourcePresetName() : juce::String();
    if (name.isEmpty())
        name = "New preset " + juce::String (presetIndex + 1);

    if (userManager->isPresetEmpty (bankIndex, presetIndex))
    {
        if (! askForName (name, true, true))
            return;
    }
    else
    {
        auto* preferences = getPreferences();
        const bool askFirst =
            preferences == nullptr || (bool) preferences->getValue (PreferenceIds::confirmOverwritingPreset);
        // Saving back into the preset that the current setup came from needs no question: a slot
        // with id 42 matches a source id of "42". The setup keeps its id as text, so the slot's id
        // is turned into text for the comparison. Without preferences the question stays switched
        // on.
        const auto sourceId = setup != nullptr ? setup->getSourcePresetId() : juce::String();
        if (askFirst && juce::String (userManager->getPresetId (bankIndex, presetIndex)) != sourceId &&
            ! confirm ("Overwriting preset",
                       "You are overwriting this preset, its previous content will be lost. Continue?"))
            return;
        name = userManager->getPresetName (bankIndex, presetIndex);
    }

    // A save that did not reach the database must not pass for one.
    if (const auto result = core.savePreset (*userManager, bankIndex, presetIndex, name); result.failed())
        showMessage ("Warning", result.getErrorMessage());
    if (onPresetSaved)
        onPresetSaved (bankIndex, presetIndex);
}

void PluginPresetManagerComponent::addPreset (int bankIndex, int presetIndex)
{
    const auto* setup = core.getCurrentSetup();
    auto name = setup != nullptr ? setup->getSourcePresetName() : juce::String();
    if (name.isEmpty())
        name = "New preset " + juce::String (presetIndex + 1);
    if (! askForName (name, true, true))
        return;

    // Counted after the prompt, right before the slot is chosen. An index that is negative or past
    // the end means the end: with 8 presets both -1 and 9 give slot 8, while 3 inserts at slot 3.
    const int numPresets = userManager->getNumPresets (bankIndex);
    const int slot = presetIndex < 0 || presetIndex > numPresets ? numPresets : presetIndex;
    // The new slot is made first and then filled by savePreset. If the database refuses the slot,
    // nothing is saved and onPresetSaved is not called.
    if (! userManager->insertEmptyPreset (bankIndex, slot, true))
        return;
    if (const auto result = core.savePreset (*userManager, bankIndex, slot, name); result.failed())
        showMessage ("Warning", result.getErrorMessage());
    if (onPresetSaved)
        onPresetSaved (bankIndex, slot);
}

void PluginPresetManagerComponent::renamePresetAfterPrompt (int bankIndex, int presetIndex)
{
    auto name = userManager->getPresetName (bankIndex, presetIndex);
    if (askForName (name, false, true))
        (void) userManager->renamePreset (bankIndex, presetIndex, name, true);
}

void PluginPresetManagerComponent::copyPreset (bool cut, int bankIndex, int presetIndex)
{
    // Copying an empty slot empties the clipboard, so that a later paste does not bring in what
    // was copied before. A cut ends here as well, as there is nothing to remove.
    if (userManager->isPresetEmpty (bankIndex, presetIndex))
    {
        DialogPresenter::get().copyTextToClipboard ({});
        return;
    }

    const auto document = userManager->createPresetXml (bankIndex, presetIndex, false);
    if (document == nullptr)
        return;

    // A cut preset is removed only once it is really on the clipboard.
    if (! placeOnClipboard (ExchangeDocument::toText (*document)) && cut)
    {
        showMessage ("Cut", "The preset could not be placed on the clipboard, so it has not been removed");
        return;
    }
    if (! cut)
        return;
    // A cut removes the slot in a bank of variable size, but in a fixed one it only empties it, so
    // the presets after it keep their numbers.
    if (hasVariableSizeBanks())
        (void) userManager->deletePreset (bankIndex, presetIndex, true);
    else
        (void) userManager->clearPreset (bankIndex, presetIndex, true);
}

// A bank of variable size gets the pasted preset as an additional one, so nothing is lost. In a
// fixed bank it replaces the content of the slot, which has to be confirmed unless the slot is
// empty.
void PluginPresetManagerComponent::pastePreset (int bankIndex, int presetIndex)
{
    const bool insert = hasVariableSizeBanks();
    if (! insert && ! userManager->isPresetEmpty (bankIndex, presetIndex) &&
        ! confirm ("Replacing preset", "You are replacing this preset, its previous content will be lost. Continue?"))
        return;

    // Both reading and importing can leave a reason here, and withReason adds it to the message if
    // there is one.
    juce::String error;
    if (auto document = ExchangeDocument::readText (readClipboard(), error))
        if (userManager->importPreset (insert, bankIndex, presetIndex, std::move (document), {}, true, &error))
            return;
    showMessage ("Invalid preset", withReason ("The clipboard content is not a valid preset for this product", error));
}

void PluginPresetManagerComponent::importPresetFromFile (int bankIndex, int presetIndex)
{
    auto* converter = userManager->getFormatConverter();
    const auto patterns =
        converter != nullptr && converter->supportsPresets() ? converter->getPresetFilePatterns() : juce::String();
    chooseFileToImport (
        presetPattern, patterns,
        [this, bankIndex, presetIndex] (const juce::File& file)
        {
            juce::String error;
            auto document = ExchangeDocument::readFile (file, error);
            const bool insert = hasVariableSizeBanks();
            // Asked only after a file has been chosen, so the test sees the content the slot has
            // at that moment and not what it held when the chooser was opened.
            if (! insert && ! userManager->isPresetEmpty (bankIndex, presetIndex) &&
                ! confirm ("Replacing preset",
                           "You are replacing this preset, its previous content will be lost. Continue?"))
                return;

            // A null document ends the test early, so importPreset is never given one. The name of
            // the file is passed along as well, whereas a paste has none to offer and passes an
            // empty string.
            if (document == nullptr ||
                ! userManager->importPreset (insert, bankIndex, presetIndex, std::move (document),
                                             file.getFileNameWithoutExtension(), true, &error))
                showMessage ("Invalid preset",
                             withReason ("The file does not contain a valid preset for this product", error));
            selectImported (bankIndex, true, presetIndex);
        });
}

void PluginPresetManagerComponent::exportPreset (int bankIndex, int presetIndex, bool inlineXml)
{
    if (userManager->isPresetEmpty (bankIndex, presetIndex))
        return;
    // As in exportBank, the id is kept and not the slot, so that a preset moved while the chooser
    // is open is still the one exported.
    const auto presetId = userManager->getPresetId (bankIndex, presetIndex);
    chooseFileToExport (
        ExchangeDocument::presetFileExtension,
        defaultFileName (userManager->getPresetName (bankIndex, presetIndex), ExchangeDocument::presetFileExtension),
        [this, presetId, inlineXml] (const juce::File& file)
        { writeExportFile (userManager->createPresetXmlForId (presetId, inlineXml), file); });
}

void PluginPresetManagerComponent::clearPreset (int bankIndex, int presetIndex, bool shouldConfirm)
{
    if (shouldConfirm &&
        ! confirm ("Clear preset", "Do you really want to clear this preset? This operation cannot be undone"))
        return;
    (void) userManager->clearPreset (bankIndex, presetIndex, true);
}

void PluginPresetManagerComponent::deletePreset (int bankIndex, int presetIndex, bool shouldConfirm)
{
    if (shouldConfirm &&
        ! confirm ("Delete preset", "Do you really want to delete this preset? This operation cannot be undone"))
        return;
    // Only a bank of variable size can lose a slot. For fixed banks the button, key and menu
    // handlers call clearPreset instead.
    if (hasVariableSizeBanks())
        (void) userManager->deletePreset (bankIndex, presetIndex, true);
}

void PluginPresetManagerComponent::chooseFileToImport (const juce::String& pattern,
                                                       const juce::String& converterPatterns,
                                                       std::function<void (const juce::File&)> done)
{
    DialogPresenter::FileRequest request;
    request.title = "Choose file";
    request.initialFileOrDirectory = getStartFolder();
    // If the converter reads "*.abc", for example, the bank filter becomes "*.vrb;*.abc".
    request.filePatterns = converterPatterns.isEmpty() ? pattern : pattern + ";" + converterPatterns;
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    const juce::Component::SafePointer<PluginPresetManagerComponent> safe (this);
    // "*.vrb" gives "vrb" without the dot, while chooseFileToExport works with an extension that
    // includes it.
    const auto extension = pattern.fromLastOccurrenceOf (".", false, false);
    DialogPresenter::get().chooseFilesAsync (request,
                                             [safe, extension, done] (const juce::Array<juce::File>& chosen)
                                             {
                                                 // The component may have been deleted while the
                                                 // chooser was open, and the callbacks use it, so
                                                 // they run only if it still exists. An empty list
                                                 // means that the user cancelled.
                                                 if (safe == nullptr || chosen.isEmpty())
                                                     return;
                                                 auto file = chosen.getFirst();
                                                 storeDialogFolder (file);
                                                 // A name typed without an extension is completed
                                                 // with the browser's own one and not the
                                                 // converter's, so "lead" becomes "lead.vrp" when
                                                 // importing a preset.
                                                 if (file.getFileExtension().isEmpty())
                                                     file = ExchangeDocument::withExtensionAdded (file, extension);
                                                 done (file);
                                             });
}

void PluginPresetManagerComponent::chooseFileToExport (const juce::String& extension, const juce::String& defaultName,
                                                       std::function<void (const juce::File&)> done)
{
    DialogPresenter::FileRequest request;
    request.title = "Choose destination file";
    // The chooser opens in the last used folder with a file name already filled in, made from the
    // name of the bank or preset.
    request.initialFileOrDirectory = getStartFolder().getChildFile (defaultName);
    request.filePatterns = "*" + extension;
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting;

    const juce::Component::SafePointer<PluginPresetManagerComponent> safe (this);
    DialogPresenter::get().chooseFilesAsync (
        request,
        [safe, extension, done] (const juce::Array<juce::File>& chosen)
        {
            if (safe == nullptr || chosen.isEmpty())
                return;
            auto file = chosen.getFirst();
            storeDialogFolder (file);
            if (file.getFileExtension().isEmpty())
            {
                // The chooser's own warning saw the name without the extension.
                file = ExchangeDocument::withExtensionAdded (file, extension);
                // The question goes through the safe pointer because this lambda does not capture
                // the component itself. Saying no ends the export without opening the chooser
                // again.
                if (file.exists() &&
                    ! safe->confirm ("File already exists", "There is already a file called \"" + file.getFileName() +
                                                                "\". Do you want to replace it?"))
                    return;
            }
            done (file);
        });
}

// The document is null if no XML could be made for the id, which may happen when the bank or
// preset was deleted while the chooser was open. Then nothing is written and no message appears;
// only a failed write is reported.
void PluginPresetManagerComponent::writeExportFile (std::unique_ptr<juce::XmlElement> document, const juce::File& file)
{
    if (document == nullptr)
        return;
    if (const auto result = ExchangeDocument::writeFile (*document, file); result.failed())
        showMessage ("Export failed", result.getErrorMessage());
}
} // namespace vx
