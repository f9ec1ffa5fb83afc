/*
 * Turns drops on the slot list into edits of the preset database. While a drag hovers, the drop
 * row is either the row under the pointer or an insertion gap; at the drop it is translated
 * through the row-to-slot table, since rows need not match slot indices. Dropped files are
 * imported later from the message loop, whereas a dragged row moves its preset before the drop
 * returns.
 */
#include "framework/presets/browser/PresetListBox.h"

#include "framework/presets/browser/PluginPresetManagerComponent.h"
#include "framework/presets/database/PresetManager.h"

namespace vx
{
PresetListBox::PresetListBox (PluginPresetManagerComponent& o, PresetManager& manager, bool overwrite)
    : DropTargetListBox ("presetListBox", o, manager)
    , overwriteMode (overwrite)
{
}

const juce::Array<int>& PresetListBox::rowIndices() const
{
    return owner.getPresetRows();
}

bool PresetListBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty() || (overwriteMode && files.size() != 1))
        return false;
    for (const auto& file : files)
        if (! file.endsWithIgnoreCase (".vrp"))
            return false;
    return true;
}

bool PresetListBox::overwriteRuleApplies() const
{
    if (! overwriteMode)
        return false;
    // The search starts above the browser: a browser that is itself the drag container finds none.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&owner);
    // An active row drag switches the rule off, so the row gets an insertion gap even in overwrite
    // mode.
    return ! (container != nullptr && container->isDragAndDropActive());
}

int PresetListBox::dropRowAt (int x, int y)
{
    if (overwriteRuleApplies())
        return rowAt (x, y);
    return insertionRowAt (x, y, 0);
}

void PresetListBox::fileDragMove (const juce::StringArray&, int x, int y)
{
    if (! owner.isBankEnabled (owner.getShownBankIndex()))
        setDropRow (-1);
    else
        followPointer (x, y);
}

// A row past the last one means the end: with rows showing slots 0, 2 and 5, row 1 gives slot 2
// and row 3 gives slot 6. Without rows it is the bank's slot count, which appends.
int PresetListBox::targetSlot (int bankIndex) const
{
    const int row = getDropRow();
    const auto& rows = rowIndices();
    if (row < 0)
        return -1;
    if (row < rows.size())
        return rows.getUnchecked (row);
    return rows.isEmpty() ? presetManager.getNumPresets (bankIndex) : rows.getLast() + 1;
}

void PresetListBox::filesDropped (const juce::StringArray& files, int x, int y)
{
    followPointer (x, y);
    const int bank = owner.getShownBankIndex();
    const int target = bank >= 0 ? targetSlot (bank) : -1;
    // The drop ends only after targetSlot has read the drop row.
    endDrop();

    if (target < 0 || ! isInterestedInFileDrag (files) || ! owner.isPresetEnabled (bank, target))
        return;

    // A modal box inside the drop would hold up the desktop's drop protocol: the import runs once it has returned.
    // The bank is found again by its id, in case it moved in between.
    const auto bankId = presetManager.getBankId (bank);
    const juce::Component::SafePointer<PresetListBox> safe (this);
    juce::MessageManager::callAsync (
        [safe, files, bankId, target]
        {
            // The list can be deleted between the drop and this call; the pointer then reads as
            // null.
            if (safe == nullptr)
                return;
            const int bankIndex = safe->presetManager.getBankIndex (bankId);
            if (bankIndex < 0)
                return;
            if (safe->overwriteMode)
                safe->overwritePreset (files[0], bankIndex, target);
            else
                safe->insertPresets (files, bankIndex, target);
        });
}

void PresetListBox::overwritePreset (const juce::String& file, int bankIndex, int presetIndex)
{
    // An empty slot is filled without asking.
    if (! presetManager.isPresetEmpty (bankIndex, presetIndex) &&
        ! ask ("Overwrite preset", "The preset will be overwritten. Continue?", "Yes", "No", &owner))
        return;
    if (! presetManager.importPreset (false, bankIndex, presetIndex, readDroppedFile (file),
                                      fileNameWithoutExtensionOf (file), true))
        showMessage ("Invalid preset", fileNameOf (file) + " does not contain a valid preset for this product");
}

void PresetListBox::insertPresets (const juce::StringArray& files, int bankIndex, int presetIndex)
{
    int target = presetIndex;
    for (const auto& file : files)
    {
        // The target advances only after a success, so a bad file leaves no gap: of three files
        // dropped at slot 4 with the second invalid, the first goes to 4 and the third to 5.
        if (presetManager.importPreset (true, bankIndex, target, readDroppedFile (file),
                                        fileNameWithoutExtensionOf (file), true))
            ++target;
        else
            showMessage ("Invalid preset", fileNameOf (file) + " does not contain a valid preset for this product");
    }
}

void PresetListBox::itemDropped (const SourceDetails& details)
{
    const int from = draggedIndex (details);
    const int bank = owner.getShownBankIndex();
    followPointer (details.localPosition.x, details.localPosition.y);

    const int row = getDropRow();
    const auto& rows = rowIndices();
    int to = bank >= 0 ? presetManager.getNumPresets (bank) : -1;
    if (! rows.isEmpty())
        to = rows.getLast() + 1;
    if (juce::isPositiveAndBelow (row, rows.size()))
        to = rows.getUnchecked (row);

    // A gap is counted with the dragged preset still in place, but movePreset takes its final
    // index. Dragging slot 1 to the gap before slot 4 gives 3; the gap before slot 2 gives 1,
    // which movePreset refuses as no move.
    if (row >= 0 && from >= 0 && to >= 0)
        (void) presetManager.movePreset (bank, from, to > from ? to - 1 : to, true);
    endDrop();
}
} // namespace vx
