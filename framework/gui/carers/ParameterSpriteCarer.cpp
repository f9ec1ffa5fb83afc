/*
 * Maps a parameter's index in the current setup to a sprite frame on each refresh.
 */
#include "framework/gui/carers/ParameterSpriteCarer.h"

namespace vx
{
ParameterSpriteCarer::ParameterSpriteCarer (PluginCore& c, const ParameterKey& k, AbstractSpriteComponent& s)
    : SingleParameterWidgetCarer (c, k)
    , sprite (s)
{
}

void ParameterSpriteCarer::refreshContent()
{
    auto* setup = core.getCurrentSetup();
    if (setup == nullptr || ! hasName())
        return;

    const int numFrames = sprite.getNumFrames();
    const int index = setup->getParameterIndex (key);
    // Clamping comes before inverting, so the mirrored frame stays in range: with 4 frames, index
    // 6 becomes 3 and, inverted, 0.
    int frame = index < 0 ? 0 : (index < numFrames ? index : numFrames - 1);
    if (invert)
        frame = numFrames - 1 - frame;

    // With no frames this asks for frame -1, which the sprite ignores.
    sprite.setCurrentFrame (frame);
}
} // namespace vx
