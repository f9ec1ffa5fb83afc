/*
 * Carries out the toolbar's preset commands: the presets menu, save and save as, previous and
 * next, and the Initial Preset actions. Questions and refusals come first in modal dialogs, then
 * the core or presetManager does the work, and a failed result ends in a message box. Two ways of
 * finding the current preset run through the code: outside bank mode its name is looked up in
 * presetIndex, which covers bank 0, while in bank mode its id is resolved to a bank and slot by
 * findPreset. The menu, rename and delete work on bank 0. Loads of stored presets end in
 * loadPreset_, saves in saveInto_ or saveIntoNewSlot_.
 */
#include "product/editor/toolbar/KestToolbar.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferenceIds.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/resources/UserFileGuard.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/core/utilities/WholeFileWriter.h"
#include "framework/gui/utilities/NestedRangeTraverser.h"
#include "product/editor/looks/KestAlertWindowLookAndFeel.h"
#include "product/editor/panel/KestEditor.h"
#include "product/editor/toolbar/PresetsMenu.h"
#include "product/editor/toolbar/ReadOnlyPresets.h"

#include <algorithm>
#include <iterator>

namespace
{
// askPresetName_ compares against this name ignoring case, so a regular preset cannot take it in
// another spelling either.
juce::String reservedName()
{
    return KestCore::initialPresetName;
}

using vx::inQuotes;

// Without resources or preferences the answer is yes: an unreadable setting leads to a question,
// not to a silent overwrite.
bool shouldConfirmOverwriting()
{
    auto* resources = vx::PluginResources::getInstance();
    auto* preferences = resources != nullptr ? resources->getPreferences() : nullptr;
    return preferences == nullptr || (bool) preferences->getValue (vx::PreferenceIds::confirmOverwritingPreset);
}
} // namespace

void KestToolbar::popupPresetsMenu_()
{
    const auto* setup = core.getCurrentSetup();
    // Name and id are copied before the menu opens, because the state may change while the menu's
    // modal loop runs, and rename and delete still need the values the menu was built from.
    const auto currentName = setup->getSourcePresetName();
    const auto currentId = setup->getSourcePresetId();
    const int currentSlot = lookUpPresetSlot (presetIndex, currentName);

    auto menu = PresetsMenu::create ({ presetIndex, currentSlot, core.getDefaultStateFile().existsAsFile(),
                                       core.getInitialStateFile().existsAsFile(),
                                       juce::ModifierKeys::currentModifiers.isAltDown() });
    // The toolbar can be deleted while the menu is open, for instance when the editor closes. No
    // member may be touched after showMenu until this pointer has been tested.
    const juce::Component::SafePointer<KestToolbar> alive (this);
    const int chosen = menu.showMenu (juce::PopupMenu::Options().withTargetComponent (presetsMenuButton.get()));
    if (alive == nullptr)
        return;

    switch (chosen)
    {
        // A menu dismissed without a choice returns 0.
        case 0:
            break;
        case PresetsMenu::rename:
            // An empty name means that nothing was renamed, and the state is left alone. Otherwise
            // the old id is passed on with the new name, so the state still stands for the same
            // stored preset.
            if (const auto name = renamePreset_ (currentSlot); name.isNotEmpty())
                core.setSource ({}, name, currentId, true);
            break;
        case PresetsMenu::deletePreset:
            // The state keeps its name but no longer stands for a stored preset.
            if (deletePreset_ (currentSlot))
            {
                core.setSource ({}, currentName, {}, true);
                // The state has lost its stored copy; being dirty lets mayDiscardChanges_ ask
                // before a later load replaces it.
                core.setDirty (true, true);
            }
            break;
        case PresetsMenu::saveAsInitialPreset:
            saveAsInitialPreset_();
            break;
        case PresetsMenu::restoreInitialPreset:
            restoreInitialPreset_();
            break;
        case PresetsMenu::loadInitialPreset:
            loadInitialPreset_();
            break;
        default:
            // Preset ids carry the slot: with firstPreset at 6, a chosen id of 9 loads slot 3 of
            // bank 0.
            if (chosen >= PresetsMenu::firstPreset)
                loadPreset_ (0, chosen - PresetsMenu::firstPreset);
            break;
    }
}

