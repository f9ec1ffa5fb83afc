#pragma once

#include "product/editor/looks/ProductRepository.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's check boxes (the preference toggles): a flat square with a tick, the text beside it.

    Message thread only.
*/
class KestCheckBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** Takes "Myriad Pro Regular" from the repository (the product's by default). */
    explicit KestCheckBoxLookAndFeel (const vx::StuffRepository* repository = getProductRepository());

    /** The process-wide instance, made on first use, after the product's resources. */
    static KestCheckBoxLookAndFeel& getInstance();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

private:
    juce::Font checkFont;
    juce::Path tickShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestCheckBoxLookAndFeel)
};
