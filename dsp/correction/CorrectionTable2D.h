#pragma once

#include "dsp/interpolation/LinearRandomStepInterpolator.h"

#include <memory>

/** count rows over the inner axis, one per point of the outer axis; the rows and the axis borrow constant data.
    Read-only once built. */
struct CorrectionTable2D
{
    std::unique_ptr<LinearRandomStepInterpolator[]> rows;
    const double* axis = nullptr;
    int count = 0;

    /** Builds the rows over values stored [outer][inner]; nothing is copied. */
    void borrow (const double* outerAxis, int outerCount, const double* innerAxis, int innerCount,
                 const double* values);
};

/** The index lo of the pair (lo, lo + 1) of an ascending axis of n ≥ 2 points that brackets c, found by bisection;
    the first or last pair when c lies outside the axis. */
int locateOnAxis (const double* axis, int n, double c) noexcept;

/** The straight line through (axis[lo], atLo) and (axis[lo + 1], atHi) at c, which extrapolates outside the pair. */
double interpolateOnAxis (const double* axis, int lo, double c, double atLo, double atHi) noexcept;

/** The row at c: linear between the bracketing points, extrapolated from the end pairs, never clamped. */
double lookupRow (const BaseInterpolator& row, double c) noexcept;

/** The table at (u, v): the rows bracketing u, each read at v, then interpolated along u. */
double lookup2D (double u, double v, const CorrectionTable2D& table) noexcept;
