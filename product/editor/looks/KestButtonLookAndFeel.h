#pragma once

#include "product/editor/looks/ProductRepository.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's flat text button: one fill per state, an optional stroked icon mapped into the button, and text
    whose ascent is a fixed share of the button's height. Shared, or one instance per button holding its own icon.

    Message thread only.
*/
class KestButtonLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** Takes "Myriad Pro Regular" from the repository (the product's by default). */
    explicit KestButtonLookAndFeel (const vx::StuffRepository* repository = getProductRepository());

    /** The process-wide instance, made on first use, after the product's resources. */
    static KestButtonLookAndFeel& getInstance();

    /** The icon, a path in pathArea stroked with stroke, mapped into the button by placement; an empty path or
        area draws none. */
    void setIcon (const juce::Path& path, const juce::PathStrokeType& stroke, juce::Rectangle<float> pathArea,
                  juce::RectanglePlacement placement);

    /** The text's ascent as a share of the button's height (0.5 by default). */
    void setTextHeightRatio (float ratio);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    /** The font drawButtonText draws in, so that a button fitted to its text (as an alert's are) shows it whole. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

private:
    // The toggle state when a click toggles the button, else whether the mouse holds it down.
    static bool isDrawnOn (const juce::Button& button, bool isButtonDown);

    juce::Path icon;
    juce::PathStrokeType iconStroke { 1.0f };
    juce::Rectangle<float> iconArea;
    juce::RectanglePlacement iconPlacement { juce::RectanglePlacement::centred };
    float textHeightRatio = 0.5f;
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestButtonLookAndFeel)
};
