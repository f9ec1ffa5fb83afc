#pragma once

#include "framework/gui/carers/SingleParameterWidgetCarer.h"

namespace vx
{
/** Binds a slider to a parameter's normalised value. Each drag and each wheel step is a gesture on the parameter;
    a release pushes an undo entry, and a run of wheel steps pushes one when it ends: 1500 ms after its last step, or
    earlier when the pointer leaves or presses the slider. Destroying the carer drops an unfinished wheel run.
    Message thread only. */
class ParameterSliderCarer : public SingleParameterWidgetCarer,
                             public juce::Slider::Listener,
                             public juce::MouseListener,
                             public juce::Timer
{
public:
    /** How long after its last step a run of wheel steps ends. */
    static constexpr int wheelGestureTimeoutMs = 1500;

    ParameterSliderCarer (PluginCore& core, const ParameterKey& key, juce::Slider& slider);
    ~ParameterSliderCarer() override;

    using SingleParameterWidgetCarer::parameterRefreshRequested;
    void parameterRefreshRequested (PluginCore& core, const ParameterKey& requested) override;
    void refreshContent() override;
    void refreshAll() override;

    /** Gives the slider, within the range its owner set, as many stops as the parameter has steps (none for a
        continuous one) and, on a ProSlider, the parameter's default as its reset value. */
    void configureSlider();

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void timerCallback() override;

    /** Whether a run of wheel steps waits for its undo entry. */
    bool isWheelGestureOpen() const noexcept { return wheelGestureOpen; }

private:
    void finishWheelGesture();

    juce::Slider& slider;
    bool wheelGestureOpen = false;
    juce::uint32 lastWheelStepMs = 0;

    JUCE_DECLARE_NON_COPYABLE (ParameterSliderCarer)
};
} // namespace vx
