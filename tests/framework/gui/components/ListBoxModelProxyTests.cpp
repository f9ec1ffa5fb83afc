/*
 * Drives a real list box with synthetic clicks, wheel moves and keys, and checks what a proxy
 * model between the list and a delegate passes on. An enabled proxy forwards the list's calls and
 * adds an event of its own: a second, slow click on the same row is reported as "again" after a
 * wait, unless something cancels it. ListOnDesktop wires up window, proxy and delegate, and
 * RecordingDelegate keeps the events as text for comparison. The wait depends on a timer, so the
 * tests pump the message loop while time passes.
 */
#include "MessageLoop.h"
#include "SyntheticInput.h"
#include "WindowManagerAtoms.h"

#include "framework/gui/components/ListBoxModelProxy.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vx;
using namespace vx::test;

namespace
{
constexpr int rowHeight = 20;

/** Records what reaches it, as "<operation> <row>". */
struct RecordingDelegate : ListBoxModelProxy::Delegate
{
    int getNumRows (juce::ListBoxModel* p) override
    {
        // The delegate is handed the proxy itself, so it can tell which model is asking.
        EXPECT_EQ (p, expectedProxy);
        return rows;
    }
    void paintListBoxItem (juce::ListBoxModel*, int row, juce::Graphics& g, int, int, bool) override
    {
        painted.add (row);
        // An opaque colour of its own, so that a single pixel of a snapshot proves this delegate
        // painted the row.
        g.fillAll (juce::Colour (0xff204080));
    }
    void selectedRowsChanged (juce::ListBoxModel*, int last) override { record ("selected", last); }
    // Events that belong to no row are recorded with -1.
    void backgroundClicked (juce::ListBoxModel*, const juce::MouseEvent&) override { record ("background", -1); }
    void listBoxItemClicked (juce::ListBoxModel*, int row, const juce::MouseEvent&) override
    {
        record ("clicked", row);
    }
    void listBoxItemClickedAgain (juce::ListBoxModel* p, int row) override
    {
        EXPECT_EQ (p, expectedProxy);
        // Doubles as the sign that the event has come: 0 means not yet.
        againAt = juce::Time::getMillisecondCounter();
        record ("again", row);
    }
    void listBoxItemDoubleClicked (juce::ListBoxModel*, int row, const juce::MouseEvent&) override
    {
        record ("double", row);
    }
    void deleteKeyPressed (juce::ListBoxModel*, int last) override { record ("delete", last); }
    void returnKeyPressed (juce::ListBoxModel*, int last) override { record ("return", last); }
    juce::var getDragSourceDescription (juce::ListBoxModel*, const juce::SparseSet<int>&) override
    {
        record ("drag", -1);
        return dragDescription;
    }
    juce::String getTooltipForRow (juce::ListBoxModel*, int row) override { return "row " + juce::String (row); }

    void record (const char* what, int row) { events.add (juce::String (what) + " " + juce::String (row)); }
    int countOf (const juce::String& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    // Has to be set before the proxy first asks for its rows, or the check in getNumRows fails.
    juce::ListBoxModel* expectedProxy = nullptr;
    int rows = 5;
    juce::var dragDescription;
    juce::StringArray events;
    juce::Array<int> painted;
    juce::uint32 againAt = 0;
};

/** A real list box on the desktop, 160 × 200, whose model is an enabled proxy of a recording delegate. */
struct ListOnDesktop
{
    ListOnDesktop()
    {
        announceWindowManagerAtoms();
        delegate.expectedProxy = &proxy;
        proxy.setDelegate (&delegate);
        proxy.setEnabled (true);
        list.setModel (&proxy);
        list.setRowHeight (rowHeight);
        // Away from the middle of the screen, where the server's own pointer rests.
        list.setBounds (0, 0, 160, 200);
        list.addToDesktop (0);
        list.setVisible (true);
        // Lets the message loop deal with the new window before any input is aimed at it.
        pumpFor (20);
        input = std::make_unique<SyntheticInput> (list);
    }
    ~ListOnDesktop()
    {
        // The input was made for this list's window, so it goes before the window is taken off the
        // desktop.
        input.reset();
        list.removeFromDesktop();
        list.setModel (nullptr);
    }

