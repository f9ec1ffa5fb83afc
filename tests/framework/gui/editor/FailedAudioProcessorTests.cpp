/*
 * Checks the processor that takes the place of a plugin core whose resources failed to load, and
 * the editor that tells the user why. The processor is tried alone, built on nullptr, and around a
 * wrapped core, which it owns and asks about bus layouts. The editor takes its message from a
 * static error string and posts its first box to the message loop, so tests pump the loop before
 * counting what the presenter received. The last test replaces the static resource callbacks to
 * follow the whole path from a failing core to the substitute editor.
 */
#include "MessageLoop.h"
#include "ScriptedDialogPresenter.h"

#include "GuiTestCore.h"

#include "framework/core/processor/FailedAudioProcessor.h"
#include "framework/core/resources/PluginResources.h"
#include "framework/gui/editor/FailedAudioProcessorEditor.h"

#include <gtest/gtest.h>

using namespace vx;

namespace
{
// The program installs the editor before its first processor; so do these cases.
const bool editorInstalled = []
{
    vx::FailedAudioProcessorEditor::installAsFailedLoadEditor();
    return true;
}();
} // namespace

namespace
{
// Builds a single click without a drag: the press and the current position are the same point, and
// both times are equal. Tests hand it straight to mouseUp, so no window or real pointer is needed.
juce::MouseEvent clickOn (juce::Component& c)
{
    const juce::Point<float> p (10.0f, 10.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             &c, now, p, now, 1, false);
}

// Describes one input and one output bus. The number of buses matters, because JUCE's
// checkBusesLayoutSupported rejects a layout whose bus counts differ from the processor's before
// it asks about channels.
juce::AudioProcessor::BusesLayout layout (int ins, int outs)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
    l.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
    return l;
}
} // namespace

TEST (FailedAudioProcessor, PlaysSilenceAndKeepsNoState)
{
    FailedAudioProcessor processor (nullptr);
    juce::AudioBuffer<float> buffer (2, 64);
    // Fills the buffer with a non-zero value, so that silence afterwards can only come from
    // processBlock having cleared it.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 3);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_EQ (midi.getNumEvents(), 1) << "MIDI is left alone";

    juce::MemoryBlock state;
    // The bytes handed in must not come back: the block starts empty and has to stay so.
    processor.setStateInformation ("abc", 3);
    processor.getStateInformation (state);
    EXPECT_EQ (state.getSize(), 0u);
    EXPECT_TRUE (processor.hasEditor());
}

TEST (FailedAudioProcessor, WithoutACoreAcceptsEqualMonoOrStereoLayoutsOnly)
{
    FailedAudioProcessor processor (nullptr);
    // The row with 6 in and 6 out shows that equal counts are not enough; the layout must also be
    // mono or stereo.
    const struct
    {
        int ins, outs;
        bool supported;
    } cases[] = { { 1, 1, true }, { 2, 2, true }, { 1, 2, false }, { 2, 1, false }, { 6, 6, false } };
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.ins, c.outs)), c.supported)
            << c.ins << "->" << c.outs;
}

TEST (FailedAudioProcessor, OwnsTheCoreItWraps)
{
    // Reports its own destruction through a reference to a flag, which therefore has to outlive
    // the processor. Its layout rule, exactly one input channel, is chosen to disagree with the
    // rule used when there is no core.
    struct Watched : juce::AudioProcessor
    {
        explicit Watched (bool& d)
            : deleted (d)
        {
        }
        ~Watched() override { deleted = true; }
        const juce::String getName() const override { return {}; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
        bool isBusesLayoutSupported (const BusesLayout& l) const override { return l.getMainInputChannels() == 1; }
        bool& deleted;
    };

    bool deleted = false;
    {
        FailedAudioProcessor processor (std::make_unique<Watched> (deleted));
        // Both answers are the opposite of those without a core: 1 in and 2 out would be refused
        // there, and 2 in and 2 out accepted.
        EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (1, 2))) << "the wrapped core decides";
        EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (2, 2)));
    }
    EXPECT_TRUE (deleted);
}

