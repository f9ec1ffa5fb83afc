/*
 * Passes values both ways between a slider and a parameter and decides when a change becomes an
 * undo entry. Slider callbacks set the parameter and bracket drags as gestures, and refreshes
 * write back silently. Wheel steps have no release, so a flag, a time stamp and a timer together
 * find the end of a run.
 */
#include "framework/gui/carers/ParameterSliderCarer.h"

#include "framework/gui/widgets/ProSlider.h"

namespace vx
{
ParameterSliderCarer::ParameterSliderCarer (PluginCore& c, const ParameterKey& k, juce::Slider& s)
    : SingleParameterWidgetCarer (c, k)
    , slider (s)
{
    configureSlider();
    slider.addListener (this);
    slider.addMouseListener (this, false);
}

ParameterSliderCarer::~ParameterSliderCarer()
{
    stopTimer();
    slider.removeMouseListener (this);
    slider.removeListener (this);
}

void ParameterSliderCarer::parameterRefreshRequested (PluginCore&, const ParameterKey& requested)
{
    if (! matches (requested))
        return;
    refresh();
    configureSlider();
}

void ParameterSliderCarer::refreshContent()
{
    // Without dontSendNotification the refresh would come back through sliderValueChanged and set
    // the parameter again.
    if (auto* parameter = getParameter())
        slider.setValue (parameter->getNormalisedValue(), juce::dontSendNotification);
}

void ParameterSliderCarer::refreshAll()
{
    refresh();
    configureSlider();
}

void ParameterSliderCarer::configureSlider()
{
    // The range belongs to the slider's owner: it is read here and handed back unchanged, and only
    // the interval is replaced.
    const auto minimum = slider.getMinimum(), maximum = slider.getMaximum();
    auto* proSlider = dynamic_cast<ProSlider*> (&slider);
    if (! hasName())
    {
        slider.setRange (minimum, maximum, 0.0);
        if (proSlider != nullptr)
            proSlider->setHasDefaultValue (false);
        return;
    }

    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;

    switch (parameter->getType())
    {
        case Parameter::Type::plainBool:
        case Parameter::Type::engineBool:
        case Parameter::Type::plainDiscrete:
        case Parameter::Type::engineDiscrete:
        {
            // Fewer than two steps would divide by zero; such a parameter just gets no stops.
            const int steps = parameter->getNumSteps();
            // n stops have n - 1 gaps between them: a range of 0 to 1 with 5 steps gives an
            // interval of 0.25.
            slider.setRange (minimum, maximum, steps >= 2 ? (maximum - minimum) / (steps - 1) : 0.0);
            break;
        }
        case Parameter::Type::engineContinuous:
        case Parameter::Type::plainFloat:
            slider.setRange (minimum, maximum, 0.0);
            break;
    }

    if (proSlider != nullptr)
        proSlider->setDefaultValue (parameter->getDefaultNormalisedValue());
}

void ParameterSliderCarer::sliderValueChanged (juce::Slider*)
{
    // The slider's value goes out unscaled as the normalised value, so the range its owner sets
    // has to be in those units.
    if (hasName())
        core.setParameterNormalisedValue (key, (float) slider.getValue(), true, nullptr);
}

void ParameterSliderCarer::sliderDragStarted (juce::Slider*)
{
    if (hasName())
        core.beginParameterGesture (key, true);
}

void ParameterSliderCarer::sliderDragEnded (juce::Slider*)
{
    if (hasName())
        core.endParameterGesture (key, true);
}

void ParameterSliderCarer::mouseUp (const juce::MouseEvent&)
{
    // The toolkit calls the slider's own mouseUp before this listener, so a drag's gesture is
    // already closed when the entry is pushed.
    if (hasName())
        pushUndoEntry();
}

void ParameterSliderCarer::mouseDown (const juce::MouseEvent&)
{
    finishWheelGesture();
}

void ParameterSliderCarer::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // An event without movement neither starts a run nor prolongs one.
    if (wheel.deltaX == 0.0f && wheel.deltaY == 0.0f)
        return;
    wheelGestureOpen = true;
    lastWheelStepMs = juce::Time::getMillisecondCounter();
    // Each step restarts the wait, so steps in quick succession share one undo entry.
    startTimer (wheelGestureTimeoutMs);
}

void ParameterSliderCarer::mouseExit (const juce::MouseEvent&)
{
    finishWheelGesture();
}

void ParameterSliderCarer::timerCallback()
{
    // The toolkit's timer thread counts from its own last wake-up, so a restarted timer can fire early.
    const auto elapsed = (int) (juce::Time::getMillisecondCounter() - lastWheelStepMs);
    if (elapsed < wheelGestureTimeoutMs)
    {
        // Waits only for what is left: a tick 1200 ms after the last step starts a timer of 300
        // ms. The unsigned subtraction above stays right when the millisecond counter wraps.
        startTimer (wheelGestureTimeoutMs - elapsed);
        return;
    }
    finishWheelGesture();
}

void ParameterSliderCarer::finishWheelGesture()
{
    // Press, exit and timer all end up here; the flag lets only the first of them push an entry
    // for a run.
    if (! wheelGestureOpen)
        return;
    stopTimer();
    if (hasName())
        pushUndoEntry();
    wheelGestureOpen = false;
}
} // namespace vx
