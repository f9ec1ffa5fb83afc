/*
 * Adds the u axis above the 3-D tables. With at least two points on each of u, G and a, one lookup
 * makes two 3-D, four 2-D and eight row reads, blended back up axis by axis.
 */
#include "dsp/correction/CorrectionTable4D.h"

void CorrectionTable4D::borrow (const double* uAxis, int uCount, const double* gAxis, int gCount, const double* aAxis,
                                int aCount, const double* vAxis, int vCount, const double* values)
{
    blocks = std::make_unique<CorrectionTable3D[]> (static_cast<size_t> (uCount));
    for (int i = 0; i < uCount; ++i)
        blocks[static_cast<size_t> (i)].borrow (gAxis, gCount, aAxis, aCount, vAxis, vCount,
                                                values + static_cast<ptrdiff_t> (i) * gCount * aCount * vCount);
    axis = uAxis;
    count = uCount;
}

double lookup4D (double u, double g, double a, double v, const CorrectionTable4D& table) noexcept
{
    // One block leaves no pair to bracket u, so u is ignored; an unbuilt table reads as 0.
    if (table.count < 2)
        return table.count == 1 ? lookup3D (g, a, v, table.blocks[0]) : 0.0;

    const int lo = locateOnAxis (table.axis, table.count, u);
    return interpolateOnAxis (table.axis, lo, u, lookup3D (g, a, v, table.blocks[static_cast<size_t> (lo)]),
                              lookup3D (g, a, v, table.blocks[static_cast<size_t> (lo + 1)]));
}
