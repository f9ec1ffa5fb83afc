/*
 * Exercises the two-way link between a slider and a core parameter with simulated pointer input.
 * Slider changes go to the core inside a gesture that the host hears as begin and end, and changes
 * in the core come back to the slider without being sent again. A click or drag pushes its undo
 * entry on release, while a run of wheel steps shares one entry that waits for a timer, so the
 * tests that wait for it must pump the message loop. Each case builds its own core and so starts
 * from a history of one state.
 */
#include "CarerTestSupport.h"

#include "framework/gui/carers/ParameterSliderCarer.h"
#include "framework/gui/widgets/ProSlider.h"

#include <gtest/gtest.h>

namespace
{
using namespace vx::test;

/** A knob as the product builds one: a 0..1 rotary slider dragged vertically, bound to the core. */
struct Knob
{
    struct Dial : juce::Slider
    {
        Dial()
            : juce::Slider (RotaryVerticalDrag, NoTextBox)
        {
            setRange (0.0, 1.0, 0.0);
            setBounds (0, 0, 50, 50);
        }
    };

    Knob (RunningCore& running, const juce::String& name)
        : carer (running.core, { 0, name }, slider)
    {
        carer.refresh();
    }

    // The order matters: the carer and the pointer refer to the slider, so it is constructed first
    // and destroyed last.
    Dial slider;
    vx::ParameterSliderCarer carer;
    Pointer pointer { slider, carer };
};
} // namespace

TEST (ParameterSliderCarer, APressWithoutMotionIsOneGestureAndOneEntryNamedAfterTheParameter)
{
    RunningCore running;
    HostView host (*running.processor);
    CoreEvents events (running.core);
    Knob knob (running, "input");
    const auto before = running.parameter ("input").getNormalisedValue();

    knob.pointer.click();

    EXPECT_EQ (running.parameter ("input").getNormalisedValue(), before);
    // The host sees the parameter under its automation name, "ka" plus the key's name, while the
    // undo entry takes the display name, "Input Gain". No value change is reported in between, as
    // the pointer did not move.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin kainput", "end kainput" }));
    EXPECT_EQ (events.events, juce::StringArray ({ "began input", "ended input" }));
    EXPECT_EQ (running.history().getNames(), juce::StringArray ({ "Initial Preset", "Input Gain" }));
    EXPECT_EQ (running.history().getIndex(), 1);
}

TEST (ParameterSliderCarer, ADragSetsTheParameterInOneGestureOnItsAutomationAndPushesOneEntry)
{
    RunningCore running;
    HostView host (*running.processor);
    CoreEvents events (running.core);
    Knob knob (running, "input");
    const auto before = knob.slider.getValue();

    // The pointer goes from y = 25 to 0 and then to -25, which is 50 pixels up in two moves. At
    // 250 pixels for the full range that adds 0.2, and each move gives one change notification.
    knob.pointer.press ({ 25.0f, 25.0f });
    knob.pointer.drag ({ 25.0f, 0.0f });
    knob.pointer.drag ({ 25.0f, -25.0f });
    knob.pointer.release();

    EXPECT_NEAR (knob.slider.getValue(), before + 50.0 / 250.0, 1.0e-6) << "250 pixels for the whole range";
    EXPECT_FLOAT_EQ (running.parameter ("input").getNormalisedValue(), (float) knob.slider.getValue());
    EXPECT_TRUE (running.core.isDirty());

    // The begin has to come first and the end last, so that each value change the host receives
    // lies inside the gesture.
    EXPECT_EQ (host.events.indexOf ("begin kainput"), 0);
    EXPECT_EQ (host.events.indexOf ("end kainput"), host.events.size() - 1);
    for (const auto& e : host.events)
        EXPECT_TRUE (e.endsWith (" kainput")) << e << ": no other automation hears of it";
    EXPECT_EQ (events.count ("began input"), 1);
    EXPECT_EQ (events.count ("ended input"), 1);
    EXPECT_EQ (events.count ("changed input"), 2);

    ASSERT_EQ (running.history().getNumStates(), 2);
    EXPECT_EQ (running.history().getName (1), "Input Gain");
    EXPECT_EQ (running.history().getState (1)->toString(), running.core.createStateXml (2)->toString())
        << "the entry holds the state after the drag";
}

