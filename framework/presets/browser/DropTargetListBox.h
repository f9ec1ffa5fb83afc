#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
class PluginPresetManagerComponent;
class PresetManager;

/** What the browser's two lists share as drop targets: preset and bank files dragged in from the desktop and rows
    dragged within the same list. It keeps the drop position, forgets it when a drag leaves, and draws its marker.
    The browser and the preset manager outlive the list.
    Threads: message thread only. */
class DropTargetListBox : public juce::ListBox, public juce::FileDragAndDropTarget, public juce::DragAndDropTarget
{
public:
    /** Where a drop would land: under the insertion rule r in 0 .. rows − 1 is before row r and rows is after the
        last row; under the overwrite rule it is the row the drop would replace. −1 is no drop position. */
    int getDropRow() const noexcept { return dropRow; }

    void fileDragExit (const juce::StringArray& files) override;

    /** Only rows of this very list are taken: nothing travels between the two lists. */
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;

    void paintOverChildren (juce::Graphics& g) override;

protected:
    DropTargetListBox (const juce::String& listName, PluginPresetManagerComponent& owner, PresetManager& presetManager);

    /** The drop position for a pointer at (x, y). */
    virtual int dropRowAt (int x, int y) = 0;
    /** Whether the marker is the frame of a replaced row rather than the bar between rows. */
    virtual bool marksOverwrite() const { return false; }
    /** The rows the list shows, each the index of what it shows. */
    virtual const juce::Array<int>& rowIndices() const = 0;

    /** The insertion rule: before the row whose lower half holds y is the next row. beside is what a pointer left or
        right of the rows counts as: −1 for no position, or a row whose middle decides. */
    int insertionRowAt (int x, int y, int besideRow) const;
    /** The row under (x, y), −1 past the last row or beside the list. */
    int rowAt (int x, int y) const;

    void setDropRow (int row);
    void followPointer (int x, int y) { setDropRow (dropRowAt (x, y)); }
    /** After every drop: no position, and the list repaints. */
    void endDrop();

    /** The index shown in the dragged row (the drag's description), −1 when that is not a row of this list. */
    int draggedIndex (const SourceDetails& details) const;

    /** The document element of a dropped file, read by the safe reader; null when it is not one. */
    static std::unique_ptr<juce::XmlElement> readDroppedFile (const juce::String& path);
    static juce::String fileNameOf (const juce::String& path);
    static juce::String fileNameWithoutExtensionOf (const juce::String& path);

    /** A notice without icon, associated with the browser's dialog parent. */
    void showMessage (const juce::String& title, const juce::String& text) const;
    /** A question without icon; true for the first button. */
    bool ask (const juce::String& title, const juce::String& text, const juce::String& yes, const juce::String& no,
              juce::Component* associated) const;

    PluginPresetManagerComponent& owner;
    PresetManager& presetManager;

private:
    int dropRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropTargetListBox)
};
} // namespace vx
