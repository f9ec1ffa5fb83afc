/*
 * Sizes the button's image from the edge indent alone.
 */
#include "framework/gui/widgets/DrawableButton.h"

namespace vx
{
juce::Rectangle<float> DrawableButton::getImageBounds() const
{
    return getLocalBounds().reduced (getEdgeIndent()).toFloat();
}
} // namespace vx
