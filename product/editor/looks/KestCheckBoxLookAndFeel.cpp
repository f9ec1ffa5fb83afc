/*
 * Paints a toggle button as a filled square with a tick and a label to its right. The tick is
 * built once as a shape and fitted to the box at each paint, while the font height limits the box
 * size. Hover and pressed states change nothing.
 */
#include "product/editor/looks/KestCheckBoxLookAndFeel.h"

#include "framework/core/ui/GuiUtilities.h"
#include "framework/gui/looks/SharedLookAndFeel.h"
#include "product/editor/looks/KestColours.h"

KestCheckBoxLookAndFeel::KestCheckBoxLookAndFeel (const vx::StuffRepository* repository)
    : checkFont (vx::fontFromTypeface (getTypefaceFrom (repository, "Myriad Pro Regular"), 18.0f))
{
    setColour (juce::TextButton::buttonColourId, KestColours::buttonFill);
    setColour (juce::TextButton::textColourOffId, KestColours::text);
    setColour (juce::ToggleButton::tickColourId, KestColours::text);

    juce::Path tick;
    // Y grows downwards, so the stroke goes down to the right and then up to the longer arm's end.
    tick.startNewSubPath (0.0f, 0.0f);
    tick.lineTo (0.5f, 0.5f);
    tick.lineTo (1.5f, -0.5f);
    // The stroke becomes a fillable outline, so its thickness scales with the box.
    juce::PathStrokeType (0.3f).createStrokedPath (tickShape, tick);
}

KestCheckBoxLookAndFeel& KestCheckBoxLookAndFeel::getInstance()
{
    return vx::SharedLookAndFeel<KestCheckBoxLookAndFeel>::get();
}

void KestCheckBoxLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const int width = button.getWidth(), height = button.getHeight();
    // A font height of 18 gives a box of 19, or 12 in a button only 12 high.
    const int side = juce::jmin (height, (int) (checkFont.getHeight() + 1.0f));
    const int boxWidth = juce::jmin (width, side);
    // In a button narrower than the box, x turns negative and both sides are cut alike: width 11
    // and side 19 give -4.
    const juce::Rectangle<int> box ((boxWidth - side) / 2, (height - side) / 2, side, side);

    g.setColour (button.findColour (juce::TextButton::buttonColourId));
    g.fillRect (box);

    // The tick is inset by 2 on each side, so a side of 4 would leave it no room.
    if (button.getToggleState() && side > 4)
    {
        const auto inner = box.reduced (2).toFloat();
        g.setColour (button.findColour (juce::ToggleButton::tickColourId));
        g.fillPath (tickShape, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                   .getTransformToFit (tickShape.getBounds(), inner));
    }

    // Limiting the gap to the space left keeps the text width from going below zero.
    const int gap = juce::jmin (side / 3, width - boxWidth);
    g.setColour (button.findColour (juce::TextButton::textColourOffId));
    g.setFont (checkFont);
    g.drawText (button.getButtonText(), boxWidth + gap, 0, width - boxWidth - gap, height,
                juce::Justification::centredLeft, true);
}
