/*
 * Tests the A/B compare buttons of a toolbar against a started product core: clicks must switch or
 * copy the two session states, and side changes made in the core must show on the buttons. The
 * fixture puts four real buttons in one parent, hands them to a KestABWidgetsCarer and updates it
 * once; the tests then act through clicks or straight on the core. A triggered click arrives
 * through the message loop, so the loop is pumped until a counter listening to the same button has
 * moved. Results are read from the toggles, the visible copy button and the session states
 * compared as memory blocks.
 */
#include "MessageLoop.h"
#include "ProductSession.h"

#include "product/core/processor/KestSetup.h"
#include "product/editor/toolbar/KestABWidgetsCarer.h"

#include <gtest/gtest.h>

namespace
{
const vx::ParameterKey highGain { 0, "high_gain" };

/** Counts the clicks a button reports to its listeners. */
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

/** The toolbar's four A/B buttons as it sets them up, in one parent for their radio group. */
struct ABButtons : juce::Component
{
    ABButtons()
    {
        // Radio group members are looked up among the children of one parent, so turning one side
        // on turns its sibling off.
        for (auto* side : { &a, &b })
        {
            side->setClickingTogglesState (true);
            side->setRadioGroupId (2563);
        }
        for (auto* button : all())
        {
            addAndMakeVisible (button);
            // The first access creates the counter. A std::map never moves its elements, so the
            // address given to the button stays valid while further counters are added.
            button->addListener (&counters[button]);
        }
    }

    ~ABButtons() override
    {
        // The counters are declared after the buttons and are destroyed before them, so they are
        // detached here while both still exist.
        for (auto* button : all())
            button->removeListener (&counters[button]);
    }

    std::array<juce::TextButton*, 4> all() { return { &a, &b, &abCopy, &baCopy }; }

    /** A click as the mouse gives it, handled before this returns. */
    void click (juce::TextButton& button)
    {
        // triggerClick only posts the click, so the count is taken first and a higher one tells
        // that it has been delivered.
        const int before = counters[&button].clicks;
        button.triggerClick();
        EXPECT_TRUE (vx::test::pumpUntil ([&] { return counters[&button].clicks > before; })) << button.getName();
    }

    int totalClicks()
    {
        int n = 0;
        for (auto& [button, counter] : counters)
            n += counter.clicks;
        return n;
    }

    KestABWidgetsCarer::Widgets widgetsFor (KestCore& core) { return { &core, &a, &b, &abCopy, &baCopy }; }

    juce::TextButton a { "aButton" }, b { "bButton" }, abCopy { "abCopyButton" }, baCopy { "baCopyButton" };
    std::map<juce::Button*, ClickCounter> counters;
};

juce::MemoryBlock sessionState (KestCore& core)
{
    juce::MemoryBlock block;
    core.getStateData ((int) vx::PluginCore::StateMode::session, block);
    return block;
}

/** "A on, B off" and which copy button shows, as one text for readable failures. */
juce::String shown (ABButtons& buttons)
{
    // With A on and the A to B copy button visible this gives "A- >"; the opposite side gives "-B
    // <".
    return juce::String (buttons.a.getToggleState() ? "A" : "-") + (buttons.b.getToggleState() ? "B" : "-") + " " +
           (buttons.abCopy.isVisible() ? ">" : "") + (buttons.baCopy.isVisible() ? "<" : "");
}

struct SideWatcher : KestCoreListener
{
    // Tells a real side switch from a copy or a repeated click, neither of which may raise the
    // count.
    void abStateChanged (KestCore&) override { ++changes; }
    int changes = 0;
};

/** A started product core and the four buttons bound by a carer, updated once as the toolbar does. */
class ABCompare : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use core()
        // without checking the pointer.
        ASSERT_NE (session.core, nullptr);
        carer = std::make_unique<KestABWidgetsCarer> (buttons.widgetsFor (core()));
        carer->updateWidgets();
    }

    // Members are destroyed in reverse order: the carer goes first, while the buttons and the core
    // it was given still exist.
    vx::test::ProductSession session;
    KestCore& core() { return *session.core; }
    ABButtons buttons;
    std::unique_ptr<KestABWidgetsCarer> carer;
};
} // namespace

