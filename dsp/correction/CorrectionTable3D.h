#pragma once

#include "dsp/correction/CorrectionTable2D.h"

/** count 2-D tables, one per point of the outer axis (u, or G inside a 4-D table). Read-only once built. */
struct CorrectionTable3D
{
    std::unique_ptr<CorrectionTable2D[]> planes;
    const double* axis = nullptr;
    int count = 0;

    /** Builds the planes over values stored [outer][middle][inner]; nothing is copied. */
    void borrow (const double* outerAxis, int outerCount, const double* middleAxis, int middleCount,
                 const double* innerAxis, int innerCount, const double* values);
};

/** The table at (u, G, v): the planes bracketing u, each read at (G, v), then interpolated along u. */
double lookup3D (double u, double g, double v, const CorrectionTable3D& table) noexcept;
