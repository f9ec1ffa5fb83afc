#pragma once

/** One sample of both channels in one 4-wide single-precision vector: lane 0 is channel 0, lane 1 channel 1, lanes 2
    and 3 stay zero. Lane arithmetic is plain IEEE single precision, so it gives exactly what per-channel scalar code
    gives, while the two channels' recurrences run side by side. */
typedef float TStereoLanes __attribute__ ((vector_size (16)));

inline TStereoLanes stereoLanes (float left, float right) noexcept
{
    return TStereoLanes { left, right, 0.0f, 0.0f };
}

inline TStereoLanes stereoLanes (float both) noexcept
{
    return TStereoLanes { both, both, 0.0f, 0.0f };
}
