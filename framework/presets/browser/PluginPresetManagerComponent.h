#pragma once

#include "framework/gui/components/ComponentContainer.h"
#include "framework/gui/components/ListBoxModelProxy.h"
#include "framework/presets/browser/PresetListBoxModel.h"
#include "framework/presets/database/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vx
{
class PluginCore;
class PresetDirtyIndicator;

/** The browser of the user preset database: a list of banks above a list of the selected bank's slots, the name of
    the preset the state came from, a dirty dot, buttons, popup menus on rows and empty areas, renaming by a slow
    second click, and exchange through the clipboard and files. The selection is remembered in the core's properties
    ("lastSelectedBank", "presetsSelectedInBanks"), so the next browser on the core opens where this one was.

    Every question, message, name prompt, file chooser and clipboard access goes through vx::DialogPresenter.
    Threads: message thread only; modal dialogs and the modal menus block until answered. */
class PluginPresetManagerComponent : public ComponentContainer,
                                     public PresetManager::Listener,
                                     public juce::Button::Listener,
                                     public ListBoxModelProxy::Delegate
{
public:
    /** Buttons drawn by images the owner gives them, instead of text. */
    enum ButtonFlags
    {
        clearPresetDrawable = 1,
        addBankDrawable = 2,
        removeBankDrawable = 4,
    };

    /** Colours set on the component at construction; the lists find them through their parents. A selected row
        uses the id 0x20 above its plain one. */
    enum ColourIds
    {
        rowBackgroundColourId = 0x20002310,
        rowNameColourId = 0x20002320,
        rowNumberColourId = 0x20002328,
        selectedRowBackgroundColourId = 0x20002330,
        selectedRowNameColourId = 0x20002340,
        selectedRowNumberColourId = 0x20002348,
        /** The flag star: bit 0 of the flag clear, then set. */
        flagOffColourId = 0x20002389,
        flagOnColourId = 0x2000238a,
        dropMarkerColourId = 0x20002400,
    };

    /** Called after every load attempt, also a failed one. */
    std::function<void (int bankIndex, int presetIndex)> onPresetLoaded;
    /** Called after a save into a slot and after adding a preset. */
    std::function<void (int bankIndex, int presetIndex)> onPresetSaved;

    /** Shows the user database of the running plug-in resources (a closed one when there are none). */
    PluginPresetManagerComponent (const juce::String& name, PluginCore& core, int buttonFlags);
    ~PluginPresetManagerComponent() override;

    /** Draws the flag stars and lets a click on them toggle the flag; rebuilds the bank list. */
    void setPresetFlagsVisible (bool shouldBeVisible);
    bool arePresetFlagsVisible() const noexcept { return presetFlagsVisible; }

    /** Lets a load of an empty slot through; it then loads the default state. Off at construction. */
    void setLoadsEmptyPresets (bool shouldLoad) noexcept { loadsEmptyPresets = shouldLoad; }

    /** The component every message box and prompt is associated with; its look-and-feel draws the name prompt. */
    void setDialogParentComponent (juce::Component* parent) noexcept { dialogParentComponent = parent; }
    /** The look-and-feel of the popup menus (not owned); the component's own when null. */
    void setPopupMenuLookAndFeel (juce::LookAndFeel* menuLookAndFeel) noexcept
    {
        popupMenuLookAndFeel = menuLookAndFeel;
    }
    /** The standard item height of the popup menus; -1 keeps the look-and-feel's. */
    void setPopupMenuItemHeight (int height) noexcept { popupMenuItemHeight = height; }

    /** Selects the bank and the slot of a preset id (decimal text); nothing for an unknown id. */
    void selectPresetWithId (const juce::String& presetId);

    void refreshBankList();
    void refreshPresetList();
    void restoreSelection();
    void saveSelection();

    /** The name prompt: true with the trimmed text on OK (an empty name included), false on Cancel. */
    bool askForName (juce::String& name, bool isNew, bool isPreset);

    // The operations of the buttons, keys and menus. A bank index of -1 means after the last bank, a preset index
    // of -1 after the last slot.
    void createNewBank (int bankIndex);
    void deleteBank (int bankIndex, bool confirm);
    void renameBankAfterPrompt (int bankIndex);
    void copyBank (bool cut, int bankIndex);
    void pasteBank (int bankIndex);
    void importBankFromFile (int bankIndex);
    void exportBank (int bankIndex, bool inlineXml);
    void createBankFromFactory (int bankIndex, int factoryBankIndex);
    void restoreBankFromFactory (int bankIndex, int factoryBankIndex);
    void loadPresetAt (int bankIndex, int presetIndex);
    void savePresetInto (int bankIndex, int presetIndex);
    void addPreset (int bankIndex, int presetIndex);
    void renamePresetAfterPrompt (int bankIndex, int presetIndex);
    void copyPreset (bool cut, int bankIndex, int presetIndex);
    void pastePreset (int bankIndex, int presetIndex);
    void importPresetFromFile (int bankIndex, int presetIndex);
    void exportPreset (int bankIndex, int presetIndex, bool inlineXml);
    void clearPreset (int bankIndex, int presetIndex, bool confirm);
    void deletePreset (int bankIndex, int presetIndex, bool confirm);

    virtual bool isBankVisible (int bankIndex);
    virtual bool isBankEnabled (int bankIndex);
    virtual bool isPresetVisible (int bankIndex, int presetIndex);
    virtual bool isPresetEnabled (int bankIndex, int presetIndex);
    virtual void layoutComponents();
    virtual void paintBankRow (juce::Graphics& g, int bankIndex, int width, int height, bool selected, bool enabled,
                               int row);
    virtual void paintPresetRow (juce::Graphics& g, int bankIndex, int presetIndex, int width, int height,
                                 bool selected, bool enabled);
    /** Whether a position in a preset row lies on its flag star. */
    virtual bool isOverPresetFlag (juce::Point<int> positionInRow, int rowWidth, int rowHeight);
    virtual void disabledBankActionAttempted (int bankIndex);
    virtual void disabledPresetActionAttempted (int bankIndex, int presetIndex);

    void databaseOpened (PresetManager&) override;
    void databaseClosed (PresetManager&) override;
    void bankInserted (PresetManager&, int bankIndex) override;
    void bankDeleted (PresetManager&, int bankIndex) override;
    void bankEdited (PresetManager&, int bankIndex) override;
    void bankRenamed (PresetManager&, int bankIndex) override;
    void bankMoved (PresetManager&, int fromIndex, int toIndex) override;
    void presetInserted (PresetManager&, int bankIndex, int presetIndex) override;
    void presetDeleted (PresetManager&, int bankIndex, int presetIndex) override;
    void presetChanged (PresetManager&, int bankIndex, int presetIndex) override;
    void presetMoved (PresetManager&, int bankIndex, int fromIndex, int toIndex) override;

    void buttonClicked (juce::Button* button) override;

    int getNumRows (juce::ListBoxModel* proxy) override;
    void paintListBoxItem (juce::ListBoxModel* proxy, int row, juce::Graphics& g, int width, int height,
                           bool selected) override;
    void selectedRowsChanged (juce::ListBoxModel* proxy, int lastRowSelected) override;
    void backgroundClicked (juce::ListBoxModel* proxy, const juce::MouseEvent& e) override;
    void listBoxItemClicked (juce::ListBoxModel* proxy, int row, const juce::MouseEvent& e) override;
    void listBoxItemClickedAgain (juce::ListBoxModel* proxy, int row) override;
    void listBoxItemDoubleClicked (juce::ListBoxModel* proxy, int row, const juce::MouseEvent& e) override;
    void deleteKeyPressed (juce::ListBoxModel* proxy, int lastRowSelected) override;
    void returnKeyPressed (juce::ListBoxModel* proxy, int lastRowSelected) override;
    juce::var getDragSourceDescription (juce::ListBoxModel* proxy, const juce::SparseSet<int>& rows) override;

    void resized() override;

protected:
    /** Ids of the items of the modal menus. */
    enum MenuItemIds
    {
        pasteItem = 1,
        importItem = 2,
        createNewItem = 3,
        firstFactoryBankItem = 4,

        renamePresetItem = 1,
        copyPresetItem = 2,
        cutPresetItem = 3,
        pastePresetItem = 4,
        loadPresetItem = 5,
        savePresetItem = 6,
        insertPresetItem = 7,
        deleteOrClearPresetItem = 8,
        importPresetItem = 9,
        exportPresetItem = 10,
    };

    /** The menus as the clicks show them: the background menus and the preset row menu by item id, the bank row
        menu with an action on every item. The clipboard is read while building. */
    juce::PopupMenu createBankBackgroundMenu();
    juce::PopupMenu createPresetBackgroundMenu();
    juce::PopupMenu createBankRowMenu (int bankIndex, bool inlineExport);
    juce::PopupMenu createPresetRowMenu (int bankIndex, int presetIndex, bool inlineExport);
    void performBankBackgroundMenuItem (int itemId);
    void performPresetBackgroundMenuItem (int bankIndex, int itemId);
    void performPresetRowMenuItem (int bankIndex, int presetIndex, int itemId, bool inlineExport);

    PluginCore& core;
    PresetManager* userManager = nullptr;
    PresetManager* factoryManager = nullptr;
    juce::Component* dialogParentComponent = nullptr;
    juce::LookAndFeel* popupMenuLookAndFeel = nullptr;
    int popupMenuItemHeight = -1;

    // The children are owned by the component tree, which deletes them with the component.
    juce::Label* loadedPresetLabel = nullptr;
    PresetDirtyIndicator* presetDirtyIndicator = nullptr;
    juce::ListBox* bankListBox = nullptr;
    std::unique_ptr<ListBoxModelProxy> bankListModel;
    juce::Button* bankAddButton = nullptr;
    juce::Button* bankRemoveButton = nullptr;
    juce::ListBox* presetListBox = nullptr;
    std::unique_ptr<PresetListBoxModel> presetListModel;
    juce::Button* presetLoadButton = nullptr;
    juce::Button* presetSaveButton = nullptr;
    /** Only for databases whose banks have a variable size. */
    juce::Button* presetAddButton = nullptr;
    juce::Button* presetClearButton = nullptr;

    bool presetFlagsVisible = true;
    bool loadsEmptyPresets = false;
    /** Per bank index, the preset index last selected in that bank, -1 for none. */
    juce::Array<int> rememberedPresets;
    /** The bank index each row of the bank list shows. */
    juce::Array<int> bankRows;
    /** The preset index each row of the preset list shows. */
    juce::Array<int> presetRows;

private:
    bool hasVariableSizeBanks() const;
    int shownBank() const noexcept { return presetListModel->bankIndex; }
    int bankAtRow (int row) const { return bankRows[row]; }
    /** The slot of a preset row of the shown bank, -1 outside the rows. */
    int presetAtRow (int row) const { return juce::isPositiveAndBelow (row, presetRows.size()) ? presetRows[row] : -1; }
    int rememberedPreset (int bankIndex) const
    {
        return juce::isPositiveAndBelow (bankIndex, rememberedPresets.size()) ? rememberedPresets[bankIndex] : -1;
    }
    void selectBankRowShowing (int bankIndex);
    /** After an import: the bank (-1: the last) and, when given, its slot (-1: the last). */
    void selectImported (int bankIndex, bool selectSlot, int presetIndex);

    bool confirm (const juce::String& title, const juce::String& message);
    void showMessage (const juce::String& title, const juce::String& message);
    /** Puts the text on the clipboard; true when the clipboard then reads back the same text. */
    bool placeOnClipboard (const juce::String& text);
    juce::String readClipboard();

    juce::PopupMenu::Options menuOptions() const;
    void preparePopupMenu (juce::PopupMenu& menu);
    void showBankRowMenu (int bankIndex, bool inlineExport);
    void handlePresetRowClick (int row, const juce::MouseEvent& e);

    /** Runs an import chooser and gives the chosen file, its folder stored and the extension added, to done. */
    void chooseFileToImport (const juce::String& extension, const juce::String& converterPatterns,
                             std::function<void (const juce::File&)> done);
    /** Runs an export chooser starting at defaultName; gives done the file to write once the user confirmed it. */
    void chooseFileToExport (const juce::String& extension, const juce::String& defaultName,
                             std::function<void (const juce::File&)> done);
    void writeExportFile (std::unique_ptr<juce::XmlElement> document, const juce::File& file);

    std::unique_ptr<PresetManager> closedStandIn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginPresetManagerComponent)
};
} // namespace vx
