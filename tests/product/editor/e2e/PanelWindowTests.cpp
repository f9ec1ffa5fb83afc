#include "AppHarness.h"
#include "EditorTestSupport.h"

#include "framework/standalone/PluginStandaloneWindow.h"

// The real X pointer of the case's own X server moves here.

using kest::test::PlacedWindowFolders;

namespace
{
/** Pumps the message loop until condition holds, for longer in the sanitizer builds. */
bool waitFor (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    return vx::test::pumpUntil (condition, timeoutMs * vx::test::sanitizerSlowdown());
}

/** Runs xdotool with these arguments while this thread's message loop handles what the X server sends. */
void xdotool (const juce::StringArray& args)
{
    juce::StringArray all { "xdotool" };
    all.addArray (args);
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (all, 0));
    EXPECT_TRUE (waitFor ([&] { return ! tool.isRunning(); }, 10000)) << args.joinIntoString (" ");
}

/** Runs xdotool to its end while this thread's message loop is busy, as a program that lags behind the hand: the
    events wait in the queue, and the pointer is already elsewhere when the program reads the first of them. */
void xdotoolWhileBusy (const juce::StringArray& args)
{
    juce::StringArray all { "xdotool" };
    all.addArray (args);
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (all, 0));
    EXPECT_TRUE (tool.waitForProcessToFinish (10000)) << args.joinIntoString (" ");
}

juce::Point<int> onScreen (juce::Component& knob)
{
    return knob.getScreenBounds().getCentre();
}

juce::Point<int> pointer()
{
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
}

/** The program's window at (100, 100), shown, with its editor and core. */
struct ShownWindow
{
    ShownWindow()
    {
        window.setVisible (true);
        if (auto* shell = dynamic_cast<vx::PluginEditorComponent*> (window.getContentComponent()))
            editor = dynamic_cast<Editor*> (shell->getContent());
        core = dynamic_cast<Core*> (window.getProcessor());
    }

    bool isReady()
    {
        return editor != nullptr && core != nullptr && waitFor ([this] { return window.isShowing(); });
    }

    PlacedWindowFolders placed { 100, 100 };
    vx::PluginStandaloneWindow window { "Kest Arvel", juce::Colour (0xff000000) };
    Editor* editor = nullptr;
    Core* core = nullptr;
};
} // namespace

TEST (EditorWindow, TheRealPointerDragsAKnobResetsOneWithCtrlAndEachReleaseLeavesOneUndoEntry)
{
    ShownWindow shown;
    ASSERT_TRUE (shown.isReady());
    auto* editor = shown.editor;
    auto* core = shown.core;

    // About two steps of eleven: the whole range is 250 of the panel's pixels at every zoom, moved in small steps as
    // a hand moves. The knob hides the pointer and puts it back where the button went down, however late the
    // program reads the press.
    for (const int zoom : { 100, 200 })
    {
        SCOPED_TRACE (zoom);
        kest::test::OpenEditor::setZoom (zoom);
        core->setParameterNormalisedValue ({ 0, "high_gain" }, 0.5f, true, nullptr);
        const int entries = core->getUndoHistory().getNumStates();
        const auto from = onScreen (*editor->findKnob ("high_gain"));
        juce::StringArray drag { "mousemove", juce::String (from.x), juce::String (from.y), "mousedown", "1" };
        for (int moved = 0; moved < 55 * zoom / 100; moved += 5)
            drag.addArray ({ "mousemove_relative", "--", "0", "-5" });
        drag.addArray ({ "mouseup", "1" });
        xdotoolWhileBusy (drag);
        EXPECT_TRUE (waitFor ([&] { return core->getUndoHistory().getNumStates() > entries; }));
        EXPECT_NEAR (core->getCurrentSetup()->getParameterNormalisedValue ({ 0, "high_gain" }), 0.7f, 1.0e-6f);
        ASSERT_EQ (core->getUndoHistory().getNumStates(), entries + 1);
        EXPECT_EQ (core->getUndoHistory().getNames()[entries], "High Gain");
        EXPECT_EQ (pointer(), from) << "the pointer comes back where the drag began";
    }
    kest::test::OpenEditor::setZoom (100);

    const int entries = core->getUndoHistory().getNumStates();
    core->setParameterNormalisedValue ({ 0, "input" }, 0.75f, true, nullptr);
    const auto input = onScreen (*editor->findKnob ("input"));
    xdotoolWhileBusy ({ "mousemove", juce::String (input.x), juce::String (input.y), "keydown", "ctrl", "click", "1",
                        "keyup", "ctrl" });
    EXPECT_TRUE (waitFor ([&] { return core->getUndoHistory().getNumStates() > entries; }));
    EXPECT_FLOAT_EQ (core->getCurrentSetup()->getParameterNormalisedValue ({ 0, "input" }), 0.5f);
    ASSERT_EQ (core->getUndoHistory().getNumStates(), entries + 1);
    EXPECT_EQ (core->getUndoHistory().getNames()[entries], "Input Gain");
}

TEST (EditorWindow, TheWheelTurnsASteppedKnobOneStepANotchAndARunOfNotchesIsOneUndoEntry)
{
    ShownWindow shown;
    ASSERT_TRUE (shown.isReady());
    auto* editor = shown.editor;
    auto* core = shown.core;

    const struct
    {
        const char* parameter;
        const char* name;
        const char* button; ///< 4 turns the wheel up, 5 down
        int notches, from, to;
    } cases[] = { { "high_gain", "High Gain", "4", 3, 5, 8 }, { "lpf", "LPF", "5", 2, 4, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        const vx::ParameterKey key { 0, c.parameter };
        ASSERT_EQ (core->getCurrentSetup()->getParameterIndex (key), c.from);
        const int entries = core->getUndoHistory().getNumStates();
        const auto at = onScreen (*editor->findKnob (c.parameter));
        // The notches come while the program is busy, so it reads them one after the other, as a fast hand gives
        // them: a slow build takes no longer between them than the run's 1500 ms.
        xdotoolWhileBusy ({ "mousemove", juce::String (at.x), juce::String (at.y), "click", "--repeat",
                            juce::String (c.notches), "--delay", "60", c.button });
        EXPECT_TRUE (waitFor ([&] { return core->getCurrentSetup()->getParameterIndex (key) == c.to; }))
            << "now at " << core->getCurrentSetup()->getParameterIndex (key);
        EXPECT_EQ (core->getUndoHistory().getNumStates(), entries) << "no entry while the run goes on";

        // The run ends when the pointer leaves the knob (or 1500 ms after the last notch).
        xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y - 150) });
        EXPECT_TRUE (waitFor ([&] { return core->getUndoHistory().getNumStates() > entries; }));
        ASSERT_EQ (core->getUndoHistory().getNumStates(), entries + 1);
        EXPECT_EQ (core->getUndoHistory().getNames()[entries], c.name);
        EXPECT_EQ (core->getCurrentSetup()->getParameterIndex (key), c.to);
    }
}
