#include "EditorTestSupport.h"

#include "framework/standalone/PluginStandaloneWindow.h"

// The real X pointer moves here, so these cases run alone (the binary is serial), as do the program's.

using kest::test::PlacedWindowFolders;

namespace
{
/** Runs xdotool with these arguments while this thread's message loop handles what the X server sends. */
void xdotool (const juce::StringArray& args)
{
    juce::StringArray all { "xdotool" };
    all.addArray (args);
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (all, 0));
    EXPECT_TRUE (vx::test::pumpUntil ([&] { return ! tool.isRunning(); }, 10000)) << args.joinIntoString (" ");
    vx::test::pumpFor (20);
}

juce::Point<int> onScreen (juce::Component& knob)
{
    return knob.getScreenBounds().getCentre();
}
} // namespace

TEST (EditorWindow, TheRealPointerDragsAKnobResetsOneWithCtrlAndEachReleaseLeavesOneUndoEntry)
{
    PlacedWindowFolders placed (100, 100);
    vx::PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xff000000));
    window.setVisible (true);
    auto* editor =
        dynamic_cast<Editor*> (dynamic_cast<vx::PluginEditorComponent*> (window.getContentComponent())->getContent());
    ASSERT_NE (editor, nullptr);
    auto* core = dynamic_cast<Core*> (window.getProcessor());
    ASSERT_NE (core, nullptr);
    vx::test::pumpFor (200);
    const int entries = core->getUndoHistory().getNumStates();

    // About two steps of eleven: the whole range is 250 pixels, moved in small steps as a hand moves.
    const auto from = onScreen (*editor->findKnob ("high_gain"));
    xdotool ({ "mousemove", juce::String (from.x), juce::String (from.y), "mousedown", "1" });
    for (int moved = 0; moved < 55; moved += 5)
        xdotool ({ "mousemove_relative", "--", "0", "-5" });
    xdotool ({ "mouseup", "1" });
    EXPECT_NEAR (core->getCurrentSetup()->getParameterNormalisedValue ({ 0, "high_gain" }), 0.7f, 1.0e-6f);
    ASSERT_EQ (core->getUndoHistory().getNumStates(), entries + 1);
    EXPECT_EQ (core->getUndoHistory().getNames()[entries], "High Gain");
    EXPECT_EQ (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt(), from)
        << "the pointer comes back where the drag began";

    core->setParameterNormalisedValue ({ 0, "input" }, 0.75f, true, nullptr);
    const auto input = onScreen (*editor->findKnob ("input"));
    xdotool ({ "mousemove", juce::String (input.x), juce::String (input.y), "keydown", "ctrl", "click", "1", "keyup",
               "ctrl" });
    EXPECT_FLOAT_EQ (core->getCurrentSetup()->getParameterNormalisedValue ({ 0, "input" }), 0.5f);
    ASSERT_EQ (core->getUndoHistory().getNumStates(), entries + 2);
    EXPECT_EQ (core->getUndoHistory().getNames()[entries + 1], "Input Gain");
}