TEST (ParameterSliderCarer, WheelStepsAreGesturesOfTheirOwnButOneEntry1500MsAfterTheLast)
{
    RunningCore running;
    CoreEvents events (running.core);
    Knob knob (running, "input");

    for (int step = 0; step < 3; ++step)
    {
        // The wait falls between steps, with none after the last, so that lastStep is read
        // straight after the final wheel event.
        if (step > 0)
            pumpFor (400);
        knob.pointer.wheel (0.1f);
    }
    const auto lastStep = juce::Time::getMillisecondCounterHiRes();

    EXPECT_EQ (events.count ("changed input"), 3);
    EXPECT_EQ (events.count ("began input"), 3);
    EXPECT_EQ (events.count ("ended input"), 3);
    EXPECT_EQ (running.history().getNumStates(), 1) << "400 ms apart the steps stay one run";
    EXPECT_TRUE (knob.carer.isWheelGestureOpen());

    // Afterwards about 2000 ms have passed since the first step and 1600 since the second, both
    // beyond 1500. An entry at that point would mean that a later step had failed to restart the
    // wait.
    pumpFor (1200);
    EXPECT_EQ (running.history().getNumStates(), 1) << "not before its time";
    ASSERT_TRUE (pumpUntil ([&] { return running.history().getNumStates() == 2; }, 2000));
    // The wait starts during the wheel call, a moment before lastStep is read, so the measured
    // time may fall slightly short of 1500 ms; the 20 ms allow for that.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - lastStep, 1500.0 - 20.0);
    EXPECT_EQ (running.history().getName (1), "Input Gain");
    EXPECT_FALSE (knob.carer.isWheelGestureOpen());

    pumpFor (200);
    EXPECT_EQ (running.history().getNumStates(), 2) << "one entry per run";
}

TEST (ParameterSliderCarer, AWheelRunEndsAtOnceWhenThePointerLeavesOrPresses)
{
    struct Case
    {
        const char* what;
        std::function<void (Pointer&)> act;
        // Counts the initial state too. Leaving gives 1 + 1 for the wheel run, a press gives the
        // same because its own entry waits for the release, and a click gives 1 + 1 + 1.
        int entries;
    };
    for (const auto& c :
         { Case { "leaving", [] (Pointer& p) { p.exit(); }, 2 }, Case { "pressing", [] (Pointer& p) { p.press(); }, 2 },
           Case { "clicking", [] (Pointer& p) { p.click(); }, 3 } })
    {
        RunningCore running;
        Knob knob (running, "input");
        knob.pointer.wheel (0.1f);
        c.act (knob.pointer);
        // The message loop is not pumped before this check, so the entry must have been pushed
        // within the pointer call and not by the timer.
        EXPECT_EQ (running.history().getNumStates(), c.entries) << c.what;
        EXPECT_FALSE (knob.carer.isWheelGestureOpen()) << c.what;
        EXPECT_FALSE (knob.carer.isTimerRunning()) << c.what;
    }

    RunningCore running;
    Knob knob (running, "input");
    knob.pointer.wheel (0.0f);
    EXPECT_FALSE (knob.carer.isWheelGestureOpen()) << "a wheel event without motion starts no run";
    knob.pointer.exit();
    // Just the initial state: with no run open, leaving has nothing to push.
    EXPECT_EQ (running.history().getNumStates(), 1);
}

// The interval is the slider's range divided by the gaps between steps: lpf has five steps, so
// four gaps, and 1 / 4 = 0.25. A continuous parameter and an empty name give 0, which means no
// snapping, while an unknown name leaves the interval as the owner set it.
TEST (ParameterSliderCarer, TheSliderStopsAtTheParametersSteps)
{
    struct Case
    {
        const char* name;
        double interval;
    };
    // 0.1 stands for whatever the owner set before.
    for (const auto& c : { Case { "lpf", 0.25 }, Case { "mid_q", 0.5 }, Case { "power", 1.0 }, Case { "input", 0.0 },
                           Case { "", 0.0 }, Case { "no_such_parameter", 0.1 } })
    {
        RunningCore running;
        juce::Slider slider;
        slider.setRange (0.0, 1.0, 0.1);
        vx::ParameterSliderCarer carer (running.core, { 0, c.name }, slider);
        EXPECT_EQ (slider.getInterval(), c.interval) << c.name;
        EXPECT_EQ (slider.getMinimum(), 0.0) << c.name;
        EXPECT_EQ (slider.getMaximum(), 1.0) << c.name;
    }

    RunningCore running;
    juce::Slider slider;
    slider.setRange (-2.0, 2.0, 0.0);
    vx::ParameterSliderCarer carer (running.core, { 0, "lpf" }, slider);
    // Four gaps over a range of 4, from -2 to 2, give 1.0.
    EXPECT_EQ (slider.getInterval(), 1.0) << "the owner's range, cut into the steps";
}

