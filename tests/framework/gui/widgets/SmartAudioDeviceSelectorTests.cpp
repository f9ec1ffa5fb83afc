/*
 * Checks the height rule of the selector twice: first on plain rectangles passed to the static
 * fittedHeight, then on a live component whose height must match that rule for the bounds its
 * children have at that moment. CountingSelector shares a device manager with the test, so a
 * change message sent there reaches the selector through the message loop.
 */
#include "MessageLoop.h"

#include "framework/gui/widgets/SmartAudioDeviceSelector.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vx;
using namespace vx::test;

namespace
{
std::vector<juce::Rectangle<int>> childBounds (const juce::Component& component)
{
    std::vector<juce::Rectangle<int>> bounds;
    for (auto* child : component.getChildren())
        bounds.push_back (child->getBounds());
    return bounds;
}

/** Counts the change callbacks that reach the one override. */
struct CountingSelector : SmartAudioDeviceSelector
{
    explicit CountingSelector (juce::AudioDeviceManager& manager)
        : SmartAudioDeviceSelector (manager, 1, 2, 1, 2, true, true, false, false)
    {
    }
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        ++callbacks;
        SmartAudioDeviceSelector::changeListenerCallback (source);
    }
    int callbacks = 0;
};
} // namespace

TEST (SmartAudioDeviceSelector, TheFitRepeatsTheSpaceAboveTheFirstChildBelowTheLast)
{
    using R = juce::Rectangle<int>;
    // The expected height is min (100, smallest top) plus max (100, largest bottom). The first
    // case gives 8 + 300 = 308, no children give 100 + 100 = 200, and the last gives 10 + 420 =
    // 430, its two values coming from different children.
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
    // Must be set before JUCE looks for devices, or the JACK library may try to launch a server.
    setenv ("JACK_NO_START_SERVER", "1", 1);
    juce::AudioDeviceManager manager;
    {
        CountingSelector selector (manager);
        ASSERT_FALSE (selector.getChildren().isEmpty());
        EXPECT_EQ (selector.getHeight(), SmartAudioDeviceSelector::fittedHeight (childBounds (selector)));

        selector.setSize (400, 450);
        EXPECT_EQ (selector.getWidth(), 400);
        EXPECT_EQ (selector.getHeight(), SmartAudioDeviceSelector::fittedHeight (childBounds (selector)))
            << "fitted after the toolkit's layout";
        // Same arguments and size as the selector, so only the fit can account for a different
        // height.
        juce::AudioDeviceSelectorComponent toolkits (manager, 1, 2, 1, 2, true, true, false, false);
        toolkits.setSize (400, 450);
        EXPECT_NE (toolkits.getHeight(), selector.getHeight()) << "the toolkit's layout sets a height of its own";

        auto* last = selector.getChildren().getLast();
        last->setTopLeftPosition (last->getX(), last->getY() + 60);
        manager.sendChangeMessage();
        EXPECT_TRUE (pumpUntil ([&] { return selector.callbacks >= 2; }));
        // Leaves time for an unwanted third callback, which the wait for two would miss.
        pumpFor (20);
        EXPECT_EQ (selector.callbacks, 2) << "once through each listener";
        EXPECT_EQ (selector.getHeight(), SmartAudioDeviceSelector::fittedHeight (childBounds (selector)));
    }
    // The selector is gone by now; a registration it left behind would be called here.
    manager.sendChangeMessage();
    pumpFor (20);
}
