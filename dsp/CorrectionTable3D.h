#pragma once

#include "dsp/CorrectionTable2D.h"

/** count 2-D tables over (G, v), one per point of the u axis. Read-only once built. */
struct CorrectionTable3D
{
    std::unique_ptr<CorrectionTable2D[]> planes;
    const double* axis = nullptr;
    int count = 0;

    /** Builds the planes over values stored [u][G][v]; nothing is copied. */
    void borrow (const double* uAxis, int uCount, const double* gAxis, int gCount, const double* vAxis, int vCount,
                 const double* values);
};

/** The table at (u, G, v): the planes bracketing u, each read at (G, v), then interpolated along u. */
double lookup3D (double u, double g, double v, const CorrectionTable3D& table) noexcept;
