#pragma once

#include "framework/gui/carers/ParameterButtonCarerBase.h"

namespace vx
{
/** Binds a toggle button to an on/off parameter: a bool, or a choice of exactly two steps. The button shows the
    parameter, inverted when asked, and a click sets it; any other kind is neither shown nor set.
    Message thread only. */
class ParameterSwitchCarer : public ParameterButtonCarerBase
{
public:
    ParameterSwitchCarer (PluginCore& core, const ParameterKey& key, juce::Button& button);

    void refreshContent() override;
    void buttonClicked (juce::Button*) override;

    /** An inverted switch shows the parameter on as the button off, and the other way round. */
    void setInvert (bool shouldInvert) noexcept { invert = shouldInvert; }
    bool isInverted() const noexcept { return invert; }

private:
    bool invert = false;
};
} // namespace vx
