#include "framework/gui/widgets/SmartAudioDeviceSelector.h"

namespace vx
{
SmartAudioDeviceSelector::SmartAudioDeviceSelector (juce::AudioDeviceManager& manager, int minInputs, int maxInputs,
                                                    int minOutputs, int maxOutputs, bool showMidiInputs,
                                                    bool showMidiOutputs, bool showStereoPairs,
                                                    bool hideAdvancedOptions)
    : juce::AudioDeviceSelectorComponent (manager, minInputs, maxInputs, minOutputs, maxOutputs, showMidiInputs,
                                          showMidiOutputs, showStereoPairs, hideAdvancedOptions)
{
    deviceManager.addChangeListener (static_cast<DummyChangeListener*> (this));
    fitHeightToChildren();
}

SmartAudioDeviceSelector::~SmartAudioDeviceSelector()
{
    deviceManager.removeChangeListener (static_cast<DummyChangeListener*> (this));
}

int SmartAudioDeviceSelector::fittedHeight (const std::vector<juce::Rectangle<int>>& childBounds)
{
    int bottom = 100, top = 100;
    for (const auto& bounds : childBounds)
    {
        bottom = juce::jmax (bottom, bounds.getBottom());
        top = juce::jmin (top, bounds.getY());
    }
    return bottom + top;
}

void SmartAudioDeviceSelector::fitHeightToChildren()
{
    std::vector<juce::Rectangle<int>> childBounds;
    for (auto* child : getChildren())
        childBounds.push_back (child->getBounds());
    // Only the height changes: the children stay where the last layout put them.
    const juce::ScopedValueSetter<bool> guard (fitting, true);
    setSize (getWidth(), fittedHeight (childBounds));
}

void SmartAudioDeviceSelector::resized()
{
    if (fitting)
        return;
    juce::AudioDeviceSelectorComponent::resized();
    fitHeightToChildren();
}

void SmartAudioDeviceSelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // This replaces the toolkit selector's own refresh, which is private to it. The device panel refreshes itself
    // through its own listener; the MIDI input list does not, so its ticks are redrawn here.
    if (auto* midiInputs = getMidiInputSelectorListBox())
    {
        midiInputs->updateContent();
        midiInputs->repaint();
    }
    fitHeightToChildren();
}
} // namespace vx