TEST (FailedAudioProcessorEditor, ShowsTheStoredErrorOnOpeningAndOnEveryClick)
{
    // The error is static, so it must be set before the editor shows it and is emptied at the end
    // for the tests that follow.
    PluginResources::setInitialisationError ("The system folder is missing:\n/nowhere");
    test::ScriptedDialogPresenter presenter;
    FailedAudioProcessor processor (nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_EQ (editor->getWidth(), 300);
    EXPECT_EQ (editor->getHeight(), 200);
    EXPECT_TRUE (presenter.shown.empty()) << "the box waits for the next message-loop turn";

    ASSERT_TRUE (test::pumpUntil ([&] { return ! presenter.shown.empty(); }));
    // Refers to an entry inside the presenter's list, so it is read in full before the clicks
    // below add further entries.
    const auto& box = presenter.shown.front();
    EXPECT_EQ (box.title, "Kest Arvel Error");
    EXPECT_EQ (box.message, "The system folder is missing:\n/nowhere");
    EXPECT_EQ (box.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (box.native);
    EXPECT_EQ (box.associatedComponent, nullptr);

    editor->mouseUp (clickOn (*editor));
    editor->mouseUp (clickOn (*editor));
    test::pumpFor (20);
    // One box from opening plus one for each of the two clicks. Unlike the opening, the clicks
    // reuse an editor that is already up.
    EXPECT_EQ (presenter.shown.size(), 3u);
    PluginResources::setInitialisationError ({});
}

TEST (FailedAudioProcessorEditor, ClosedBeforeTheLoopTurnShowsNothing)
{
    test::ScriptedDialogPresenter presenter;
    FailedAudioProcessor processor (nullptr);
    // The temporary pointer destroys the editor at once, while its opening box is still queued;
    // the queued call must notice that and do nothing.
    std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor()).reset();
    test::pumpFor (30);
    EXPECT_TRUE (presenter.shown.empty());
}

TEST (FailedAudioProcessorEditor, DrawsNothingWhenTooSmallAndTheGradientOtherwise)
{
    test::ScriptedDialogPresenter presenter;
    FailedAudioProcessor processor (nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    editor->setSize (9, 200);
    // At scale 1 the snapshot's pixels match component coordinates. Unpainted pixels have alpha 0,
    // which is how "nothing drawn" is recognised.
    const auto blank = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    for (int y = 0; y < blank.getHeight(); y += 7)
        for (int x = 0; x < blank.getWidth(); ++x)
            ASSERT_EQ (blank.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    editor->setSize (300, 200);
    const auto drawn = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (drawn.getPixelAt (0, 0).getARGB(), 0xff202020u);
    const auto bottom = drawn.getPixelAt (0, 199);
    EXPECT_GT (bottom.getRed(), 0x80);
    EXPECT_LT (bottom.getGreen(), 0x30);

    // The title spans 90 % of the width: its lit pixels reach from about 5 % to about 95 %.
    int first = -1, last = -1;
    // Columns form the outer loop, so the first hit is the leftmost lit pixel and the latest hit
    // the rightmost. Only the upper half is scanned, because brightness is the largest colour
    // channel and strong red further down could pass for text. For a width of 300 the expected
    // ends are 15 and 285.
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 100; ++y)
            if (drawn.getPixelAt (x, y).getBrightness() > 0.85f)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
    EXPECT_NEAR (first, 15, 6);
    EXPECT_NEAR (last, 285, 6);
    // Nothing has pumped the loop yet, so the opening box is still pending. Closing the editor
    // first drops it, and the pump then empties the queue while the presenter still exists.
    editor.reset();
    test::pumpFor (10);
}

TEST (FailedAudioProcessor, StandsInFrontOfACoreWhoseResourcesFailed)
{
    FailedAudioProcessorEditor::installAsFailedLoadEditor();
    // The middle callback returns false, which makes the core count its resources as failed. The
    // previous callbacks are kept so they can be put back.
    auto previous = PluginCore::setResourcesAccess ({ [] {}, [] { return false; }, [] {} });
    test::ScriptedDialogPresenter presenter;
    {
        auto* core = new test::GuiTestCore();
        // Takes ownership of the core as well: the returned processor wraps it and deletes it, so
        // the raw core pointer must not be deleted separately.
        std::unique_ptr<juce::AudioProcessor> processor (core->getAudioProcessor());
        auto* failed = dynamic_cast<FailedAudioProcessor*> (processor.get());
        ASSERT_NE (failed, nullptr);
        EXPECT_EQ (failed->getWrappedProcessor(), core);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        EXPECT_NE (dynamic_cast<FailedAudioProcessorEditor*> (editor.get()), nullptr);
        processor->editorBeingDeleted (editor.get());
    }
    // Restored only after the scope above has destroyed the editor, the processor and the core, so
    // their whole life falls under the replaced callbacks.
    PluginCore::setResourcesAccess (previous);
    PluginCore::setFailedProcessorFactory ({});
}
