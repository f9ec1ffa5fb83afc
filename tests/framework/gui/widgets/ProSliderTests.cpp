/*
 * Drives the slider by calling its mouse handlers with synthetic events and then reads its value,
 * its listener count or the cursor position. A shared knob setup maps modifier keys to reset,
 * detent bypass and fine drag, and most expected values follow from pixels divided by drag
 * sensitivity. Results that arrive through the message loop are awaited by pumping it; the others
 * are checked at once. The remaining tests cover construction, reversed direction, hit areas and
 * cursor restoring.
 */
#include "MessageLoop.h"

#include "framework/gui/widgets/ProSlider.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace
{
using Mods = juce::ModifierKeys;

// Uses the target as both event and original component, so positions are in its own coordinates.
// The press position is passed separately because a drag is measured from it, and the dragged flag
// is what tells a drag from a click at release.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, Mods mods,
                             juce::Point<float> downPosition, bool dragged, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             downPosition,
             now,
             clicks,
             dragged };
}

/** A press at (50, 50), drags to each of the given heights above it, and the release at the last one. */
void gesture (juce::Component& target, Mods mods, std::initializer_list<float> heights = {})
{
    const juce::Point<float> start (50.0f, 50.0f);
    auto position = start;
    target.mouseDown (mouseEvent (target, start, mods, start, false));
    for (float h : heights)
    {
        // Screen y grows downwards, so a height becomes a negative offset. Heights count from the
        // press, not from the previous drag: 5 then 25 ends 25 pixels up, not 30.
        position = start.translated (0.0f, -h);
        target.mouseDrag (mouseEvent (target, position, mods, start, true));
    }
    // Counts as dragged as soon as one height was given; an empty list makes a plain click.
    target.mouseUp (mouseEvent (target, position, mods, start, heights.size() > 0));
}

/** The product's knob settings: command resets, alt bypasses detents, shift drags finely. */
ProSlider::Settings knobSettings()
{
    ProSlider::Settings s;
    s.sliderStyle = juce::Slider::RotaryVerticalDrag;
    s.resetModifiers = Mods::commandModifier;
    s.detentBypassModifiers = Mods::altModifier;
    s.fineDragModifiers = Mods::shiftModifier;
    s.textBoxPosition = juce::Slider::NoTextBox;
    s.textBoxReadOnly = true;
    s.textBoxWidth = s.textBoxHeight = 0;
    return s;
}

// Counts notifications, so a test can tell a change that has been announced from one still waiting
// in the message queue.
struct CountingListener : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    int changes = 0;
};

// A slider with a real size and a listener attached for its whole life. The listener is declared
// after the slider and therefore destroyed first, so the destructor has to detach it before either
// member goes.
struct SizedKnob
{
    explicit SizedKnob (ProSlider::Settings settings = knobSettings())
        : slider ("knob", settings)
    {
        slider.setSize (100, 100);
        slider.addListener (&listener);
    }
    ~SizedKnob() { slider.removeListener (&listener); }

    ProSlider slider;
    CountingListener listener;
};

/** A look-and-feel that carries the knob's area, as a sprite knob's would. */
struct AreaLookAndFeel : juce::LookAndFeel_V4, SettableHitArea
{
};
} // namespace