// Shows the refusal itself and returns true, so a caller only has to return. Callers run it before
// they ask for a name or a confirmation, which spares the user questions whose answers could not
// be used.
bool KestToolbar::refusesEditsOfReadOnlyPresets_()
{
    const auto message = readOnlyPresetsMessage (presetManager);
    if (message.isNotEmpty())
        showMessage_ (readOnlyPresetsTitle, message, "OK");
    return message.isNotEmpty();
}

void KestToolbar::savePresetAs_()
{
    if (refusesEditsOfReadOnlyPresets_())
        return;

    auto proposal = core.getCurrentSetup()->getSourcePresetName();
    // An empty or reserved name would be turned down by askPresetName_, so the prompt offers the
    // current date and time instead, with seconds and on a 12-hour clock.
    if (proposal.isEmpty() || proposal.equalsIgnoreCase (reservedName()))
        proposal = juce::Time::getCurrentTime().toString (true, true, true, false);

    // No slot is passed, so a name already in use is accepted here; outside bank mode it leads to
    // the overwrite question below.
    const auto name = askPresetName_ (false, proposal);
    if (name.isEmpty())
        return;

    // Bank mode adds a new preset even when the name is already taken, and so never asks about
    // overwriting. It goes to the end of the current preset's bank, or of bank 0 when the state
    // has no id or its preset is not found.
    if (isBankMode_())
    {
        const auto currentId = core.getCurrentSetup()->getSourcePresetId();
        int bank = 0, slot = 0;
        if (currentId.isEmpty() || presetManager == nullptr ||
            ! presetManager->findPreset (currentId.getLargeIntValue(), bank, slot))
            bank = 0;
        saveIntoNewSlot_ (bank, name);
        return;
    }

    // Looked up after the prompt: the database may have changed while it was open.
    const int slot = lookUpPresetSlot (presetIndex, name);
    // A negative slot means a new name. A slot past the end means that the index lags behind the
    // database: if it says 12 while bank 0 holds 10 slots, the preset is added as slot 10 rather
    // than written to a slot that does not exist.
    if (slot < 0 || presetManager == nullptr || slot >= presetManager->getNumPresets (0))
    {
        saveIntoNewSlot_ (0, name);
        return;
    }
    if (shouldConfirmOverwriting() &&
        ! askYesNo_ ("Overwriting preset",
                     "You are overwriting " + inQuotes (name) + ", its previous content will be lost. Continue?", "Yes",
                     "No"))
        return;
    saveInto_ (0, slot, name);
}

// Writes over the current preset without a question, since that is the preset the user is working
// on. A state that matches no stored preset goes through savePresetAs_ instead.
void KestToolbar::savePreset_()
{
    if (refusesEditsOfReadOnlyPresets_())
        return;

    const auto* setup = core.getCurrentSetup();
    const auto currentName = setup->getSourcePresetName();
    int bank = 0, slot = -1;
    if (isBankMode_())
    {
        const auto& currentId = setup->getSourcePresetId();
        // A slot of -1 marks the preset as not found, whatever a failed lookup left in the
        // variable, and sends the save to savePresetAs_.
        if (currentId.isEmpty() || presetManager == nullptr ||
            ! presetManager->findPreset (currentId.getLargeIntValue(), bank, slot))
            slot = -1;
    }
    else
    {
        slot = lookUpPresetSlot (presetIndex, currentName);
    }

    if (slot >= 0 && presetManager != nullptr)
        saveInto_ (bank, slot, currentName);
    else
        savePresetAs_();
}

