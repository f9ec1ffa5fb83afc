#pragma once

#include "framework/gui/widgets/DummyChangeListener.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <vector>

namespace vx
{
/** The toolkit's audio device selector, keeping its height fitted to its contents: the space above the first child is
    repeated below the last. It fits once built and again on every change message of the device manager, which it
    receives twice (through the selector's own listener and through the dummy one).
    Message thread only. */
class SmartAudioDeviceSelector : public juce::AudioDeviceSelectorComponent, public DummyChangeListener
{
public:
    /** The same arguments as juce::AudioDeviceSelectorComponent. */
    SmartAudioDeviceSelector (juce::AudioDeviceManager& manager, int minInputs, int maxInputs, int minOutputs,
                              int maxOutputs, bool showMidiInputs, bool showMidiOutputs, bool showStereoPairs,
                              bool hideAdvancedOptions);
    ~SmartAudioDeviceSelector() override;

    /** Keeps the width and sets the height to fittedHeight of the children's bounds. */
    void fitHeightToChildren();

    /** max (100, lowest bottom) + min (100, highest top) of the given bounds: 200 for none. */
    static int fittedHeight (const std::vector<juce::Rectangle<int>>& childBounds);

    /** Serves both change-listener bases: fits the height. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The toolkit's layout, which sets a height of its own, then the fit. */
    void resized() override;

private:
    bool fitting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmartAudioDeviceSelector)
};
} // namespace vx