TEST (ProSlider, ConstructionAppliesTheWholeRecord)
{
    // Declared before the slider, which only points to it, so that it is still alive when the
    // slider is destroyed.
    juce::LookAndFeel_V4 lookAndFeel;
    ProSlider::Settings s;
    s.minimum = -12.0;
    s.maximum = 12.0;
    s.interval = 0.5;
    s.sliderStyle = juce::Slider::LinearVertical;
    s.snapsToMousePosition = false;
    s.textBoxPosition = juce::Slider::TextBoxBelow;
    s.textBoxReadOnly = true;
    s.textBoxWidth = 60;
    s.textBoxHeight = 18;
    s.lookAndFeel = &lookAndFeel;
    // The second colour is a default-constructed, transparent one. It must still be registered as
    // specified, which the test asks with isColourSpecified instead of comparing colours.
    s.colours = { { juce::Slider::thumbColourId, juce::Colours::red }, { juce::Slider::trackColourId, {} } };
    s.properties.set ("first", 1);
    s.properties.set ("second", "two");

    ProSlider slider ("gain", s);
    EXPECT_EQ (slider.getName(), "gain");
    EXPECT_EQ (slider.getRange(), juce::Range<double> (-12.0, 12.0));
    EXPECT_EQ (slider.getInterval(), 0.5);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_FALSE (slider.getSliderSnapsToMousePosition());
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_FALSE (slider.isTextBoxEditable());
    EXPECT_EQ (slider.getTextBoxWidth(), 60);
    EXPECT_EQ (slider.getTextBoxHeight(), 18);
    EXPECT_EQ (&slider.getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), juce::Colours::red);
    EXPECT_TRUE (slider.isColourSpecified (juce::Slider::trackColourId));
    EXPECT_EQ ((int) slider.getProperties()["first"], 1);
    EXPECT_EQ (slider.getProperties()["second"].toString(), "two");
    EXPECT_FALSE (slider.getVelocityModeIsSwappable()) << "no key swaps into velocity mode";
    // The record left dragSensitivity alone, so 250 pixels is the value in force without a
    // setting; 400 below shows that a given one replaces it.
    EXPECT_EQ (slider.getMouseDragSensitivity(), 250);
    EXPECT_EQ (slider.getHitAreaKind(), SettableHitArea::deferToEnclosing);
    EXPECT_FALSE (slider.getHasDefaultValue());

    s.dragSensitivity = 400;
    EXPECT_EQ (ProSlider ("finer", s).getMouseDragSensitivity(), 400);
}

TEST (ProSlider, OnlyAPlainClickWithExactlyTheResetModifiersResetsAndDoesSoSynchronously)
{
    const Mods left (Mods::leftButtonModifier), right (Mods::rightButtonModifier);
    const int command = Mods::commandModifier, shift = Mods::shiftModifier;
    // Each row after the first breaks one condition of the reset: an extra modifier, a movement,
    // no modifier, the wrong button or no default value. Adding shift must fail because the
    // modifiers have to match exactly, not merely be included.
    const struct
    {
        const char* what;
        Mods mods;
        std::initializer_list<float> drag;
        bool hasDefault;
        bool resets;
    } cases[] = {
        { "command-click", left.withFlags (command), {}, true, true },
        { "command+shift-click", left.withFlags (command | shift), {}, true, false },
        { "command-drag", left.withFlags (command), { 5.0f, 25.0f }, true, false },
        { "plain click", left, {}, true, false },
        { "right command-click", right.withFlags (command), {}, true, false },
        { "command-click without a default", left.withFlags (command), {}, false, false },
    };
    for (const auto& c : cases)
    {
        SizedKnob knob;
        // Set silently, so the listener still counts zero and the single change expected later can
        // only be the reset.
        knob.slider.setValue (0.5, juce::dontSendNotification);
        knob.slider.setDefaultValue (0.2);
        // Comes after setDefaultValue, so the table has the last word on whether the default
        // counts.
        knob.slider.setHasDefaultValue (c.hasDefault);

        gesture (knob.slider, c.mods, c.drag);
        if (c.resets)
        {
            EXPECT_EQ (knob.slider.getValue(), 0.2) << c.what;
            EXPECT_EQ (knob.listener.changes, 1) << c.what << ": told before mouseUp returns";
        }
        else
        {
            // Only rules out the default, because a gesture that does not reset may still move the
            // value.
            EXPECT_NE (knob.slider.getValue(), 0.2) << c.what;
        }
    }

    // A fresh knob starts at 0.0, so staying there shows that a disabled slider ignores the reset
    // click.
    SizedKnob disabled;
    disabled.slider.setDefaultValue (0.2);
    disabled.slider.setEnabled (false);
    gesture (disabled.slider, left.withFlags (command));
    EXPECT_EQ (disabled.slider.getValue(), 0.0);
}

