#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** A drawable button whose image fills the button up to its edge indent, whatever its style leaves for text. */
class DrawableButton : public juce::DrawableButton
{
public:
    using juce::DrawableButton::DrawableButton;

    /** The local bounds less the edge indent on every side, never below an empty size. */
    juce::Rectangle<float> getImageBounds() const override;
};
} // namespace vx
