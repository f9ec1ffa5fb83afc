#pragma once

#include "dsp/correction/CorrectionTable3D.h"

/** count 3-D tables over (G, a, v), one per point of the u axis. Read-only once built. */
struct CorrectionTable4D
{
    std::unique_ptr<CorrectionTable3D[]> blocks;
    const double* axis = nullptr;
    int count = 0;

    /** Builds the blocks over values stored [u][G][a][v]; nothing is copied. */
    void borrow (const double* uAxis, int uCount, const double* gAxis, int gCount, const double* aAxis, int aCount,
                 const double* vAxis, int vCount, const double* values);
};

/** The table at (u, G, a, v): the blocks bracketing u, each read at (G, a, v), then interpolated along u. */
double lookup4D (double u, double g, double a, double v, const CorrectionTable4D& table) noexcept;
