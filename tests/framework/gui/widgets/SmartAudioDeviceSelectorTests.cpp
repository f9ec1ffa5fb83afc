/*
 * Checks that a SmartAudioDeviceSelector sets its own height from where its children lie, again
 * after a change message, and that it stops listening once destroyed. The idle device, its type
 * and its manager let a real selector be built without sound hardware, and CountingSelector
 * records each change callback before passing it on. Expected heights come from fittedHeight
 * applied to the live child bounds, so the tests depend on the rule and not on the toolkit's pixel
 * positions. Change messages arrive asynchronously, so the message loop has to be pumped before
 * callbacks are counted.
 */
#include "MessageLoop.h"

#include "framework/gui/widgets/SmartAudioDeviceSelector.h"

#include <gtest/gtest.h>

#include <new>

using namespace vx;
using namespace vx::test;

namespace
{
// Bounds are relative to the parent, the coordinates in which fittedHeight takes its children.
std::vector<juce::Rectangle<int>> childBounds (const juce::Component& component)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (auto* child : component.getChildren())
        bounds.push_back (child->getBounds());
    return bounds;
}

/** A stereo device that opens but never runs: the selector has a device to show, and no sound card is touched. */
struct IdleDevice : juce::AudioIODevice
{
    IdleDevice()
        : juce::AudioIODevice ("Idle device", "Idle")
    {
    }
    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }
    // The empty string returned means success to JUCE. A rate or size of zero or less selects the
    // defaults: open (ins, outs, 0, 0) leaves 44100 Hz and 512 samples.
    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int size) override
    {
        inputs = ins;
        outputs = outs;
        sampleRate = rate > 0.0 ? rate : 44100.0;
        bufferSize = size > 0 ? size : 512;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return false; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override { return inputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    juce::BigInteger inputs, outputs;
    double sampleRate = 44100.0;
    int bufferSize = 512;
    bool opened = false;
};

struct IdleDeviceType : juce::AudioIODeviceType
{
    IdleDeviceType()
        : juce::AudioIODeviceType ("Idle")
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Idle device" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    // -1 is JUCE's answer for no device; every other device maps to the single entry of
    // getDeviceNames.
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    // The caller takes ownership of the device. Both names are ignored, since one device serves
    // input and output.
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return new IdleDevice(); }
};

/** A device manager that offers the idle device alone: the machine's sound cards and JACK servers stay out of
    reach. */
struct IdleDevices : juce::AudioDeviceManager
{
    // Initialising asks for the device types through a virtual call. It reaches the override below
    // because this constructor's body runs after the base class is complete.
    IdleDevices() { initialiseWithDefaultDevices (2, 2); }
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        // The OwnedArray deletes the type.
        types.add (new IdleDeviceType());
    }
};

/** Counts the change callbacks that reach the one override, and the broadcasters they came from. */
struct CountingSelector : SmartAudioDeviceSelector
{
    explicit CountingSelector (juce::AudioDeviceManager& manager)
        : SmartAudioDeviceSelector (manager, 1, 2, 1, 2, true, true, false, false)
    {
    }
    // Records first and then forwards, so that the fitting under test still runs.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        ++callbacks;
        sources.push_back (source);
        SmartAudioDeviceSelector::changeListenerCallback (source);
    }
    int callbacks = 0;
    std::vector<juce::ChangeBroadcaster*> sources;
};
} // namespace

// The height is the lowest bottom edge plus the smallest top edge, with both starting from 100. In
// the first case that is 300 + 8 = 308, and with no children 100 + 100 = 200. The last case has
// its topmost child second in the list, 420 + 10 = 430, so order must not matter.
TEST (SmartAudioDeviceSelector, TheFitRepeatsTheSpaceAboveTheFirstChildBelowTheLast)
{
    using R = juce::Rectangle<int>;
    const struct
    {
        std::vector<R> children;
        int height;
    } cases[] = {
        { { R (0, 8, 50, 20), R (0, 250, 50, 50) }, 308 },
        { {}, 200 },
        { { R (0, 150, 50, 20) }, 270 } /* a top below 100 counts as 100 */,
        { { R (0, 10, 50, 20) }, 110 } /* a bottom above 100 as 100 */,
        { { R (0, 40, 50, 20) }, 140 },
        { { R (0, 20, 50, 400), R (0, 10, 10, 10) }, 430 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SmartAudioDeviceSelector::fittedHeight (c.children), c.height) << c.children.size();
}

TEST (SmartAudioDeviceSelector, FitsOnceBuiltAndOnEveryChangeMessageWhichArrivesTwice)
{
    IdleDevices manager;
    {
        CountingSelector selector (manager);
        // Without children the height checks would only compare the empty-list result, so the test
        // stops here.
        ASSERT_FALSE (selector.getChildren().isEmpty());
        EXPECT_EQ (selector.getHeight(), SmartAudioDeviceSelector::fittedHeight (childBounds (selector)));

        // The 450 asked for is not expected to last: the width stays at 400 while the height is
        // fitted again.
        selector.setSize (400, 450);
        EXPECT_EQ (selector.getWidth(), 400);
        EXPECT_EQ (selector.getHeight(), SmartAudioDeviceSelector::fittedHeight (childBounds (selector)))
            << "fitted after the toolkit's layout";
        // Built with the same arguments as the selector, so a difference in height can only come
        // from the fitting.
        juce::AudioDeviceSelectorComponent toolkits (manager, 1, 2, 1, 2, true, true, false, false);
        toolkits.setSize (400, 450);
        EXPECT_NE (toolkits.getHeight(), selector.getHeight()) << "the toolkit's layout sets a height of its own";

        // Moving the last child 60 pixels down puts the layout out of step with the current
        // height, so the check after the message needs a new fit.
        auto* last = selector.getChildren().getLast();
        last->setTopLeftPosition (last->getX(), last->getY() + 60);
        manager.sendChangeMessage();
        EXPECT_TRUE (pumpUntil ([&] { return selector.callbacks >= 2; }));
        // Gives a third callback time to arrive; the wait above ends as soon as two are in.
        pumpFor (20);
        EXPECT_EQ (selector.callbacks, 2) << "once through each listener";
        EXPECT_EQ (selector.getHeight(), SmartAudioDeviceSelector::fittedHeight (childBounds (selector)));
    }
}

TEST (SmartAudioDeviceSelector, OnceGoneItHearsNoMoreOfTheDeviceManager)
{
    // A second selector is built where the first one was, on another manager: a listener the first one left behind
    // would now reach the second, which records where each callback came from.
    IdleDevices manager, other;
    // Raw storage, aligned for the type, puts both selectors at one address. Their destructors
    // must therefore be called by hand, before the managers go out of scope.
    alignas (CountingSelector) unsigned char place[sizeof (CountingSelector)];
    auto* first = new (place) CountingSelector (manager);
    first->~CountingSelector();
    auto* second = new (place) CountingSelector (other);

    manager.sendChangeMessage();
    other.sendChangeMessage();
    // EXPECT and not ASSERT: a failed ASSERT would return at once and skip the explicit destructor
    // call at the end.
    EXPECT_TRUE (pumpUntil ([&] { return second->callbacks >= 2; }));
    pumpFor (20);
    EXPECT_EQ (second->sources, std::vector<juce::ChangeBroadcaster*> ({ &other, &other }));
    second->~CountingSelector();
}
