/*
 * Turns drops on the bank list into edits of the preset database. While a drag hovers, the pointer
 * is followed through dropRowAt, which picks a gap between rows. On the drop, that row is
 * translated through rowIndices into a bank index, since rows and banks need not match. A dragged
 * row moves its bank at once, whereas file imports are posted to the message queue.
 */
#include "framework/presets/browser/BankListBox.h"

#include "framework/presets/browser/PluginPresetManagerComponent.h"
#include "framework/presets/database/PresetManager.h"

namespace vx
{
namespace
{
bool hasExtension (const juce::String& path, const juce::String& extension)
{
    return path.endsWithIgnoreCase (extension);
}
} // namespace

BankListBox::BankListBox (PluginPresetManagerComponent& o, PresetManager& manager)
    : DropTargetListBox ("bankListBox", o, manager)
{
}

const juce::Array<int>& BankListBox::rowIndices() const
{
    return owner.getBankRows();
}

bool BankListBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;
    // The first file settles the type, with its dot kept, so a.vrb together with b.vrp is refused.
    const auto extension = files[0].fromLastOccurrenceOf (".", true, false);
    if (! (extension.equalsIgnoreCase (".vrb") || extension.equalsIgnoreCase (".vrp")))
        return false;
    for (const auto& file : files)
        if (! hasExtension (file, extension))
            return false;
    return true;
}

void BankListBox::fileDragMove (const juce::StringArray&, int x, int y)
{
    followPointer (x, y);
}

int BankListBox::dropRowAt (int x, int y)
{
    return insertionRowAt (x, y, -1);
}

void BankListBox::filesDropped (const juce::StringArray& files, int x, int y)
{
    followPointer (x, y);
    // Read before endDrop, which resets the drop row to −1.
    const int row = getDropRow();
    const auto& rows = rowIndices();
    int target = presetManager.getNumBanks();
    endDrop();

    if (row < 0 || ! isInterestedInFileDrag (files))
        return;
    // A drop after the last row keeps the bank count as its target.
    if (row < rows.size())
        target = rows.getUnchecked (row);
    if (target < 0)
        return;

    const bool banks = files[0].fromLastOccurrenceOf (".", false, false).equalsIgnoreCase ("vrb");
    // A modal box inside the drop would hold up the desktop's drop protocol: the import runs once it has returned.
    const juce::Component::SafePointer<BankListBox> safe (this);
    juce::MessageManager::callAsync (
        [safe, files, target, banks]
        {
            if (safe == nullptr)
                return;
            if (banks)
                safe->importBanks (files, target);
            else
                safe->importPresetsAsNewBank (files, target);
        });
}

void BankListBox::importBanks (const juce::StringArray& files, int bankIndex)
{
    int target = bankIndex;
    for (const auto& file : files)
    {
        // Only a success advances the target: with files A, B and C dropped at bank 2 and B
        // invalid, A goes to 2 and C to 3.
        if (presetManager.importBank (target, readDroppedFile (file), {}, true))
            ++target;
        else
            showMessage ("Invalid bank", fileNameOf (file) + " does not contain a valid bank for this product");
    }
}

void BankListBox::importPresetsAsNewBank (const juce::StringArray& files, int bankIndex)
{
    const int presetsPerBank = presetManager.getPresetsPerBank();
    const bool fixedSize = presetsPerBank >= 1;
    // A bank of 4 slots given 6 files considers the first 4.
    const int limit = fixedSize ? juce::jmin (files.size(), presetsPerBank) : files.size();

    // Without the new bank the presets would land in the bank that already stands at that index.
    if (! presetManager.insertBank (bankIndex, "New bank", {}, true))
        return;

    int slot = 0;
    for (int i = 0; i < limit; ++i)
    {
        const auto& file = files[i];
        // Variable-size banks grow by insertion, fixed ones have their slots filled. The slot
        // advances on success alone, so a skipped file leaves no gap.
        if (presetManager.importPreset (! fixedSize, bankIndex, slot, readDroppedFile (file),
                                        fileNameWithoutExtensionOf (file), true))
        {
            ++slot;
            continue;
        }
        if (! ask ("Invalid preset",
                   "\"" + file + "\"\ndoes not contain a valid preset for this product and will be skipped",
                   "Continue with next file", "Abort", owner.getDialogParentComponent()))
            break;
    }
}

void BankListBox::itemDropped (const SourceDetails& details)
{
    followPointer (details.localPosition.x, details.localPosition.y);
    const int row = getDropRow();
    const auto& rows = rowIndices();
    const int from = draggedIndex (details);
    int to = presetManager.getNumBanks();
    if (row < 0)
        to = -1;
    else if (row < rows.size())
        to = rows.getUnchecked (row);

    // The target counts positions before the moved bank is taken out, so a move down loses one:
    // bank 1 dropped before bank 4 goes to 3, while bank 3 dropped before bank 1 goes to 1.
    const int index = to > from ? to - 1 : to;
    if (from >= 0 && index >= 0)
        (void) presetManager.moveBank (from, index, true);
    endDrop();
}
} // namespace vx
