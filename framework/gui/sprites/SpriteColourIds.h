#pragma once

namespace vx::box
{
/** The alpha of this colour is the opacity at which a disabled knob or sprite is drawn (black at 0.5 by default). */
constexpr int disabledOpacityColourId = 0x2000a000;
} // namespace vx::box
