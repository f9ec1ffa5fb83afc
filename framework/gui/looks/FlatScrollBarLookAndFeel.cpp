/*
 * Paints scroll bars as two rounded rectangles, the track first and the thumb over it, and gives
 * JUCE the sizes it needs to lay them out. Colours are looked up through the bar on each paint, so
 * a bar's own colours win over those of its look-and-feel. Insets, radii and thickness come from
 * the public members, which the drawing and the size methods read directly.
 */
#include "framework/gui/looks/FlatScrollBarLookAndFeel.h"

namespace strata
{
FlatScrollBarLookAndFeel::FlatScrollBarLookAndFeel()
{
    // Overlaying a transparent colour leaves the thumb as it is, so hovering and pressing show no
    // change until these are set.
    setColour (thumbMouseOverColourId, juce::Colours::transparentBlack);
    setColour (thumbMouseDownColourId, juce::Colours::transparentBlack);
}

bool FlatScrollBarLookAndFeel::areScrollbarButtonsVisible()
{
    return buttonsVisible;
}

void FlatScrollBarLookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool)
{
}

void FlatScrollBarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                              int height, bool isScrollbarVertical, int thumbStartPosition,
                                              int thumbSize, bool isMouseOver, bool isMouseDown)
{
    // The track colour counts only if the bar or its look-and-feel sets it; otherwise the bar's
    // background colour fills the track.
    const bool trackSet = bar.isColourSpecified (juce::ScrollBar::trackColourId) ||
                          bar.getLookAndFeel().isColourSpecified (juce::ScrollBar::trackColourId);
    const auto track = bar.findColour (trackSet ? juce::ScrollBar::trackColourId : juce::ScrollBar::backgroundColourId);
    fillRoundedRectangle (g, track, juce::Rectangle<int> (x, y, width, height).toFloat(), thumbCornerRadii);

    // A disabled bar shows its track without a thumb.
    if (! bar.isEnabled())
        return;

    auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseDown)
        thumb = thumb.overlaidWith (bar.findColour (thumbMouseDownColourId));
    else if (isMouseOver)
        thumb = thumb.overlaidWith (bar.findColour (thumbMouseOverColourId));

    const auto along = isScrollbarVertical ? juce::Rectangle<int> (x, y + thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (x + thumbStartPosition, y, thumbSize, height);
    fillRoundedRectangle (g, thumb, thumbInsets.subtractedFrom (along).toFloat(), thumbCornerRadii);
}

juce::ImageEffectFilter* FlatScrollBarLookAndFeel::getScrollbarEffect()
{
    return nullptr;
}

int FlatScrollBarLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    // With the default width of 12 and no insets the result is 12; with insets of 2 on every side
    // it is 4 + max (10, 8) = 14.
    if (bar.isVertical())
        return thumbInsets.getTopAndBottom() + juce::jmax (10, bar.getWidth() - thumbInsets.getLeftAndRight());
    return thumbInsets.getLeftAndRight() + juce::jmax (10, bar.getHeight() - thumbInsets.getTopAndBottom());
}

int FlatScrollBarLookAndFeel::getDefaultScrollbarWidth()
{
    return scrollbarWidth;
}

int FlatScrollBarLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    return bar.isVertical() ? bar.getWidth() : bar.getHeight();
}
} // namespace strata
