#pragma once

#include "framework/gui/carers/SingleParameterWidgetCarer.h"

namespace vx
{
/** Binds a button to a parameter: a press on the enabled button opens a gesture on the parameter, its release closes
    it and pushes an undo entry. The toolkit hands the release to the button (which clicks) before this listener, so
    the entry already holds the value the click set. Message thread only. */
class ParameterButtonCarerBase : public SingleParameterWidgetCarer,
                                 public juce::MouseListener,
                                 public juce::Button::Listener
{
public:
    ParameterButtonCarerBase (PluginCore& core, const ParameterKey& key, juce::Button& button);
    ~ParameterButtonCarerBase() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** The sender passed with the values the carer sets: a pointer of the owner's, or the address of a value the
        carer keeps. Null at first. */
    void setSender (void* pointer) noexcept;
    void setSender (const juce::var& value);
    void* getSender() noexcept;

protected:
    juce::Button& button;

private:
    bool pressed = false;
    void* senderPointer = nullptr;
    juce::var senderValue;
    bool holdsSenderValue = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterButtonCarerBase)
};
} // namespace vx