TEST_F (ABCompare, SwitchingSidesSwapsTheWholeSessionStateAndRestartsTheUndoHistory)
{
    EXPECT_EQ (shown (buttons), "A- >");

    const float start = core().getCurrentSetup()->getParameterNormalisedValue (highGain);
    core().setParameterNormalisedValue (highGain, 0.8f, true, nullptr);
    const int note = core().addScribble ("louder", { 120, 200 }, 60.0f, true);
    core().pushUndoState ("High Gain");
    // Taken after all the edits, to be compared with the stored side while B plays and with the
    // live state once A is back.
    const auto editedA = sessionState (core());
    ASSERT_TRUE (core().getUndoHistory().canUndo());

    buttons.click (buttons.b);
    EXPECT_EQ (shown (buttons), "-B <");
    EXPECT_FALSE (core().isAActive());
    EXPECT_FLOAT_EQ (core().getCurrentSetup()->getParameterNormalisedValue (highGain), start);
    EXPECT_EQ (core().getKestSetup()->getScribble (note), nullptr);
    // The unsaved flag belongs to the side: B was never edited and is clean, while A comes back
    // dirty.
    EXPECT_FALSE (core().isDirty());
    // The history is not kept per side. Each switch leaves this single entry, so "High Gain"
    // cannot be undone even after returning to A.
    EXPECT_EQ (core().getUndoHistory().getNames(), juce::StringArray ("State loaded from host"));
    EXPECT_FALSE (core().getUndoHistory().canUndo());
    EXPECT_EQ (core().getOtherABState(), editedA) << "A is kept whole while B plays";

    buttons.click (buttons.a);
    EXPECT_EQ (shown (buttons), "A- >");
    EXPECT_TRUE (core().isAActive());
    EXPECT_FLOAT_EQ (core().getCurrentSetup()->getParameterNormalisedValue (highGain), 0.8f);
    ASSERT_NE (core().getKestSetup()->getScribble (note), nullptr);
    EXPECT_EQ (core().getKestSetup()->getScribble (note)->text, "louder");
    EXPECT_TRUE (core().isDirty());
    EXPECT_EQ (core().getUndoHistory().getNames(), juce::StringArray ("State loaded from host"));
    EXPECT_EQ (sessionState (core()), editedA);
}

TEST_F (ABCompare, TheActiveSideAgainOrACopyChangesNothingVisible)
{
    SideWatcher watcher;
    core().addListener (&watcher);

    core().setParameterNormalisedValue (highGain, 0.7f, true, nullptr);
    buttons.click (buttons.a);
    EXPECT_EQ (shown (buttons), "A- >") << "the radio group keeps A on";
    EXPECT_EQ (watcher.changes, 0);
    EXPECT_TRUE (core().isAActive());

    const auto before = core().getOtherABState();
    buttons.click (buttons.abCopy);
    EXPECT_EQ (shown (buttons), "A- >");
    EXPECT_EQ (watcher.changes, 0);
    EXPECT_NE (core().getOtherABState(), before);
    EXPECT_EQ (core().getOtherABState(), sessionState (core())) << "B is now a copy of A";
    EXPECT_FLOAT_EQ (core().getCurrentSetup()->getParameterNormalisedValue (highGain), 0.7f);

    buttons.click (buttons.b);
    EXPECT_EQ (watcher.changes, 1);
    EXPECT_FLOAT_EQ (core().getCurrentSetup()->getParameterNormalisedValue (highGain), 0.7f) << "B holds the copy";
    // Both sides hold 0.7 here, so without a new value on B the comparison below could pass with
    // no copy made.
    core().setParameterNormalisedValue (highGain, 0.2f, true, nullptr);
    buttons.click (buttons.baCopy);
    EXPECT_EQ (shown (buttons), "-B <");
    EXPECT_EQ (core().getOtherABState(), sessionState (core())) << "A is now a copy of B";
    // The watcher is a local of the test and dies before the fixture's core, so it must be
    // removed.
    core().removeListener (&watcher);
}

TEST_F (ABCompare, ACoreSideChangeUpdatesTheButtonsWithoutAnyClick)
{
    core().setABState (false, true);
    EXPECT_EQ (shown (buttons), "-B <");
    core().setABState (true, true);
    EXPECT_EQ (shown (buttons), "A- >");
    // Gives a click that was posted, rather than run at once, the time to reach the counters.
    vx::test::pumpFor (20);
    EXPECT_EQ (buttons.totalClicks(), 0) << "no button listener ran";

    core().setABState (false, false);
    EXPECT_EQ (shown (buttons), "A- >") << "no notification, no update";
    carer->updateWidgets();
    EXPECT_EQ (shown (buttons), "-B <");
}

TEST_F (ABCompare, OnceGoneItNeitherHearsTheButtonsNorTheCore)
{
    carer.reset();

    // Makes A differ from the stored side, so a copy that still worked would show in the last
    // comparison.
    core().setParameterNormalisedValue (highGain, 0.9f, true, nullptr);
    const auto other = core().getOtherABState();
    buttons.click (buttons.abCopy);
    buttons.click (buttons.b);
    EXPECT_TRUE (core().isAActive());
    EXPECT_EQ (core().getOtherABState(), other);

    // The click on B has toggled the buttons by their radio group alone. A is turned on again
    // silently, so that a core change to B would be visible if it still reached them.
    buttons.a.setToggleState (true, juce::dontSendNotification);
    core().setABState (false, true);
    EXPECT_TRUE (buttons.a.getToggleState()) << "the core's notification reaches no carer";
    EXPECT_TRUE (buttons.abCopy.isVisible());
}
