/*
 * A text button whose click fills in a fixed advice message and hands it to the shared dialog
 * presenter, touching no preference.
 */
#include "product/editor/preferences/OversamplingWarningButton.h"

#include "framework/core/ui/DialogPresenter.h"

const char* const OversamplingWarningButton::adviceText =
    "In typical usage conditions, aliasing introduced by this processor is below the audible level. Therefore, it is "
    "better NOT to enable oversampling, in order to preserve maximum transparency.\nOversampling should only be "
    "considered for unconventional uses of the processor, e.g. when pushing the effect into distortion.";

OversamplingWarningButton::OversamplingWarningButton (const juce::String& name, const juce::String& buttonText)
    : juce::TextButton (name)
{
    // The base constructor uses the component name as the label too, so the visible text has to be
    // set separately, such as "INFO" for "oversamplingWarningButton".
    setButtonText (buttonText);
}

void OversamplingWarningButton::clicked()
{
    vx::DialogPresenter::Message message;
    message.icon = juce::MessageBoxIconType::NoIcon;
    message.title = "Oversampling";
    message.message = adviceText;
    message.native = true;
    vx::DialogPresenter::get().showMessageAsync (message);
}