// Steps in the order of the names, not of the slots, so the slot numbers may jump about between
// presses.
void KestToolbar::performPresetLoadOfAdjacent_ (bool next)
{
    if (isBankMode_())
    {
        performPresetLoadOfAdjacentInBanks_ (next);
        return;
    }
    if (presetIndex.empty())
        return;

    // Exact spelling: a name that differs from its entry only in letter case is not that entry.
    const auto& currentName = core.getCurrentSetup()->getSourcePresetName();
    // The map's own find ignores case and could not make this distinction, hence the linear
    // search.
    auto match = presetIndex.end();
    if (currentName.isNotEmpty())
        match = std::find_if (presetIndex.begin(), presetIndex.end(),
                              [&currentName] (const auto& entry) { return entry.first == currentName; });

    int slot = -1;
    // The steps wrap round. With entries A, B and C, next from C gives A and previous from A gives
    // C. When the current name has no entry, next starts at A and previous at C.
    if (match == presetIndex.end())
        slot = next ? presetIndex.begin()->second : std::prev (presetIndex.end())->second;
    else if (next)
        slot = (std::next (match) == presetIndex.end() ? presetIndex.begin() : std::next (match))->second;
    else
        slot = (match == presetIndex.begin() ? std::prev (presetIndex.end()) : std::prev (match))->second;

    if (slot >= 0)
        loadPreset_ (0, slot);
}

// Steps by slot within a bank and then from bank to bank, passing over empty slots.
void KestToolbar::performPresetLoadOfAdjacentInBanks_ (bool next)
{
    if (presetManager == nullptr)
        return;
    const auto& presets = *presetManager;
    const auto& currentId = core.getCurrentSetup()->getSourcePresetId();
    int bank = 0, slot = 0;
    // Without a known position there is nothing to step from, so the call does nothing, unlike the
    // walk by name, which then starts at one end.
    if (currentId.isEmpty() || ! presets.findPreset (currentId.getLargeIntValue(), bank, slot))
        return;

    // Slots form the inner range and banks the outer one. The slot range is computed from the bank
    // number because banks can differ in length.
    strata::NestedRangeTraverser traverser ([&presets] (int b)
                                            { return juce::Range<int> (0, std::max (0, presets.getNumPresets (b))); },
                                            presets.getNumBanks());
    // Lets the walk go on from the last bank to the first, and backwards from the first to the
    // last.
    traverser.outer.wrapAround = true;
    if (traverser.advance (next, slot, bank,
                           [&presets] (const int& s, const int& b) { return ! presets.isPresetEmpty (b, s); }))
        loadPreset_ (bank, slot);
}

void KestToolbar::loadPreset_ (int bank, int slot)
{
    if (! mayDiscardChanges_())
        return;

    // The question ran a modal loop, during which the bank may have lost the slot; the core would take a missing
    // slot for an empty one and load the default state under no name.
    if (presetManager == nullptr || slot < 0 || slot >= presetManager->getNumPresets (bank))
        return;

    // A content the core refuses leaves the state, its name and its history as they were.
    if (const auto result = core.loadPreset (*presetManager, bank, slot); result.failed())
        showMessage_ ("Load error", result.getErrorMessage(), "OK");
}

// Returns the new name, or an empty string when the rename was refused, cancelled or failed; the
// caller updates the state's source only for a non-empty result. Passing the slot to
// askPresetName_ turns on its check for names in use.
juce::String KestToolbar::renamePreset_ (int slot)
{
    if (presetManager == nullptr || refusesEditsOfReadOnlyPresets_())
        return {};
    const auto name = askPresetName_ (true, presetManager->getPresetName (0, slot), slot);
    if (name.isEmpty() || ! presetManager->renamePreset (0, slot, name, true))
        return {};
    return name;
}

// Returns the name as the other preset spells it, for use in the message. The preset's own slot is
// left out, so changing "pad" to "Pad" is allowed.
juce::String KestToolbar::nameHeldByAnotherPreset_ (const juce::String& name, int slot) const
{
    // The name index keeps one slot per name, letter case ignored: a second preset under the same name would drop
    // out of the menu and of previous and next. The database is read rather than the index, which may already hide
    // such a preset.
    if (presetManager == nullptr || name.isEmpty())
        return {};
    for (int i = 0; i < presetManager->getNumPresets (0); ++i)
        if (i != slot && ! presetManager->isPresetEmpty (0, i))
            if (const auto held = presetManager->getPresetName (0, i); held.equalsIgnoreCase (name))
                return held;
    return {};
}