TEST (ProSlider, ADoubleClickResetsOnlyWhenAskedTo)
{
    SizedKnob knob;
    knob.slider.setValue (0.7, juce::dontSendNotification);
    knob.slider.setDefaultValue (0.3);
    const juce::Point<float> at (50.0f, 50.0f);
    const Mods left (Mods::leftButtonModifier);

    knob.slider.mouseDoubleClick (mouseEvent (knob.slider, at, left, at, false, 2));
    // Gives a reset posted to the message loop time to arrive; without the pumping, the unchanged
    // value would prove nothing.
    pumpFor (20);
    EXPECT_EQ (knob.slider.getValue(), 0.7) << "off at construction";

    knob.slider.setResetOnDoubleClick (true);
    knob.slider.mouseDoubleClick (mouseEvent (knob.slider, at, left.withFlags (Mods::ctrlModifier), at, false, 2));
    pumpFor (20);
    EXPECT_EQ (knob.slider.getValue(), 0.7) << "not with ctrl";

    knob.slider.mouseDoubleClick (mouseEvent (knob.slider, at, left, at, false, 2));
    // This check must come before any pumping, as the loop is what delivers the notification.
    EXPECT_EQ (knob.listener.changes, 0) << "told asynchronously";
    EXPECT_TRUE (pumpUntil ([&] { return knob.listener.changes == 1; }));
    EXPECT_EQ (knob.slider.getValue(), 0.3);
}

TEST (ProSlider, AFineDragModifierNeedsTenTimesThePixels)
{
    const Mods left (Mods::leftButtonModifier);
    // The value starts at 0 and the range is 1 long, so it ends at pixels / sensitivity. Plain,
    // 125 / 250 = 0.5; with shift the divisor is ten times larger, so 250 / 2500 = 0.1. A
    // sensitivity of 100 from the settings is scaled the same way: 500 / 1000 = 0.5.
    const struct
    {
        int settingsSensitivity;
        bool shift;
        float pixels;
        double value;
        int sensitivity;
    } cases[] = {
        { 0, false, 250.0f, 1.0, 250 },  { 0, false, 125.0f, 0.5, 250 },  { 0, true, 250.0f, 0.1, 2500 },
        { 0, true, 2500.0f, 1.0, 2500 }, { 100, false, 50.0f, 0.5, 100 }, { 100, true, 500.0f, 0.5, 1000 },
    };
    for (const auto& c : cases)
    {
        auto settings = knobSettings();
        settings.dragSensitivity = c.settingsSensitivity;
        SizedKnob knob (settings);
        gesture (knob.slider, c.shift ? left.withFlags (Mods::shiftModifier) : left, { c.pixels });
        EXPECT_NEAR (knob.slider.getValue(), c.value, 1e-9) << c.pixels << (c.shift ? " px with shift" : " px");
        // Read after the release, so the scaled sensitivity of a shift drag is still in place once
        // the gesture is over.
        EXPECT_EQ (knob.slider.getMouseDragSensitivity(), c.sensitivity);
    }
}

