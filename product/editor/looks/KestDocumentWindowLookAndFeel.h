#pragma once

#include "product/editor/looks/KestButtonLookAndFeel.h"

/** The product's document windows (the preferences window): a flat border and title bar, and a close button only,
    drawn as a product button with a cross.

    Message thread only. Windows that use it must be gone before it is destroyed: their close button is drawn by a
    look-and-feel it owns.
*/
class KestDocumentWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** Takes "Myriad Pro Regular" from the repository (the product's by default). */
    explicit KestDocumentWindowLookAndFeel (const vx::StuffRepository* repository = getProductRepository());

    /** The process-wide instance, made on first use, after the product's resources. */
    static KestDocumentWindowLookAndFeel& getInstance();

    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>& border,
                                    juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    /** The close button only: a text button named "closeButton" with a cross. */
    juce::Button* createDocumentWindowButton (int buttonType) override;
    /** The close button is a square of the title bar's height less two margins, one margin from its top and end. */
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

private:
    int titleBarMargin = 2;
    juce::Font titleFont;
    KestButtonLookAndFeel closeButtonLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestDocumentWindowLookAndFeel)
};