// True only when the user agreed and the database then deleted the preset; the && keeps the
// deletion from running before the answer.
bool KestToolbar::deletePreset_ (int slot)
{
    if (presetManager == nullptr || refusesEditsOfReadOnlyPresets_())
        return false;
    return askYesNo_ ("Delete preset",
                      "You are deleting " + inQuotes (presetManager->getPresetName (0, slot)) +
                          ", its content will be lost. Continue?",
                      "Yes", "No") &&
           presetManager->deletePreset (0, slot, true);
}

void KestToolbar::saveAsInitialPreset_()
{
    // Asked whatever the preferences say.
    if (! askYesNo_ ("Overwriting " + reservedName(),
                     "You are overwriting the " + reservedName() + ", its previous content will be lost. Continue?",
                     "Yes", "No"))
        return;
    // The id is empty because the Initial Preset is a file of its own and not a slot of the
    // database.
    if (const auto result = writeStateToFile_ (core.getInitialStateFile(), true, reservedName(), {}); result.failed())
        showMessage_ ("Save error", result.getErrorMessage(), "OK");
}

// Replaces the file only. The state being edited stays as it is until the Initial Preset is
// loaded.
void KestToolbar::restoreInitialPreset_()
{
    if (! askYesNo_ ("Restore " + reservedName(),
                     "You are restoring the " + reservedName() +
                         " to its default state, its previous content will be lost. Continue?",
                     "Yes", "No"))
        return;
    // A copy cut short (a full disk) leaves the old Initial Preset whole, and says why.
    if (const auto copied = vx::WholeFileWriter::copy (core.getDefaultStateFile(), core.getInitialStateFile(),
                                                       vx::UserFileGuard::stateFileLimit);
        copied.failed())
        showMessage_ ("Restore error",
                      "Unable to restore default content for initial preset\n\n" + copied.getErrorMessage(), "OK");
}

void KestToolbar::loadInitialPreset_()
{
    if (! mayDiscardChanges_())
        return;

    if (const auto result = core.loadStateFromFile (core.getInitialStateFile(), reservedName(), {}); result.failed())
        showMessage_ ("Load error", result.getErrorMessage(), "OK");
}

// The yes text goes on the dialog's OK button, so callers can read true as consent and anything
// else as a reason to stop.
bool KestToolbar::askYesNo_ (const juce::String& title, const juce::String& message, const juce::String& yesText,
                             const juce::String& noText)
{
    vx::DialogPresenter::Question question;
    question.icon = juce::MessageBoxIconType::NoIcon;
    question.title = title;
    question.message = message;
    question.okText = yesText;
    question.cancelText = noText;
    question.associatedComponent = editor;
    question.lookAndFeel = &KestAlertWindowLookAndFeel::getInstance();
    return vx::DialogPresenter::get().askOkCancel (question);
}

