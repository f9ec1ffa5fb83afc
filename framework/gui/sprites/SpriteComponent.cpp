/*
 * Shows the current frame of a sprite box, with size and clickable area taken from the box's
 * hit-test mask when it has one.
 */
#include "framework/gui/sprites/SpriteComponent.h"

#include "framework/gui/sprites/SpriteColourIds.h"

namespace vx::box
{
SpriteComponent::SpriteComponent (Box& spriteBox, const Options& options)
    : box (spriteBox)
{
    if (options.preload)
        box.preloadFrames (options.preloadMode);

    if (const auto& mask = box.getHitTestMask(); mask.isValid())
        setSize (mask.getWidth(), mask.getHeight());

    // Set on the component itself, so paint finds this value before one from a look-and-feel.
    setColour (disabledOpacityColourId, juce::Colours::black.withAlpha (0.5f));
}

SpriteComponent::SpriteComponent (Box& spriteBox, Box::PreloadFrames preloadMode)
    : SpriteComponent (spriteBox, Options { preloadMode, true })
{
}

bool SpriteComponent::hitTest (int x, int y)
{
    const auto& mask = box.getHitTestMask();
    return ! mask.isValid() || mask.isOpaqueAt (x, y);
}

void SpriteComponent::paint (juce::Graphics& g)
{
    const auto numFrames = getNumFrames();

    // An empty box, or a current frame past the last one, paints nothing instead of asking the box
    // for a frame it lacks.
    if (numFrames <= 0 || currentFrame >= numFrames)
        return;

    const auto& frame = box.getFrame (currentFrame);
    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (isEnabled() ? 1.0f : findColour (disabledOpacityColourId, false).getFloatAlpha());
    frame.drawAt (g, 0, 0);
}
} // namespace vx::box
