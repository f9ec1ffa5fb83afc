/*
 * Paints a combo box as a flat fill with a stroked chevron in the arrow area. Menu drawing and the
 * font come from the base class, so the closed box and its list match. The box's text is not
 * painted here; the toolkit shows it in a label.
 */
#include "product/editor/looks/KestComboBoxLookAndFeel.h"

#include "framework/gui/looks/SharedLookAndFeel.h"
#include "product/editor/looks/KestColours.h"

namespace
{
// The down chevron in its 60 x 60 design square.
juce::Path makeChevron()
{
    juce::Path chevron;
    chevron.startNewSubPath (19.0f, 20.0f);
    chevron.lineTo (30.0f, 40.0f);
    chevron.lineTo (41.0f, 20.0f);
    return chevron;
}
} // namespace

KestComboBoxLookAndFeel::KestComboBoxLookAndFeel (const vx::StuffRepository* repository)
    : KestPopupMenuLookAndFeel (repository)
{
    // The one colour here that a single box can override; drawComboBox takes its own straight from
    // the palette.
    setColour (juce::ComboBox::textColourId, KestColours::text);
}

KestComboBoxLookAndFeel& KestComboBoxLookAndFeel::getInstance()
{
    return vx::SharedLookAndFeel<KestComboBoxLookAndFeel>::get();
}

void KestComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                            int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    // Disabled is tested first, so it wins over a pressed state.
    g.setColour (enabled ? (isButtonDown ? KestColours::accent : KestColours::buttonFill) : KestColours::disabledFill);
    g.fillRect (0, 0, width, height);

    const juce::Rectangle<float> arrowButton ((float) buttonX, (float) buttonY, (float) buttonW, (float) buttonH);
    if (arrowButton.isEmpty())
        return;

    // Through the context's transform, so that the stroke scales like the toolbar's icons.
    juce::Graphics::ScopedSaveState saved (g);
    // A 30 x 30 arrow area halves the design: the chevron's tip moves from (30, 40) to (15, 20)
    // and the 3.5 stroke becomes 1.75.
    g.addTransform (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                        .getTransformToFit ({ 0.0f, 0.0f, 60.0f, 60.0f }, arrowButton));
    g.setColour (enabled ? (isButtonDown ? KestColours::textOn : KestColours::text) : KestColours::disabledText);
    g.strokePath (makeChevron(), juce::PathStrokeType (3.5f));
}
