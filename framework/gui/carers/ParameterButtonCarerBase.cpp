/*
 * Turns mouse presses on a button into parameter gestures and keeps the sender that subclasses
 * pass along with their values. The pressed flag pairs each accepted press with one release.
 */
#include "framework/gui/carers/ParameterButtonCarerBase.h"

namespace vx
{
ParameterButtonCarerBase::ParameterButtonCarerBase (PluginCore& c, const ParameterKey& k, juce::Button& b)
    : SingleParameterWidgetCarer (c, k)
    , button (b)
{
    button.addListener (this);
    button.addMouseListener (this, false);
}

ParameterButtonCarerBase::~ParameterButtonCarerBase()
{
    button.removeMouseListener (this);
    button.removeListener (this);
}

void ParameterButtonCarerBase::mouseDown (const juce::MouseEvent&)
{
    // isEnabled also asks the parents: a button inside a disabled panel takes no gesture either.
    if (! button.isEnabled() || ! hasName())
        return;
    core.beginParameterGesture (key, true);
    pressed = true;
}

void ParameterButtonCarerBase::mouseUp (const juce::MouseEvent&)
{
    // A release counts only after an accepted press. The enabled state is not asked again, so a
    // button disabled while held still closes its gesture.
    if (! pressed)
        return;
    pressed = false;
    if (! hasName())
        return;
    core.endParameterGesture (key, true);
    pushUndoEntry();
}

void ParameterButtonCarerBase::setSender (void* pointer) noexcept
{
    senderPointer = pointer;
    holdsSenderValue = false;
}

void ParameterButtonCarerBase::setSender (const juce::var& value)
{
    senderValue = value;
    holdsSenderValue = true;
}

void* ParameterButtonCarerBase::getSender() noexcept
{
    // The address stays the same for the carer's life, but what it points to changes with the next
    // value set.
    return holdsSenderValue ? static_cast<void*> (&senderValue) : senderPointer;
}
} // namespace vx
