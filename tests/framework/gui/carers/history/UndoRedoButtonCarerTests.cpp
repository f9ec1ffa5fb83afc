/*
 * Drives an undo and a redo button against a running core and checks the history index, the
 * restored parameter and which buttons are enabled. Each carer ties one button to one direction. A
 * click restores the neighbouring state in the core, after which the bound slider and both buttons
 * show the new position. A second state has to be pushed before either direction opens.
 */
#include "CarerTestSupport.h"

#include "framework/gui/carers/ParameterSliderCarer.h"
#include "framework/gui/carers/UndoRedoButtonCarer.h"

#include <gtest/gtest.h>

namespace
{
using namespace vx::test;

struct Buttons
{
    struct Shown : juce::TextButton
    {
        Shown()
        {
            setBounds (0, 0, 30, 20);
            setVisible (true);
        }
    };

    explicit Buttons (RunningCore& running)
        : undoCarer (running.core, undo, vx::UndoRedoButtonCarer::undo)
        , redoCarer (running.core, redo, vx::UndoRedoButtonCarer::redo)
    {
        undoCarer.refresh();
        redoCarer.refresh();
    }

    // Declared before the carers and pointers that refer to them, so that they are constructed
    // first and destroyed last.
    Shown undo, redo;
    vx::UndoRedoButtonCarer undoCarer, redoCarer;
    Pointer undoPointer { undo }, redoPointer { redo };
};

const vx::ParameterKey lpf { 0, "lpf" };
} // namespace

TEST (UndoRedoButtonCarer, WithOneStateNeitherButtonDoesAnything)
{
    RunningCore running;
    CoreEvents events (running.core);
    Buttons buttons (running);
    EXPECT_FALSE (buttons.undo.isEnabled());
    EXPECT_FALSE (buttons.redo.isEnabled());

    // Clicked anyway (as a program may): at either end of the history nothing is restored.
    buttons.undoCarer.buttonClicked (&buttons.undo);
    buttons.redoCarer.buttonClicked (&buttons.redo);
    EXPECT_TRUE (events.events.isEmpty());
    EXPECT_EQ (running.history().getIndex(), 0);
    EXPECT_FALSE (running.core.isDirty());
}

TEST (UndoRedoButtonCarer, StepsThroughTheHistoryAndEveryBoundWidgetFollows)
{
    RunningCore running;
    Buttons buttons (running);
    juce::Slider slider;
    slider.setRange (0.0, 1.0, 0.0);
    vx::ParameterSliderCarer knob (running.core, lpf, slider);
    knob.refresh();
    const auto before = slider.getValue();

    // The synchronous notification takes the slider's 0.0 to the parameter before the push, so
    // state 1 holds step 0 while state 0 holds the starting value.
    slider.setValue (0.0, juce::sendNotificationSync);
    running.core.pushUndoState ("LPF");
    EXPECT_TRUE (buttons.undo.isEnabled());
    EXPECT_FALSE (buttons.redo.isEnabled());

    // Attached after the slider change and the push, so the list holds just what the undo click
    // causes.
    CoreEvents events (running.core);
    buttons.undoPointer.click();
    EXPECT_EQ (running.history().getIndex(), 0);
    EXPECT_EQ (events.events, juce::StringArray ({ "restored 2" }));
    EXPECT_EQ (slider.getValue(), before);
    EXPECT_TRUE (running.core.isDirty()) << "an undone state is not the preset's";
    EXPECT_FALSE (buttons.undo.isEnabled());
    EXPECT_TRUE (buttons.redo.isEnabled());

    buttons.redoPointer.click();
    EXPECT_EQ (running.history().getIndex(), 1);
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (running.parameter ("lpf").getIndex(), 0);
    EXPECT_TRUE (buttons.undo.isEnabled());
    EXPECT_FALSE (buttons.redo.isEnabled());

    // After a reset there is neither an older nor a newer state, so both directions are closed
    // again.
    running.core.resetUndoHistory ("Loaded");
    EXPECT_FALSE (buttons.undo.isEnabled());
    EXPECT_FALSE (buttons.redo.isEnabled());
}
