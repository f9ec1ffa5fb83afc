/*
 * Draws a circle fitted to the component's shorter side and aligned along the longer one.
 */
#include "framework/gui/widgets/PresetDirtyIndicator.h"

namespace vx
{
PresetDirtyIndicator::PresetDirtyIndicator (const juce::String& name)
    : juce::Component (name)
{
}

void PresetDirtyIndicator::setJustification (juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void PresetDirtyIndicator::paint (juce::Graphics& g)
{
    const float width = (float) getWidth(), height = (float) getHeight();
    const float diameter = juce::jmin (width, height);

    // Zero means left and top, used when no other flag matches. In a 30 by 10 component the
    // diameter is 10, so x becomes 10 when centred and 20 when right-aligned, while y stays 0.
    float x = 0.0f, y = 0.0f;
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x += (width - diameter) * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x += width - diameter;
    if (justification.testFlags (juce::Justification::verticallyCentred))
        y += (height - diameter) * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))
        y += height - diameter;

    g.setColour (findColour (indicatorColourId, true));
    g.fillEllipse (x, y, diameter, diameter);
}
} // namespace vx
