/*
 * Checks a toggle button bound to an on/off parameter, from the click through the core to the host
 * and the undo history. A click sets the parameter inside a gesture and then pushes one entry, and
 * changes in the core come back to the button. Further cases cover a disabled button, an inverted
 * one, a parameter with more than two steps, and the sender handed to the core's listeners.
 */
#include "CarerTestSupport.h"

#include "framework/gui/carers/ParameterSwitchCarer.h"

#include <gtest/gtest.h>

namespace
{
using namespace vx::test;

/** A toggle button as the toolbar's power switch is one, bound to the core. */
struct Switch
{
    struct Toggle : juce::ToggleButton
    {
        Toggle()
        {
            setClickingTogglesState (true);
            setBounds (0, 0, 20, 20);
            setVisible (true);
        }
    };

    Switch (RunningCore& running, const juce::String& name, bool invert = false)
        : carer (running.core, { 0, name }, button)
    {
        // Set before the refresh, so that the first state shown is already inverted where that is
        // asked for.
        carer.setInvert (invert);
        carer.refresh();
    }

    Toggle button;
    vx::ParameterSwitchCarer carer;
    Pointer pointer { button, carer };
};
} // namespace

TEST (ParameterSwitchCarer, AClickSetsTheParameterInsideItsGestureAndTheEntryHoldsTheNewValue)
{
    RunningCore running;
    HostView host (*running.processor);
    CoreEvents events (running.core);
    Switch power (running, "power");
    ASSERT_TRUE (running.parameter ("power").getBoolValue());
    EXPECT_TRUE (power.button.getToggleState());

    power.pointer.click();

    EXPECT_FALSE (running.parameter ("power").getBoolValue());
    EXPECT_FALSE (power.button.getToggleState());
    EXPECT_EQ (events.events, juce::StringArray ({ "began power", "changed power", "ended power" }));
    EXPECT_EQ (host.events.indexOf ("begin kapower"), 0);
    EXPECT_EQ (host.events[host.events.size() - 1], "end kapower");
    EXPECT_EQ (events.lastSender, nullptr) << "nothing in the product sets a sender";

    ASSERT_EQ (running.history().getNames(), juce::StringArray ({ "Initial Preset", "Power" }));
    // Equal text means the entry was taken after the value changed; one taken at the press would
    // still hold the power as on.
    EXPECT_EQ (running.history().getState (1)->toString(), running.core.createStateXml (2)->toString());
}

TEST (ParameterSwitchCarer, ADisabledSwitchTakesNoGestureAndPushesNothing)
{
    // In JUCE a component counts as disabled when a parent is, so the second round disables just
    // the panel and leaves the button's own flag alone.
    for (const bool disableParent : { false, true })
    {
        RunningCore running;
        CoreEvents events (running.core);
        juce::Component panel;
        Switch power (running, "power");
        panel.addAndMakeVisible (power.button);
        (disableParent ? static_cast<juce::Component&> (panel) : power.button).setEnabled (false);

        power.pointer.click();

        EXPECT_TRUE (running.parameter ("power").getBoolValue()) << disableParent;
        EXPECT_TRUE (events.events.isEmpty()) << disableParent;
        EXPECT_EQ (running.history().getNumStates(), 1) << disableParent;
    }
}

TEST (ParameterSwitchCarer, AnInvertedSwitchShowsAndSetsTheOpposite)
{
    RunningCore running;
    Switch bypass (running, "power", true);
    EXPECT_FALSE (bypass.button.getToggleState()) << "power on shows as off";

    // The button goes from false to true, and the carer writes the opposite, so the power turns
    // off.
    bypass.pointer.click();
    EXPECT_TRUE (bypass.button.getToggleState());
    EXPECT_FALSE (running.parameter ("power").getBoolValue());

    running.core.setParameterBoolValue ({ 0, "power" }, true, true, nullptr);
    EXPECT_FALSE (bypass.button.getToggleState());
}

TEST (ParameterSwitchCarer, AChoiceOfMoreThanTwoStepsIsNeitherShownNorSet)
{
    RunningCore running;
    // Index 2 is a value that on and off cannot express. Writing the button's state on a click
    // would lose it, so the parameter has to stay at 2.
    running.core.setParameterIndex ({ 0, "mid_q" }, 2, true, nullptr);
    Switch q (running, "mid_q");
    EXPECT_FALSE (q.button.getToggleState());

    q.pointer.click();
    EXPECT_TRUE (q.button.getToggleState()) << "the button toggles itself";
    EXPECT_EQ (running.parameter ("mid_q").getIndex(), 2);
}

TEST (ParameterSwitchCarer, TheSenderIsTheOwnersPointerOrTheValueTheCarerKeeps)
{
    RunningCore running;
    CoreEvents events (running.core);
    Switch power (running, "power");
    // Just the address is used, as a mark to recognise in the notification.
    int owner = 0;

    power.carer.setSender (&owner);
    power.pointer.click();
    EXPECT_EQ (events.lastSender, &owner);

    // The temporary is gone after this statement, but later clicks need a pointer that is still
    // valid. The carer therefore keeps a value of its own and sends the address of that.
    power.carer.setSender (juce::var ("toolbar"));
    power.pointer.click();
    ASSERT_NE (events.lastSender, nullptr);
    EXPECT_EQ (events.lastSender, power.carer.getSender());
    // The cast fits only because a var was set last; after setSender (&owner) the sender pointed
    // to an int.
    EXPECT_EQ (*static_cast<juce::var*> (events.lastSender), juce::var ("toolbar"));
}
