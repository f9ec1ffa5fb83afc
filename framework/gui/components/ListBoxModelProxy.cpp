#include "framework/gui/components/ListBoxModelProxy.h"

namespace vx
{
juce::String ListBoxModelProxy::Delegate::getTooltipForRow (juce::ListBoxModel*, int)
{
    return {};
}

void ListBoxModelProxy::setEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled != enabled)
        forgetLastClick();
    enabled = shouldBeEnabled;
}

int ListBoxModelProxy::getNumRows()
{
    return delegate != nullptr ? delegate->getNumRows (this) : 0;
}

void ListBoxModelProxy::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // The list box also paints the empty rows below the last one.
    if (delegate != nullptr && juce::isPositiveAndBelow (row, getNumRows()))
        delegate->paintListBoxItem (this, row, g, width, height, selected);
}

void ListBoxModelProxy::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (! enabled || delegate == nullptr)
        return;

    delegate->listBoxItemClicked (this, row, e);

    if (! e.mods.isLeftButtonDown())
    {
        lastClickedRow = -1;
        return;
    }
    // The list box reports a click after it has updated the selection, and a change of selection has forgotten
    // the last row; so this is the second click on a row that stayed selected.
    if (row == lastClickedRow)
        startTimer (juce::MouseEvent::getDoubleClickTimeout() + 100);
    lastClickedRow = row;
}

void ListBoxModelProxy::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    stopTimer();
    lastClickedRow = row;
    if (enabled && delegate != nullptr)
        delegate->listBoxItemDoubleClicked (this, row, e);
}

void ListBoxModelProxy::backgroundClicked (const juce::MouseEvent& e)
{
    forgetLastClick();
    if (enabled && delegate != nullptr)
        delegate->backgroundClicked (this, e);
}

void ListBoxModelProxy::selectedRowsChanged (int lastRowSelected)
{
    forgetLastClick();
    if (enabled && delegate != nullptr)
        delegate->selectedRowsChanged (this, lastRowSelected);
}

void ListBoxModelProxy::deleteKeyPressed (int lastRowSelected)
{
    forgetLastClick();
    if (enabled && delegate != nullptr)
        delegate->deleteKeyPressed (this, lastRowSelected);
}

void ListBoxModelProxy::returnKeyPressed (int lastRowSelected)
{
    forgetLastClick();
    if (enabled && delegate != nullptr)
        delegate->returnKeyPressed (this, lastRowSelected);
}

void ListBoxModelProxy::listWasScrolled()
{
    forgetLastClick();
}

juce::var ListBoxModelProxy::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    forgetLastClick();
    if (enabled && delegate != nullptr)
        return delegate->getDragSourceDescription (this, rows);
    return {};
}

juce::String ListBoxModelProxy::getTooltipForRow (int row)
{
    if (enabled && delegate != nullptr)
        return delegate->getTooltipForRow (this, row);
    return {};
}

void ListBoxModelProxy::timerCallback()
{
    stopTimer();
    // The row stays remembered, so a further slow click on it starts the wait again.
    if (enabled && delegate != nullptr && juce::isPositiveAndBelow (lastClickedRow, getNumRows()))
        delegate->listBoxItemClickedAgain (this, lastClickedRow);
}

void ListBoxModelProxy::forgetLastClick()
{
    stopTimer();
    lastClickedRow = -1;
}
} // namespace vx