    // The middle of the row in the list's own coordinates: row 2 gives y = 2 * 20 + 10 = 50.
    // Scrolling is not taken into account, so the result fits only a list that stands at its top.
    juce::Point<int> row (int r) const { return { 60, r * rowHeight + rowHeight / 2 }; }

    /** One click on the row, then a second one after more than the double-click time. */
    void twoSlowClicks (int r)
    {
        input->click (row (r));
        // The extra 150 ms keep the second click clear of the double-click time, so the pair
        // cannot count as a double click.
        pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
        input->click (row (r));
    }

    // Returns as soon as the event is in, and false once waitMs has passed. A test that expects no
    // event therefore spends the whole time here.
    bool againArrives (int waitMs = 1000)
    {
        return pumpUntil ([this] { return delegate.againAt != 0; }, waitMs);
    }

    // The order of these members matters. They are destroyed in reverse, so the input goes before
    // the list, the list before its model, and the proxy before the delegate it calls.
    RecordingDelegate delegate;
    ListBoxModelProxy proxy;
    juce::ListBox list;
    std::unique_ptr<SyntheticInput> input;
};
} // namespace

TEST (ListBoxModelProxy, ASlowSecondClickIsReportedAfterTheDoubleClickTimeAndAHundredMilliseconds)
{
    ListOnDesktop l;
    l.input->click (l.row (2));
    EXPECT_EQ (l.delegate.events, juce::StringArray ({ "selected 2", "clicked 2" }));
    pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
    EXPECT_EQ (l.delegate.againAt, 0u) << "a first click starts no wait";

    l.input->click (l.row (2));
    const auto clickedAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (l.againArrives());
    const auto waited = (int) (l.delegate.againAt - clickedAt);
    // With a double-click time of 400 ms the report is due after 500 ms. The clock is read only
    // after the click was sent, so the measured wait may come out a little short, hence 490; the
    // upper bound leaves room for a late timer.
    EXPECT_GE (waited, 490);
    EXPECT_LT (waited, 800);
    // The second click brings no "selected", because the row is selected already. Its "clicked"
    // comes at once and does not wait for "again".
    EXPECT_EQ (l.delegate.events, juce::StringArray ({ "selected 2", "clicked 2", "clicked 2", "again 2" }));

    // Cleared first, or againArrives() would return at once on the earlier report.
    l.delegate.againAt = 0;
    pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
    l.input->click (l.row (2));
    EXPECT_TRUE (l.againArrives()) << "the row stays remembered for a further slow click";
    EXPECT_EQ (l.delegate.countOf ("again 2"), 2);
}

TEST (ListBoxModelProxy, WhatCancelsThePendingSecondClick)
{
    const struct
    {
        const char* name;
        int rows;
        std::function<void (ListOnDesktop&)> act;
        const char* expectedEvent; ///< what the action must have reached the delegate as
    } cases[] = {
        { "a double click", 5,
          [] (ListOnDesktop& l)
          {
              // One slow click, then two quick ones. The second click starts the wait and the
              // third turns the pair into a double click, which must end it.
              l.input->click (l.row (2));
              pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
              l.input->click (l.row (2));
              l.input->click (l.row (2));
          },
          "double 2" },
        { "a background click", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              // The five rows end at y = 100, so 180 is still inside the list but below its last
              // row.
              l.input->click ({ 60, 180 });
          },
          "background -1" },
        { "a click that selects another row", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              l.input->click (l.row (4));
          },
          "selected 4" },
        { "a selection made by the program", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              // No mouse or key is involved here: the change of selection alone has to end the
              // wait.
              l.list.selectRow (3);
          },
          "selected 3" },
        { "the return key", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              EXPECT_TRUE (l.input->key (juce::KeyPress (juce::KeyPress::returnKey)));
          },
          "return 2" },
        { "the delete key", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              EXPECT_TRUE (l.input->key (juce::KeyPress (juce::KeyPress::deleteKey)));
          },
          "delete 2" },
        { "scrolling the list", 40,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              // Scrolling needs more rows than fit: 40 rows of 20 pixels make 800 in a list 200
              // high.
              l.input->wheel (l.row (4), -0.5f);
              EXPECT_GT (l.list.getViewport()->getViewPositionY(), 0) << "the list scrolled";
          },
          nullptr },
        { "a drag", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              l.input->press (l.row (2));
              // The delegate's description stays void, so JUCE starts no drag, which would need a
              // drag container. Being asked for the description is what records "drag -1".
              l.input->dragTo (l.row (2) + juce::Point<int> (0, 15));
              l.input->release (l.row (2) + juce::Point<int> (0, 15));
          },
          "drag -1" },
        { "a right click during the wait", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              l.input->click (l.row (2), juce::ModifierKeys::rightButtonModifier);
          },
          "clicked 2" },
        { "a right click between the left clicks", 5,
          [] (ListOnDesktop& l)
          {
              l.input->click (l.row (2));
              pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
              // Without this click the two left clicks would be a slow pair. It has to make the
              // proxy forget the row, so that the last left click counts as a first one again.
              l.input->click (l.row (2), juce::ModifierKeys::rightButtonModifier);
              pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150);
              l.input->click (l.row (2));
          },
          "clicked 2" },
        { "switching the proxy off and on", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (2);
              l.proxy.setEnabled (false);
              // Switching on again must not revive the wait that switching off has ended.
              l.proxy.setEnabled (true);
          },
          nullptr },
        { "rows that shrink below the clicked one", 5,
          [] (ListOnDesktop& l)
          {
              l.twoSlowClicks (3);
              // Only the delegate's count changes and the list is not told. Row 3 therefore has to
              // be checked against the current number of rows before it is reported.
              l.delegate.rows = 2;
          },
          nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh list for each case, so that no remembered row or pending wait carries over from
        // the one before.
        ListOnDesktop l;
        l.delegate.rows = c.rows;
        l.list.updateContent();
        l.delegate.events.clear();

        c.act (l);
        // Guards against a pass by accident: an action that missed the list would also be followed
        // by silence if no wait had begun.
        if (c.expectedEvent != nullptr)
        {
            EXPECT_TRUE (l.delegate.events.contains (c.expectedEvent)) << l.delegate.events.joinIntoString (", ");
        }
        // Waits 300 ms past the double-click time, well beyond the 100 ms after which the report
        // would be due.
        EXPECT_FALSE (l.againArrives (juce::MouseEvent::getDoubleClickTimeout() + 300))
            << l.delegate.events.joinIntoString (", ");
        EXPECT_FALSE (l.proxy.isTimerRunning());
    }
}

