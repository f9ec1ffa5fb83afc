#pragma once

#include "product/editor/looks/KestButtonLookAndFeel.h"

/** The product's questions and messages: a black alert without icon, its buttons and text editors drawn as the
    product's flat buttons and fields.

    Message thread only.
*/
class KestAlertWindowLookAndFeel : public KestButtonLookAndFeel
{
public:
    /** Takes "Myriad Pro Semibold" and "Myriad Pro Regular" from the repository (the product's by default). */
    explicit KestAlertWindowLookAndFeel (const vx::StuffRepository* repository = getProductRepository());

    /** The process-wide instance, made on first use, after the product's resources. */
    static KestAlertWindowLookAndFeel& getInstance();

    /** The toolkit's alert window, drawn by this look-and-feel. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override { return titleFont; }
    juce::Font getAlertWindowMessageFont() override { return messageFont; }

private:
    juce::Font titleFont, messageFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestAlertWindowLookAndFeel)
};
