/*
 * Shows a two-state parameter on a toggle button and writes clicks back to it. Both directions
 * sort the parameter by the same two tests and apply the same inversion, so they must be changed
 * together or the button and the parameter will disagree.
 */
#include "framework/gui/carers/ParameterSwitchCarer.h"

namespace vx
{
namespace
{
bool isBoolKind (const Parameter& p)
{
    return p.getType() == Parameter::Type::plainBool || p.getType() == Parameter::Type::engineBool;
}

bool isTwoStepChoice (const Parameter& p)
{
    return (p.getType() == Parameter::Type::plainDiscrete || p.getType() == Parameter::Type::engineDiscrete) &&
           p.getNumSteps() == 2;
}
} // namespace

ParameterSwitchCarer::ParameterSwitchCarer (PluginCore& c, const ParameterKey& k, juce::Button& b)
    : ParameterButtonCarerBase (c, k, b)
{
}

void ParameterSwitchCarer::refreshContent()
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;

    bool on = false;
    if (isBoolKind (*parameter))
        on = parameter->getBoolValue();
    else if (isTwoStepChoice (*parameter))
        on = parameter->getIndex() != 0;
    else
        return;

    // Comparing with != flips the state only when invert is set: on with invert gives false.
    button.setToggleState (on != invert, juce::dontSendNotification);
}

void ParameterSwitchCarer::buttonClicked (juce::Button*)
{
    auto* parameter = getParameter();
    if (parameter == nullptr)
        return;

    // The same comparison undoes the inversion. The toggle state is read as it stands, so the
    // button has to have toggled itself before the click is reported.
    const bool on = button.getToggleState() != invert;
    if (isBoolKind (*parameter))
        core.setParameterBoolValue (key, on, true, getSender());
    else if (isTwoStepChoice (*parameter))
        core.setParameterIndex (key, on ? 1 : 0, true, getSender());
}
} // namespace vx
