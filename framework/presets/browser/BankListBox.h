#pragma once

#include "framework/presets/browser/DropTargetListBox.h"

namespace vx
{
/** The browser's list of banks ("bankListBox"). Bank files dropped on it are imported as banks at the drop position,
    in file order; preset files dropped on it fill one new bank; a bank row dragged within it moves the bank. A drop
    holds only bank files or only preset files. The imports, which may ask questions, run after the drop has
    returned, so that no modal box holds up the desktop's drop.
    Threads: message thread only. */
class BankListBox : public DropTargetListBox
{
public:
    BankListBox (PluginPresetManagerComponent& owner, PresetManager& presetManager);

    /** Only ".vrb" files or only ".vrp" files, told by the first file's extension, case ignored. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void itemDropped (const SourceDetails& details) override;

protected:
    int dropRowAt (int x, int y) override;
    const juce::Array<int>& rowIndices() const override;

private:
    /** Each file a bank, inserted from bankIndex on in file order; an invalid file is reported and skipped. */
    void importBanks (const juce::StringArray& files, int bankIndex);
    /** A "New bank" at bankIndex holding the files' presets in file order; the user may stop at an invalid file. */
    void importPresetsAsNewBank (const juce::StringArray& files, int bankIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankListBox)
};
} // namespace vx
