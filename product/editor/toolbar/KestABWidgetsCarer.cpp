/*
 * Binds the core's A/B comparison to four buttons in both directions. A click goes to the core,
 * and the click handler itself changes no button; when the core reports back through
 * abStateChanged, updateWidgets reads the active side and sets all four. The constructor registers
 * the listeners but shows nothing yet, so the owner calls updateWidgets once afterwards.
 */
#include "product/editor/toolbar/KestABWidgetsCarer.h"

KestABWidgetsCarer::KestABWidgetsCarer (const Widgets& w)
    : widgets (w)
{
    jassert (widgets.core != nullptr && widgets.aButton != nullptr && widgets.bButton != nullptr &&
             widgets.abCopyButton != nullptr && widgets.baCopyButton != nullptr);

    widgets.core->addListener (this);
    for (auto* button : { widgets.aButton, widgets.bButton, widgets.abCopyButton, widgets.baCopyButton })
        button->addListener (this);
}

KestABWidgetsCarer::~KestABWidgetsCarer()
{
    for (auto* button : { widgets.baCopyButton, widgets.abCopyButton, widgets.bButton, widgets.aButton })
        button->removeListener (this);
    widgets.core->removeListener (this);
}

void KestABWidgetsCarer::updateWidgets()
{
    const bool a = widgets.core->isAActive();
    widgets.aButton->setToggleState (a, juce::dontSendNotification);
    widgets.bButton->setToggleState (! a, juce::dontSendNotification);
    widgets.abCopyButton->setVisible (a);
    widgets.baCopyButton->setVisible (! a);
}

void KestABWidgetsCarer::buttonClicked (juce::Button* button)
{
    if (button == widgets.aButton || button == widgets.bButton)
    {
        // Turning the other side off sends a click too; only the side that is now on counts.
        if (button->getToggleState())
            widgets.core->setABState (button == widgets.aButton, true);
    }
    else if (button == widgets.abCopyButton || button == widgets.baCopyButton)
    {
        // One call serves both copy buttons: the direction follows from the side active in the
        // core, not from the button clicked.
        widgets.core->copyCurrentStateToOtherAB();
    }
}

void KestABWidgetsCarer::abStateChanged (KestCore&)
{
    updateWidgets();
}
