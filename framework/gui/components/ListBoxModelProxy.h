#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** A list box model that forwards every call to a delegate, passing itself first, so one delegate can serve several
    lists and tell them apart. It adds an on/off gate and one event of its own: listBoxItemClickedAgain, a second,
    slow, single left click on the row clicked last, which fires the double-click time + 100 ms after that click
    unless a double click, a selection change, a background click, a key, a scroll or a drag comes first.
    Threads: message thread only. */
class ListBoxModelProxy : public juce::ListBoxModel, public juce::Timer
{
public:
    /** What the proxy forwards to; each operation gets the proxy first. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        virtual int getNumRows (juce::ListBoxModel* proxy) = 0;
        virtual void paintListBoxItem (juce::ListBoxModel* proxy, int row, juce::Graphics& g, int width, int height,
                                       bool selected) = 0;
        virtual void selectedRowsChanged (juce::ListBoxModel* proxy, int lastRowSelected) = 0;
        virtual void backgroundClicked (juce::ListBoxModel* proxy, const juce::MouseEvent& e) = 0;
        virtual void listBoxItemClicked (juce::ListBoxModel* proxy, int row, const juce::MouseEvent& e) = 0;
        virtual void listBoxItemClickedAgain (juce::ListBoxModel* proxy, int row) = 0;
        virtual void listBoxItemDoubleClicked (juce::ListBoxModel* proxy, int row, const juce::MouseEvent& e) = 0;
        virtual void deleteKeyPressed (juce::ListBoxModel* proxy, int lastRowSelected) = 0;
        virtual void returnKeyPressed (juce::ListBoxModel* proxy, int lastRowSelected) = 0;
        virtual juce::var getDragSourceDescription (juce::ListBoxModel* proxy, const juce::SparseSet<int>& rows) = 0;
        virtual juce::String getTooltipForRow (juce::ListBoxModel* proxy, int row);
    };

    /** No delegate, disabled. */
    ListBoxModelProxy() = default;

    /** The delegate is not owned; it must outlive the proxy while a list box can call it. */
    void setDelegate (Delegate* newDelegate) noexcept { delegate = newDelegate; }
    Delegate* getDelegate() const noexcept { return delegate; }

    /** While disabled, rows are still counted and painted, but clicks, keys, drags and tooltips reach nothing.
        A change forgets the row clicked last and any pending second click. */
    void setEnabled (bool shouldBeEnabled);
    bool isEnabled() const noexcept { return enabled; }

    /** The row a slow second click would be reported for, or -1. */
    int getLastClickedRow() const noexcept { return lastClickedRow; }

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void listWasScrolled() override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    juce::String getTooltipForRow (int row) override;

    void timerCallback() override;

private:
    void forgetLastClick();

    Delegate* delegate = nullptr;
    bool enabled = false;
    int lastClickedRow = -1;

    JUCE_DECLARE_NON_COPYABLE (ListBoxModelProxy)
};
} // namespace vx
