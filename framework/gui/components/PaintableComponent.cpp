/*
 * Passes painting on to the delegate, read at each paint, so it can be swapped between paints.
 */
#include "framework/gui/components/PaintableComponent.h"

namespace vx
{
PaintableComponent::PaintableComponent (const juce::String& name)
    : juce::Component (name)
{
}

void PaintableComponent::paint (juce::Graphics& g)
{
    if (delegate != nullptr)
        delegate->paintComponent (*this, g);
}
} // namespace vx
