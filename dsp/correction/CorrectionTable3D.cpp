/*
 * Stacks 2-D tables along one more axis, so that a lookup reads two neighbouring planes at (g, v)
 * and blends them along u. The axis and value arrays must outlive the table.
 */
#include "dsp/correction/CorrectionTable3D.h"

void CorrectionTable3D::borrow (const double* outerAxis, int outerCount, const double* middleAxis, int middleCount,
                                const double* innerAxis, int innerCount, const double* values)
{
    planes = std::make_unique<CorrectionTable2D[]> (static_cast<size_t> (outerCount));
    // Plane i starts i * middleCount * innerCount values in: with 3 middle and 4 inner points,
    // plane 2 starts at value 24.
    for (int i = 0; i < outerCount; ++i)
        planes[static_cast<size_t> (i)].borrow (middleAxis, middleCount, innerAxis, innerCount,
                                                values + static_cast<ptrdiff_t> (i) * middleCount * innerCount);
    axis = outerAxis;
    count = outerCount;
}

double lookup3D (double u, double g, double v, const CorrectionTable3D& table) noexcept
{
    if (table.count < 2)
        return table.count == 1 ? lookup2D (g, v, table.planes[0]) : 0.0;

    const int lo = locateOnAxis (table.axis, table.count, u);
    return interpolateOnAxis (table.axis, lo, u, lookup2D (g, v, table.planes[static_cast<size_t> (lo)]),
                              lookup2D (g, v, table.planes[static_cast<size_t> (lo + 1)]));
}
