#pragma once

#include "product/core/processor/KestCore.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the toolbar's four A/B buttons in step with the product core's comparison and turns their clicks into
    core calls: "A" and "B" pick the active side, the copy button shown for the active side copies it over the
    other. The truth is always the core's.

    Message thread only. Lives exactly as long as the buttons: made after them, destroyed before them.
*/
class KestABWidgetsCarer : private juce::Button::Listener, private KestCoreListener
{
public:
    /** What the carer binds; nothing is owned, and all five are required. */
    struct Widgets
    {
        KestCore* core = nullptr;
        juce::Button* aButton = nullptr;
        juce::Button* bButton = nullptr;
        juce::Button* abCopyButton = nullptr;
        juce::Button* baCopyButton = nullptr;
    };

    explicit KestABWidgetsCarer (const Widgets& widgets);
    ~KestABWidgetsCarer() override;

    /** Shows the core's side: the toggles without a click notification, and only the copy button of that side. */
    void updateWidgets();

private:
    void buttonClicked (juce::Button* button) override;
    void abStateChanged (KestCore&) override;

    const Widgets widgets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestABWidgetsCarer)
};
