#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "INFO" button beside the oversampling switch: a click tells, in a message box of its own, why oversampling is
    best left off. It changes nothing.
    Message thread only. */
class OversamplingWarningButton : public juce::TextButton
{
public:
    /** The advice the message box shows under the title "Oversampling". */
    static const char* const adviceText;

    OversamplingWarningButton (const juce::String& name, const juce::String& buttonText);

protected:
    using juce::TextButton::clicked;
    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingWarningButton)
};
