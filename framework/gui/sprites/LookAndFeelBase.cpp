/*
 * Ties a look-and-feel to its sprite box: clicks are tested against the box's mask, and
 * destruction tells the box to schedule the release of its images.
 */
#include "framework/gui/sprites/LookAndFeelBase.h"

namespace vx::box
{
LookAndFeelBase::LookAndFeelBase (Box& spriteBox, int delaySeconds)
    : box (&spriteBox)
    , releaseDelaySeconds (delaySeconds)
{
}

LookAndFeelBase::~LookAndFeelBase()
{
    box->scheduleImageRelease (releaseDelaySeconds);
}

bool LookAndFeelBase::hitTestSprite (juce::Component&, int x, int y)
{
    const auto& mask = box->getHitTestMask();
    return ! mask.isValid() || mask.isOpaqueAt (x, y);
}
} // namespace vx::box
