#pragma once

#include "framework/gui/carers/CurrentPresetDirtyIndicatorCarer.h"
#include "framework/gui/carers/CurrentPresetNameDisplayCarer.h"
#include "framework/gui/carers/ParameterSwitchCarer.h"
#include "framework/gui/carers/UndoRedoButtonCarer.h"
#include "framework/gui/utilities/LambdaMouseListener.h"
#include "framework/gui/widgets/PresetDirtyIndicator.h"
#include "framework/presets/database/PresetManager.h"
#include "product/editor/looks/KestButtonLookAndFeel.h"
#include "product/editor/toolbar/KestABWidgetsCarer.h"
#include "product/editor/toolbar/PresetNameIndex.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BanksAndPresetsPanel;
class KestEditor;

/** The strip across the top of the product editor: power switch, previous and next preset, the presets button with
    the current preset's name and the unsaved-changes dot, SAVE and SAVE AS, the A/B compare buttons, undo and redo,
    and the burger menu. Carers bind the switch, the history buttons, the name and the dot to the core; the toolbar
    keeps the name index of the user database's first bank that the preset actions walk.

    Message thread only; the preset database notifies it there. Lives as long as its editor.
*/
class KestToolbar : public juce::Component, private juce::Button::Listener, private vx::PresetManager::Listener
{
public:
    /** Reads the editor's options and core; gives a user database without banks its first bank "Presets". */
    explicit KestToolbar (KestEditor& editor);
    ~KestToolbar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The non-empty presets of bank 0 by name, ignoring case; empty in bank mode. */
    const PresetNameIndex& getPresetIndex() const noexcept { return presetIndex; }

private:
    void buttonClicked (juce::Button* button) override;

    void presetInserted (vx::PresetManager&, int bankIndex, int presetIndex) override;
    void presetDeleted (vx::PresetManager&, int bankIndex, int presetIndex) override;
    void presetChanged (vx::PresetManager&, int bankIndex, int presetIndex) override;

    bool isBankMode_() const;
    void rebuildPresetIndex_();

    void popupPresetsMenu_();
    void savePresetAs_();
    void savePreset_();
    void performPresetLoadOfAdjacent_ (bool next);
    /** Asks before discarding changes; a preset the core would refuse shows "Load error" and changes nothing. */
    void loadPreset_ (int bankIndex, int presetIndex);
    /** The new name, empty when the prompt was cancelled or the database refused the name. */
    juce::String renamePreset_ (int presetIndex);
    /** Whether the user confirmed and the database deleted the preset. */
    bool deletePreset_ (int presetIndex);
    void saveAsInitialPreset_();
    void restoreInitialPreset_();
    void loadInitialPreset_();
    bool askYesNo_ (const juce::String& title, const juce::String& message, const juce::String& yesText,
                    const juce::String& noText);
    /** The trimmed name typed, asked again while it is empty or reserved, and when renaming the slot renamedSlot of
        bank 0, while another preset of bank 0 has it (letter case ignored); empty when cancelled. */
    juce::String askPresetName_ (bool rename, const juce::String& initialName, int renamedSlot = -1);
    /** The stored spelling of the name when a non-empty preset of bank 0 other than slot has it, letter case
        ignored; empty otherwise. */
    juce::String nameHeldByAnotherPreset_ (const juce::String& name, int slot) const;
    void showMessage_ (const juce::String& title, const juce::String& message, const juce::String& buttonText);
    [[nodiscard]] juce::Result writeStateToFile_ (const juce::File& file, bool makeCurrent,
                                                  const juce::String& presetName, const juce::String& presetId);

    /** Saves the state into the slot under the name; a refused write shows "Save error" and keeps the state dirty. */
    void saveInto_ (int bankIndex, int presetIndex, const juce::String& name);
    /** The same into a new slot at the end of the bank, which is taken away again when the save fails. */
    void saveIntoNewSlot_ (int bankIndex, const juce::String& name);
    void performPresetLoadOfAdjacentInBanks_ (bool next);
    /** True, after telling why, when the presets are open for reading only. */
    bool refusesEditsOfReadOnlyPresets_();
    /** True unless unsaved changes would be lost and the user, asked as the preferences want, said no. */
    bool mayDiscardChanges_();
    void popupBurgerMenu_();
    void showBanksAndPresetsPanel_();

    KestEditor* editor;
    KestCore& core;
    int presetsMenuWidth;
    juce::File userManual;

    std::unique_ptr<KestButtonLookAndFeel> powerSwitchLookAndFeel;
    std::unique_ptr<juce::TextButton> powerSwitch;
    std::unique_ptr<vx::ParameterSwitchCarer> powerSwitchCarer;

    std::unique_ptr<KestButtonLookAndFeel> previousLookAndFeel, nextLookAndFeel, presetsMenuLookAndFeel;
    std::unique_ptr<KestButtonLookAndFeel> saveLookAndFeel;
    std::unique_ptr<juce::TextButton> previousButton, nextButton, presetsMenuButton, saveButton, saveAsButton;

    vx::PresetManager* presetManager = nullptr;
    PresetNameIndex presetIndex;

    std::unique_ptr<BanksAndPresetsPanel> banksAndPresetsPanel;
    juce::Component panelOverlay;
    strata::LambdaMouseListener panelMouseListener;

    std::unique_ptr<juce::Label> presetNameLabel;
    std::unique_ptr<vx::CurrentPresetNameDisplayCarer> presetNameCarer;
    std::unique_ptr<vx::PresetDirtyIndicator> presetDirtyIndicator;
    std::unique_ptr<vx::CurrentPresetDirtyIndicatorCarer> presetDirtyCarer;

    std::unique_ptr<KestButtonLookAndFeel> abLookAndFeel;
    std::unique_ptr<KestButtonLookAndFeel> abCopyLookAndFeel, baCopyLookAndFeel;
    std::unique_ptr<juce::TextButton> aButton, bButton, abCopyButton, baCopyButton;
    std::unique_ptr<KestABWidgetsCarer> abCarer;

    std::unique_ptr<KestButtonLookAndFeel> undoLookAndFeel, redoLookAndFeel;
    std::unique_ptr<juce::TextButton> undoButton, redoButton;
    std::unique_ptr<vx::UndoRedoButtonCarer> undoCarer, redoCarer;

    std::unique_ptr<KestButtonLookAndFeel> burgerLookAndFeel;
    juce::TextButton burgerButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestToolbar)
};
