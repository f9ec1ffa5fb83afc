#pragma once

#include "framework/gui/carers/SingleParameterWidgetCarer.h"
#include "framework/gui/sprites/AbstractSpriteComponent.h"

namespace vx
{
/** Shows a parameter's step index as a sprite's frame: an index below the frames shows the first, one past them the
    last, and an inverted carer counts from the last frame down. A sprite without frames is left alone.
    Message thread only. */
class ParameterSpriteCarer : public SingleParameterWidgetCarer
{
public:
    ParameterSpriteCarer (PluginCore& core, const ParameterKey& key, AbstractSpriteComponent& sprite);

    void refreshContent() override;

    void setInvert (bool shouldInvert) noexcept { invert = shouldInvert; }
    bool isInverted() const noexcept { return invert; }

private:
    AbstractSpriteComponent& sprite;
    bool invert = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterSpriteCarer)
};
} // namespace vx
