#pragma once

#include <array>

/** The folders of the front panel's fourteen sprite boxes below the box root, in registry order: the eleven knobs in
    the order of KnobLayout, the sticky notes, the background picture (which lies at the root itself) and the power
    lamp. */
inline constexpr std::array<const char*, 14> assetBoxFolders { "input",     "output",    "hpf",       "lpf",
                                                               "bass_freq", "bass_gain", "mid_freq",  "mid_gain",
                                                               "mid_shape", "high_freq", "high_gain", "scribble",
                                                               "",          "led" };
