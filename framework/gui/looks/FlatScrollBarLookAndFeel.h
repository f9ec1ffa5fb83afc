#pragma once

#include "framework/gui/utilities/CornerRadii.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace strata
{
/** Scroll bars drawn flat: a filled track and a filled thumb, both with per-corner rounded ends, without arrow
    buttons unless asked for. The owner sets the members before the bars are shown. Message thread only. */
class FlatScrollBarLookAndFeel : public juce::LookAndFeel_V2
{
public:
    enum ColourIds
    {
        /** Laid over the thumb colour while the mouse is over the bar; transparent at construction. */
        thumbMouseOverColourId = 0xfed0010,
        /** Laid over the thumb colour while the mouse is pressed on the bar; transparent at construction. */
        thumbMouseDownColourId = 0xfed0011,
    };

    FlatScrollBarLookAndFeel();

    /** The default thickness of a scroll bar. */
    int scrollbarWidth = 12;
    /** How far the thumb stays inside the bar on each side. */
    juce::BorderSize<int> thumbInsets;
    bool buttonsVisible = false;
    /** Corner radii of the track and of the thumb. */
    CornerRadii thumbCornerRadii;

    bool areScrollbarButtonsVisible() override;
    void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    juce::ImageEffectFilter* getScrollbarEffect() override;
    /** Never shorter than the thumb is thick, nor than 10 pixels, plus the insets along the bar. */
    int getMinimumScrollbarThumbSize (juce::ScrollBar& bar) override;
    int getDefaultScrollbarWidth() override;
    /** The bar's thickness. */
    int getScrollbarButtonSize (juce::ScrollBar& bar) override;
};
} // namespace strata