TEST (ProSlider, DetentsCatchTheFirstMatchInSinglePrecisionUnlessBypassedDuringADrag)
{
    ProSlider slider ("knob", knobSettings());
    EXPECT_EQ (slider.snapValue (0.3, juce::Slider::absoluteDrag), 0.3) << "no detents";

    // The arguments are the value to snap to, then for the lower and the upper bound whether it is
    // included and where it lies. This detent pulls values strictly between 0.25 and 0.75 to 0.5;
    // the next pulls 0.4 to 0.9, both ends included, to 0.6.
    slider.addDetent (0.5, false, 0.25, false, 0.75);
    slider.addDetent (0.6, true, 0.4, true, 0.9);
    // Bounds are compared as floats, and 1e-12 is far below float spacing near 0.25. So 0.25 +
    // 1e-12 equals the excluded bound and is not caught, yet it comes back with its full double
    // value.
    const struct
    {
        double attempted, snapped;
    } cases[] = {
        { 0.3, 0.5 },
        { 0.25, 0.25 },
        { 0.2, 0.2 },
        { 0.45, 0.5 } /* the first one added wins */,
        { 0.75, 0.6 } /* the second's inside */,
        { 0.8, 0.6 },
        { 0.9, 0.6 } /* inclusive */,
        { 0.95, 0.95 },
        { 0.25 + 1e-12, 0.25 + 1e-12 } /* rounds onto the exclusive bound, given back as is */,
        { 0.9 + 1e-12, 0.6 } /* rounds onto the inclusive bound */,
    };
    for (const auto& c : cases)
        EXPECT_EQ (slider.snapValue (c.attempted, juce::Slider::absoluteDrag), c.snapped) << c.attempted;

    // Swaps which end is included, so each bound's flag is shown to work on its own.
    ProSlider inclusive ("knob", knobSettings());
    inclusive.addDetent (0.5, true, 0.25, false, 0.75);
    EXPECT_EQ (inclusive.snapValue (0.25, juce::Slider::absoluteDrag), 0.5);
    EXPECT_EQ (inclusive.snapValue (0.75, juce::Slider::absoluteDrag), 0.75);
}