// A known parameter replaces the knob's default with its own. An empty name switches the reset off
// but leaves the stored 0.3, and an unknown name changes neither.
TEST (ParameterSliderCarer, AKnobResetsToTheParametersDefault)
{
    struct Case
    {
        const char* name;
        bool hasDefault;
        double defaultValue;
    };
    // lpf defaults to its last step, input to 0 dB; 0.3 stands for a default the owner set before.
    for (const auto& c :
         { Case { "lpf", true, 1.0 }, Case { "", false, 0.3 }, Case { "no_such_parameter", true, 0.3 } })
    {
        RunningCore running;
        vx::ProSlider knob ("knob", {});
        knob.setDefaultValue (0.3);
        vx::ParameterSliderCarer carer (running.core, { 0, c.name }, knob);
        EXPECT_EQ (knob.getHasDefaultValue(), c.hasDefault) << c.name;
        EXPECT_EQ (knob.getDefaultValue(), c.defaultValue) << c.name;
    }

    RunningCore running;
    vx::ProSlider knob ("knob", {});
    vx::ParameterSliderCarer carer (running.core, { 0, "input" }, knob);
    EXPECT_FLOAT_EQ ((float) knob.getDefaultValue(), running.parameter ("input").getDefaultNormalisedValue());
}

TEST (ParameterSliderCarer, TheSliderFollowsTheParameterWithoutSettingItBack)
{
    RunningCore running;
    CoreEvents events (running.core);
    Knob knob (running, "lpf");
    EXPECT_EQ (knob.slider.getValue(), running.parameter ("lpf").getNormalisedValue());

    // Step 1 of lpf lies at 1 / 4 = 0.25. If moving the slider in response notified the carer, the
    // core would report a second change.
    running.core.setParameterIndex ({ 0, "lpf" }, 1, true, nullptr);
    EXPECT_EQ (knob.slider.getValue(), 0.25);
    EXPECT_EQ (events.count ("changed lpf"), 1) << "the refresh does not set the parameter again";

    // A change the core does not announce shows after a refresh request.
    running.parameter ("lpf").setIndex (2);
    EXPECT_EQ (knob.slider.getValue(), 0.25);
    knob.carer.parameterRefreshRequested (running.core, { 0, "lpf" }, nullptr);
    EXPECT_EQ (knob.slider.getValue(), 0.5);
}

TEST (ParameterSliderCarer, AKeyWithoutANameLeavesTheCoreAlone)
{
    RunningCore running;
    HostView host (*running.processor);
    CoreEvents events (running.core);
    Knob knob (running, "");
    // Taken before the pointer events, so the comparison at the end covers the whole saved state
    // and not just one parameter.
    const auto state = running.core.createStateXml (2)->toString();

    knob.pointer.press ({ 25.0f, 25.0f });
    knob.pointer.drag ({ 25.0f, -25.0f });
    knob.pointer.release();
    knob.pointer.wheel (0.1f);
    knob.pointer.exit();

    EXPECT_NE (knob.slider.getValue(), 0.0) << "the slider itself still moves";
    EXPECT_TRUE (host.events.isEmpty());
    EXPECT_TRUE (events.events.isEmpty());
    EXPECT_EQ (running.history().getNumStates(), 1);
    EXPECT_EQ (running.core.createStateXml (2)->toString(), state);
}

TEST (ParameterSliderCarer, OnceDestroyedItHearsNeitherTheSliderNorTheCore)
{
    RunningCore running;
    juce::Slider slider;
    slider.setRange (0.0, 1.0, 0.0);
    {
        // The inner scope destroys the carer while its wheel run is still open, which is when a
        // pending timer or a registered listener could outlive it.
        vx::ParameterSliderCarer carer (running.core, { 0, "input" }, slider);
        carer.refresh();
        Pointer (slider, carer).wheel (0.1f);
        EXPECT_TRUE (carer.isWheelGestureOpen());
    }
    const auto value = running.parameter ("input").getNormalisedValue();
    // Moves the slider away from the parameter's value with a synchronous notification, which a
    // carer still attached would pass on at once.
    slider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (running.parameter ("input").getNormalisedValue(), value);

    running.core.setParameterNormalisedValue ({ 0, "input" }, 0.9f, true, nullptr);
    EXPECT_EQ (slider.getValue(), 0.0);
    // Longer than the 1500 ms a wheel run waits, so an entry from the dropped run would have shown
    // up by now.
    pumpFor (1700);
    EXPECT_EQ (running.history().getNumStates(), 1) << "the unfinished wheel run is dropped";
}
