#pragma once

#include "dsp/interpolation/BaseRandomStepInterpolator.h"
#include "dsp/interpolation/LinearBaseInterpolator.h"

/** The row of every correction table: bisection on an arbitrary axis, then linear interpolation. */
class LinearRandomStepInterpolator : public LinearBaseInterpolator, public BaseRandomStepInterpolator
{
public:
    LinearRandomStepInterpolator() = default;
    LinearRandomStepInterpolator (const double* axis, const double* values, int n, int isBorrowed) noexcept
        : BaseInterpolator (axis, values, n, isBorrowed)
    {
    }
};