TEST (ProSlider, ABypassModifierHeldInADragLetsItPassButNotATypedValue)
{
    // The shared knob has no text box, and the typed-value half of this test needs an editable
    // one.
    auto settings = knobSettings();
    settings.textBoxPosition = juce::Slider::TextBoxBelow;
    settings.textBoxReadOnly = false;
    settings.textBoxWidth = 60;
    settings.textBoxHeight = 20;
    SizedKnob knob (settings);
    knob.slider.addDetent (0.5, false, 0.25, false, 0.75);
    const Mods left (Mods::leftButtonModifier);

    // 75 / 250 = 0.3 lies between 0.25 and 0.75, so the detent turns it into 0.5.
    gesture (knob.slider, left, { 75.0f });
    EXPECT_EQ (knob.slider.getValue(), 0.5) << "dragged to 0.3, caught";

    // Back to zero, because the next drag starts from the current value and would otherwise begin
    // at 0.5.
    knob.slider.setValue (0.0, juce::dontSendNotification);
    gesture (knob.slider, left.withFlags (Mods::altModifier), { 75.0f });
    EXPECT_NEAR (knob.slider.getValue(), 0.3, 1e-9) << "alt held";

    // The slider has no accessor for its text box, so the box is looked up among the children as a
    // Label.
    juce::Label* textBox = nullptr;
    for (auto* child : knob.slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            textBox = label;
    ASSERT_NE (textBox, nullptr);
    // Synchronous notification makes the slider take the text before the next line. The last drag
    // held alt, so a bypass remembered from it would leave 0.35 here.
    textBox->setText ("0.35", juce::sendNotificationSync);
    EXPECT_EQ (knob.slider.getValue(), 0.5) << "typed values are caught whatever the last drag held";
}

TEST (ProSlider, AReversedSliderRunsFromItsMaximumAtTheStart)
{
    auto settings = knobSettings();
    settings.sliderStyle = juce::Slider::LinearHorizontal;
    settings.reversed = true;
    ProSlider slider ("reversed", settings);
    slider.setSize (200, 20);
    slider.setValue (1.0);

    // The track is taken from the look-and-feel's layout, since it can be narrower than the
    // component's 200 pixels.
    const auto track = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds;
    EXPECT_FLOAT_EQ (slider.getPositionOfValue (1.0), (float) track.getX()) << "top of the range at the start";
    EXPECT_FLOAT_EQ (slider.getPositionOfValue (0.0), (float) track.getRight());
    // Reversal mirrors the proportion in both directions, 1 - 0.25 = 0.75, so the two conversions
    // stay inverse to each other.
    EXPECT_EQ (slider.proportionOfLengthToValue (0.25), 0.75);
    EXPECT_EQ (slider.valueToProportionOfLength (0.25), 0.75);

    settings.sliderStyle = juce::Slider::RotaryVerticalDrag;
    SizedKnob knob (settings);
    knob.slider.setValue (1.0, juce::dontSendNotification);
    // 125 / 250 is half the range, taken off the starting 1.0 instead of added to it.
    gesture (knob.slider, Mods (Mods::leftButtonModifier), { 125.0f });
    EXPECT_NEAR (knob.slider.getValue(), 0.5, 1e-9) << "dragging up runs towards the minimum";
}

TEST (ProSlider, HitTestNeedsTheComponentAndTheAreaToAgree)
{
    ProSlider slider ("knob", knobSettings());
    slider.setSize (30, 30);
    EXPECT_TRUE (slider.hitTest (29, 29)) << "deferring to a plain look-and-feel accepts";

    // The circle includes its edge: (13, 14) is 3 and 4 from the centre, 9 + 16 = 25 = 5 squared,
    // while (14, 14) gives 32 and misses.
    slider.setHitAreaCircle ({ 10.0f, 10.0f }, 5.0f);
    EXPECT_TRUE (slider.hitTest (13, 14)) << "distance squared 25";
    EXPECT_FALSE (slider.hitTest (14, 14));
    slider.setInterceptsMouseClicks (false, false);
    EXPECT_FALSE (slider.hitTest (13, 14)) << "the component's own test comes first";
    slider.setInterceptsMouseClicks (true, true);

    AreaLookAndFeel lookAndFeel;
    slider.setLookAndFeel (&lookAndFeel);
    // Drops the circle, so from here on the look-and-feel's own area decides.
    slider.setHitAreaDeferredToEnclosing();
    EXPECT_TRUE (slider.hitTest (29, 29)) << "a look-and-feel that defers too accepts";
    // The rectangle covers 5 up to but not including 15 on each axis, hence 14 hits and 15 does
    // not.
    lookAndFeel.setHitAreaRectangle ({ 5, 5, 10, 10 });
    const struct
    {
        int x, y;
        bool inside;
    } cases[] = { { 5, 5, true }, { 14, 14, true }, { 15, 14, false }, { 4, 10, false } };
    for (const auto& c : cases)
        EXPECT_EQ (slider.hitTest (c.x, c.y), c.inside) << c.x << ", " << c.y;
    // The look-and-feel was declared after the slider and is destroyed before it, so the slider
    // must let go of it first.
    slider.setLookAndFeel (nullptr);
}

TEST (ProSlider, TheCursorComesBackToWhereTheDragStartedWhenAskedTo)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> start (120.0f, 130.0f), elsewhere (400.0f, 300.0f);
    // The cursor returns only when it was both hidden and asked to be restored; with either flag
    // off it stays where the drag ended.
    const struct
    {
        bool hide, restore;
        juce::Point<float> after;
    } cases[] = { { true, true, start }, { true, false, elsewhere }, { false, true, elsewhere } };
    for (const auto& c : cases)
    {
        auto settings = knobSettings();
        settings.hideCursorWhileDragging = c.hide;
        settings.restoreCursorAfterDrag = c.restore;
        ProSlider slider ("knob", settings);
        slider.setBounds (100, 100, 50, 50);

        source.setScreenPosition (start);
        // The drag hooks are called directly, with the pointer moved by hand in between. The start
        // position has to be set before this call, as it is the place to come back to.
        slider.startedDragging();
        source.setScreenPosition (elsewhere);
        slider.stoppedDragging();
        EXPECT_EQ (source.getScreenPosition(), c.after) << c.hide << c.restore;
        // Holds in all three cases: no drag may leave the mouse source in unbounded movement.
        EXPECT_FALSE (source.isUnboundedMouseMovementEnabled());
    }
}
