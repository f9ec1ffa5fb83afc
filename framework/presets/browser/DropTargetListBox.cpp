/*
 * Supplies the drag tracking, marker painting and file helpers that a browser list builds on.
 * Pointer moves pass through followPointer to the subclass's dropRowAt and end in setDropRow,
 * which repaints only on a change; paintOverChildren then draws from the stored row. A drop
 * handler must read the drop row before it calls endDrop, which resets it.
 */
#include "framework/presets/browser/DropTargetListBox.h"

#include "framework/core/ui/DialogPresenter.h"
#include "framework/presets/browser/PluginPresetManagerComponent.h"
#include "framework/presets/exchange/ExchangeDocument.h"

namespace vx
{
DropTargetListBox::DropTargetListBox (const juce::String& listName, PluginPresetManagerComponent& o,
                                      PresetManager& manager)
    : juce::ListBox (listName)
    , owner (o)
    , presetManager (manager)
{
}

void DropTargetListBox::fileDragExit (const juce::StringArray&)
{
    setDropRow (-1);
}

bool DropTargetListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return details.sourceComponent.get() == this;
}

void DropTargetListBox::itemDragMove (const SourceDetails& details)
{
    followPointer (details.localPosition.x, details.localPosition.y);
}

void DropTargetListBox::itemDragExit (const SourceDetails&)
{
    setDropRow (-1);
}

void DropTargetListBox::paintOverChildren (juce::Graphics& g)
{
    if (dropRow < 0)
        return;

    // The marker colour is set on the browser, so the lookup has to climb to the parents.
    g.setColour (findColour (PluginPresetManagerComponent::dropMarkerColourId, true));
    if (marksOverwrite())
    {
        g.drawRect (getRowPosition (dropRow, true), 1);
        return;
    }

    const int rows = rowIndices().size();
    // Position "rows" has no row of its own and uses the bottom edge of the last one. The bar is 3
    // pixels high and centred on that edge.
    const int y = dropRow < rows ? getRowPosition (dropRow, true).getY() : getRowPosition (rows - 1, true).getBottom();
    g.fillRect (0, y - 1, getWidth(), 3);
}

int DropTargetListBox::rowAt (int x, int y) const
{
    const int row = getRowContainingPosition (x, y);
    return juce::isPositiveAndBelow (row, rowIndices().size()) ? row : -1;
}

int DropTargetListBox::insertionRowAt (int x, int y, int besideRow) const
{
    const int rows = rowIndices().size();
    if (y < 0 || rows <= 0)
        return 0;
    // Below the last row the horizontal position no longer matters: the drop goes to the end.
    if (y >= getRowPosition (rows - 1, true).getBottom())
        return rows;

    int row = rowAt (x, y);
    if (row < 0)
        row = besideRow;
    if (row < 0)
        return -1;

    // For a row 20 high whose top is at 40, y = 50 still means before this row and y = 51 means
    // after it.
    const auto bounds = getRowPosition (row, true);
    return bounds.getY() + bounds.getHeight() / 2 < y ? row + 1 : row;
}

void DropTargetListBox::setDropRow (int row)
{
    if (row == dropRow)
        return;
    dropRow = row;
    repaint();
}

void DropTargetListBox::endDrop()
{
    dropRow = -1;
    repaint();
}

int DropTargetListBox::draggedIndex (const SourceDetails& details) const
{
    const auto& description = details.description;
    // A row that may not be dragged is described by a void value, which ends here as −1.
    if (! (description.isInt() || description.isInt64()))
        return -1;
    const int row = (int) description;
    const auto& rows = rowIndices();
    return juce::isPositiveAndBelow (row, rows.size()) ? rows.getUnchecked (row) : -1;
}

std::unique_ptr<juce::XmlElement> DropTargetListBox::readDroppedFile (const juce::String& path)
{
    // The desktop hands over paths as text: anything but an absolute path names no file.
    if (! juce::File::isAbsolutePath (path))
        return nullptr;
    juce::String error;
    // The reader's error text is dropped; callers learn of a failure from the null result.
    return ExchangeDocument::readFile (juce::File (path), error);
}

juce::String DropTargetListBox::fileNameOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false);
}

juce::String DropTargetListBox::fileNameWithoutExtensionOf (const juce::String& path)
{
    const auto name = fileNameOf (path);
    // Only the last extension goes: "Lead.v2.vrp" becomes "Lead.v2".
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

void DropTargetListBox::showMessage (const juce::String& title, const juce::String& text) const
{
    DialogPresenter::Message message;
    message.icon = juce::MessageBoxIconType::NoIcon;
    message.title = title;
    message.message = text;
    message.buttonText = "OK";
    message.associatedComponent = owner.getDialogParentComponent();
    DialogPresenter::get().showMessageModal (message);
}

bool DropTargetListBox::ask (const juce::String& title, const juce::String& text, const juce::String& yes,
                             const juce::String& no, juce::Component* associated) const
{
    DialogPresenter::Question question;
    question.icon = juce::MessageBoxIconType::NoIcon;
    question.title = title;
    question.message = text;
    question.okText = yes;
    question.cancelText = no;
    question.associatedComponent = associated;
    return DialogPresenter::get().askOkCancel (question);
}
} // namespace vx
