#pragma once

#include "framework/gui/components/PaintableWithDelegate.h"

namespace vx
{
/** A component painted by its delegate, and blank without one. Message thread only. */
class PaintableComponent : public juce::Component, public PaintableWithDelegate
{
public:
    PaintableComponent() = default;
    explicit PaintableComponent (const juce::String& name);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaintableComponent)
};
} // namespace vx
