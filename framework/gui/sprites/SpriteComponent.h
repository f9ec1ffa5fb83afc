#pragma once

#include "framework/gui/sprites/AbstractSpriteComponent.h"
#include "framework/gui/sprites/Box.h"

namespace vx::box
{
/** Shows one frame of a sprite box at its top-left corner, takes clicks only where the box's hit-test mask is opaque
    and dims itself when disabled. Message thread only. */
class SpriteComponent : public vx::AbstractSpriteComponent
{
public:
    struct Options
    {
        Box::PreloadFrames preloadMode = Box::PreloadFrames::afterFirstUse;
        bool preload = false;
    };

    /** The box is not owned and outlives the component. With a hit-test mask the component takes the mask's size. */
    SpriteComponent (Box& box, const Options& options);

    /** Preloads the box's frames in preloadMode. */
    SpriteComponent (Box& box, Box::PreloadFrames preloadMode);

    int getNumFrames() const override { return box.getNumFrames(); }
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    Box& box;
};
} // namespace vx::box