// Asks again until the name is acceptable or the user cancels. A blank name is never returned, so
// callers can take an empty result as a cancel. A negative renamedSlot switches off the check for
// names in use.
juce::String KestToolbar::askPresetName_ (bool rename, const juce::String& initialName, int renamedSlot)
{
    vx::DialogPresenter::TextQuestion prompt;
    prompt.title = rename ? "Rename preset" : "New preset";
    prompt.message = rename ? "Enter a new name for the preset" : "Enter the name for the new preset";
    prompt.text = initialName;
    prompt.editorName = "name";
    prompt.maximumLength = 63;
    prompt.okText = "OK";
    prompt.cancelText = "Cancel";
    prompt.associatedComponent = editor;
    prompt.lookAndFeel = &KestAlertWindowLookAndFeel::getInstance();

    for (;;)
    {
        const auto typed = vx::DialogPresenter::get().askForText (prompt);
        if (! typed.has_value())
            return {};

        // Spaces around the name are dropped. An answer of spaces alone becomes empty and passes
        // no branch below, so the prompt returns without a message.
        const auto name = typed->trim();
        // Checked on every answer: the database may have changed while the prompt was open.
        const auto holder = renamedSlot >= 0 ? nameHeldByAnotherPreset_ (name, renamedSlot) : juce::String();
        // The message for a name in use shows the stored spelling only where it differs: typing
        // "bass" when "Bass" exists names the preset "Bass", while typing "Bass" just speaks of
        // another preset.
        if (name.equalsIgnoreCase (reservedName()))
            showMessage_ ("Reserved name",
                          inQuotes (name) + " is a reserved name and it cannot be used for a regular preset", "OK");
        else if (holder.isNotEmpty())
            showMessage_ ("Name in use",
                          inQuotes (name) + " is already the name of " +
                              (holder == name ? juce::String ("another preset") : "the preset " + inQuotes (holder)) +
                              ", choose another name",
                          "OK");
        else if (name.isNotEmpty())
            return name;

        // The prompt comes back holding what was typed, as the same window would.
        prompt.text = *typed;
    }
}

void KestToolbar::showMessage_ (const juce::String& title, const juce::String& message, const juce::String& buttonText)
{
    vx::DialogPresenter::Message box;
    box.icon = juce::MessageBoxIconType::NoIcon;
    box.title = title;
    box.message = message;
    box.buttonText = buttonText;
    box.associatedComponent = editor;
    box.lookAndFeel = &KestAlertWindowLookAndFeel::getInstance();
    vx::DialogPresenter::get().showMessageModal (box);
}

juce::Result KestToolbar::writeStateToFile_ (const juce::File& file, bool makeCurrent, const juce::String& presetName,
                                             const juce::String& presetId)
{
    // The core's writer goes through a temporary file that then replaces the target, so a failed write keeps the
    // old Initial Preset whole.
    return core.saveStateToFile (file, makeCurrent, presetName, presetId);
}

// Uses presetManager without a test: callers must have checked it and found an existing slot.
void KestToolbar::saveInto_ (int bank, int slot, const juce::String& name)
{
    if (const auto result = core.savePreset (*presetManager, bank, slot, name); result.failed())
        showMessage_ ("Save error", result.getErrorMessage(), "OK");
}

// Saves in two steps: an empty slot is inserted at the end of the bank, then the state is written
// into it. In a bank of 12 presets, slots 0 to 11, the new one becomes slot 12.
void KestToolbar::saveIntoNewSlot_ (int bankIndex, const juce::String& name)
{
    const int slot = presetManager != nullptr ? presetManager->getNumPresets (bankIndex) : 0;
    // The pointer is tested again for the message, which can name the database file only when
    // there is a manager.
    if (presetManager == nullptr || ! presetManager->insertEmptyPreset (bankIndex, slot, true))
    {
        const auto where = presetManager != nullptr ? inQuotes (presetManager->getDatabaseFile().getFullPathName())
                                                    : juce::String ("the preset database");
        showMessage_ ("Save error", "The preset " + inQuotes (name) + " could not be saved to " + where, "OK");
        return;
    }

    if (const auto result = core.savePreset (*presetManager, bankIndex, slot, name); result.failed())
    {
        // No nameless empty slot is left behind by a save that did not happen.
        juce::ignoreUnused (presetManager->deletePreset (bankIndex, slot, true));
        showMessage_ ("Save error", result.getErrorMessage(), "OK");
    }
}

// Called before a load changes anything, so a "No" leaves the state intact. A clean state, or a
// core that wants no confirmation, passes without a question.
bool KestToolbar::mayDiscardChanges_()
{
    if (! core.isDirty() || ! core.shouldConfirmLosingChanges())
        return true;
    return askYesNo_ ("Unsaved changes", "Loading a new preset will discard unsaved changes. Continue?", "Yes", "No");
}
