#pragma once

#include "framework/presets/browser/DropTargetListBox.h"

namespace vx
{
/** The browser's list of the shown bank's slots ("presetListBox"). Preset files dropped on it are inserted at the
    drop position in file order or, in overwrite mode (banks of a fixed size), one file replaces the slot under the
    pointer after asking; a preset row dragged within it moves the preset. The imports, which may ask questions, run
    after the drop has returned, so that no modal box holds up the desktop's drop.
    Threads: message thread only. */
class PresetListBox : public DropTargetListBox
{
public:
    /** overwriteMode: drops replace slots instead of inserting presets (the browser's banks have a fixed size). */
    PresetListBox (PluginPresetManagerComponent& owner, PresetManager& presetManager, bool overwriteMode);

    bool isOverwriteMode() const noexcept { return overwriteMode; }

    /** Only ".vrp" files, case ignored, and exactly one in overwrite mode. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** No drop position while the browser refuses the shown bank. */
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void itemDropped (const SourceDetails& details) override;

protected:
    int dropRowAt (int x, int y) override;
    bool marksOverwrite() const override { return overwriteRuleApplies(); }
    const juce::Array<int>& rowIndices() const override;

private:
    /** In overwrite mode, unless a row drag runs in a drag container above the browser. */
    bool overwriteRuleApplies() const;
    /** The slot a drop at the drop row goes to; −1 for none. */
    int targetSlot (int bankIndex) const;

    void overwritePreset (const juce::String& file, int bankIndex, int presetIndex);
    void insertPresets (const juce::StringArray& files, int bankIndex, int presetIndex);

    const bool overwriteMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListBox)
};
} // namespace vx
