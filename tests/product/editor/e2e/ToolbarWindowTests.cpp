/*
 * Drives the toolbar as a user would and checks each stage twice, in snapshot pixels and in
 * rendered audio. The one test records the first-start look and sound, drags a knob, then clicks
 * undo, and compares the later states with that first record. The same processor is rendered each
 * time, so the silence fed in before the noise has to clear what the previous render left behind.
 */
#include "AppScenario.h"
#include "ToolbarTestSupport.h"

// A knob drag hides the pointer and puts the X pointer of the case's own X server back where the drag began.

using namespace kest::test;

namespace
{
/** What the core makes of a second of noise after a second of silence, both channels in turn. */
std::vector<float> render (juce::AudioProcessor& processor)
{
    // Static, so that each call feeds identical samples and a difference between two renders can
    // come only from the processor.
    static const auto signal = vx::test::noise (44100, 3);
    processor.setPlayConfigDetails (2, 2, 44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Starts at -44032, which is 86 whole blocks of 512, so that one block begins exactly at
    // sample 0. The last block starts at 44032 and holds 68 samples of noise and 444 zeros, which
    // makes the result 87 blocks, or 44544 samples a channel.
    for (int start = -44032; start < (int) signal.size(); start += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            const int n = start + i;
            const float x = n >= 0 && n < (int) signal.size() ? signal[(size_t) n] : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, -x);
        }
        processor.processBlock (buffer, midi);
        if (start >= 0)
            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 512);
    }
    processor.releaseResources();
    return out;
}

// Compares only the common length and gives 0 for an empty input, so a result of 0 means equality
// only when both renders have the same length, as they do here.
float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}
} // namespace

TEST (ToolbarWindow, ShowsTheFirstStartAndAKnobEditAndUndoesItInPixelsAndSound)
{
    ToolbarOnPanel on;
    auto& toolbar = on.toolbar();
    auto& core = on.core();
    auto* dot = findChild (toolbar, "presetDirtyIndicator");
    ASSERT_NE (dot, nullptr);
    const auto dotCentre = dot->getBounds().getCentre();

    const auto pixels = [&toolbar, dotCentre] (const std::map<juce::String, juce::uint32>& expected, juce::uint32 atDot)
    {
        const auto image = vx::test::snapshot (toolbar);
        for (const auto& [name, colour] : expected)
        {
            // Two pixels in from the button's corner, to read its fill rather than its icon.
            const auto at = button (toolbar, name).getPosition() + juce::Point<int> (2, 2);
            EXPECT_EQ (vx::test::argbAt (image, at.x, at.y), colour) << name;
        }
        EXPECT_EQ (vx::test::argbAt (image, dotCentre.x, dotCentre.y), atDot) << "dirty dot";
    };
    constexpr juce::uint32 on_ = 0xffeb6046, enabled = 0xff282828, disabled = 0xff161616, text = 0xffbcbbb5;
    std::map<juce::String, juce::uint32> firstStart = {
        { "powerSwitch", on_ },
        { "loadPreviousPresetButton", enabled },
        { "loadNextPresetButton", enabled },
        { "openMenuButton", enabled },
        { "saveButton", enabled },
        { "saveAsButton", enabled },
        { "aButton", on_ },
        { "bButton", enabled },
        { "abCopyButton", enabled },
        { "undoButton", disabled },
        { "redoButton", disabled },
        { "burger menu", enabled },
    };
    {
        SCOPED_TRACE ("first start");
        pixels (firstStart, enabled);
        EXPECT_FALSE (dot->isVisible());
        EXPECT_FALSE (button (toolbar, "baCopyButton").isVisible());
    }

    const auto& knob = on.open.knob ("high_gain");
    const double knobBefore = knob.getValue();
    const auto soundBefore = render (*on.open.running.processor);

    OnScreen screen (*on.open.shell);
    WindowMouse mouse (*on.open.shell);
    const auto knobCentre = on.editor().getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    mouse.drag (knobCentre, knobCentre.translated (0.0f, -60.0f));
    ASSERT_NE (knob.getValue(), knobBefore) << "the drag turned the knob";
    EXPECT_TRUE (core.isDirty());
    {
        SCOPED_TRACE ("after the drag");
        // Only undo may change: redo must still be disabled, and the power and A buttons must keep
        // their on colour.
        auto edited = firstStart;
        edited["undoButton"] = enabled;
        pixels (edited, text);
    }
    const auto soundEdited = render (*on.open.running.processor);
    EXPECT_GT (largestDifference (soundBefore, soundEdited), 0.01f) << "the knob changed the sound";

    mouse.click (toolbar.getLocalPoint (&button (toolbar, "undoButton"), juce::Point<float> (15.0f, 15.0f)));
    EXPECT_EQ (knob.getValue(), knobBefore);
    // Exactly zero, with no tolerance: undo must restore the very value, and the render must be
    // repeatable.
    EXPECT_EQ (largestDifference (soundBefore, render (*on.open.running.processor)), 0.0f) << "the sound is back";
    EXPECT_TRUE (button (toolbar, "redoButton").isEnabled());
}