TEST (ListBoxModelProxy, WhileDisabledRowsAreCountedAndPaintedButNothingElseArrives)
{
    ListOnDesktop l;
    l.proxy.setEnabled (false);
    // Not void, so a request that got through the disabled proxy would go on to start a drag.
    l.delegate.dragDescription = "rows";
    l.delegate.events.clear();

    l.twoSlowClicks (1);
    l.input->click (l.row (1));
    l.input->click ({ 60, 180 });
    l.input->press (l.row (1));
    l.input->dragTo (l.row (3));
    l.input->release (l.row (3));
    l.input->key (juce::KeyPress (juce::KeyPress::returnKey));
    l.input->key (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_FALSE (l.againArrives (juce::MouseEvent::getDoubleClickTimeout() + 300));
    EXPECT_EQ (l.delegate.events, juce::StringArray()) << "no drag either: it would need a drag container";
    EXPECT_EQ (l.list.getSelectedRows().size(), 1) << "the list box itself still selects";
    EXPECT_TRUE (l.proxy.getTooltipForRow (1).isEmpty());
    EXPECT_TRUE (l.proxy.getDragSourceDescription (l.list.getSelectedRows()).isVoid());

    l.delegate.painted.clear();
    // Painting a snapshot makes the list ask for the rows in view. Its height of 200 has room for
    // ten, but only five exist, and the proxy must keep the numbers from 5 upwards away from the
    // delegate.
    const auto image = l.list.createComponentSnapshot (l.list.getLocalBounds());
    EXPECT_EQ (l.proxy.getNumRows(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE (l.delegate.painted.contains (r)) << r;
    for (auto r : l.delegate.painted)
        EXPECT_LT (r, 5) << "rows past the last one are never handed on";
    EXPECT_EQ (image.getPixelAt (60, l.row (4).y), juce::Colour (0xff204080));

    l.proxy.setEnabled (true);
    EXPECT_EQ (l.proxy.getTooltipForRow (1), "row 1");
}
