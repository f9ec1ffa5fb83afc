/*
 * Checks that a paintable component draws through its delegate: without one the middle pixel stays
 * transparent, with one it turns red and the delegate is handed the component itself. The same
 * steps run on the plain component and on the container, both reached through their common base.
 */
#include "framework/gui/components/ComponentContainer.h"

#include <gtest/gtest.h>

namespace
{
struct Filler : vx::PaintableWithDelegate::Delegate
{
    void paintComponent (juce::Component& component, juce::Graphics& g) override
    {
        painted = &component;
        g.fillAll (juce::Colours::red);
    }
    juce::Component* painted = nullptr;
};

juce::Colour paintedCentre (juce::Component& component)
{
    // Starts cleared, so a component that paints nothing leaves transparent black.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image.getPixelAt (component.getWidth() / 2, component.getHeight() / 2);
}
} // namespace

TEST (PaintableComponent, PaintsThroughItsDelegateOrNotAtAll)
{
    vx::PaintableComponent plain;
    vx::ComponentContainer container ("box", false, false);
    for (juce::Component* component :
         { static_cast<juce::Component*> (&plain), static_cast<juce::Component*> (&container) })
    {
        auto& paintable = dynamic_cast<vx::PaintableWithDelegate&> (*component);
        component->setSize (8, 8);
        EXPECT_EQ (paintedCentre (*component), juce::Colours::transparentBlack);

        Filler filler;
        paintable.delegate = &filler;
        EXPECT_EQ (paintedCentre (*component), juce::Colours::red);
        EXPECT_EQ (filler.painted, component);
        // The filler dies at the end of this turn while the component lives on, so the pointer is
        // reset first.
        paintable.delegate = nullptr;
    }
}
