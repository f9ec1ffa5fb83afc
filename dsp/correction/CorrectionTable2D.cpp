/*
 * Reads a two-dimensional table by bilinear interpolation: two rows are interpolated at v, then
 * their results along u. The rows and the axis are borrowed pointers, so the source arrays must
 * outlive the table.
 */
#include "dsp/correction/CorrectionTable2D.h"

void CorrectionTable2D::borrow (const double* outerAxis, int outerCount, const double* innerAxis, int innerCount,
                                const double* values)
{
    rows = std::make_unique<LinearRandomStepInterpolator[]> (static_cast<size_t> (outerCount));
    for (int i = 0; i < outerCount; ++i)
        rows[static_cast<size_t> (i)].borrow (innerAxis, values + static_cast<ptrdiff_t> (i) * innerCount, innerCount);
    axis = outerAxis;
    count = outerCount;
}

// Bisects an ascending axis for the left end of the bracketing interval. The result stays within 0
// to n - 2 for n of at least 2, so lo + 1 is a valid index even at or beyond the ends.
int locateOnAxis (const double* axis, int n, double c) noexcept
{
    int lo = 0, hi = n - 1;
    while (hi - lo > 1)
    {
        const int mid = (lo + hi) / 2;
        if (axis[mid] <= c)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Outside the axis this extrapolates: values 2 and 4 at 0 and 1 give 5 at 1.5.
double interpolateOnAxis (const double* axis, int lo, double c, double atLo, double atHi) noexcept
{
    return atLo + (atHi - atLo) * (c - axis[lo]) / (axis[lo + 1] - axis[lo]);
}

double lookupRow (const BaseInterpolator& row, double c) noexcept
{
    // A single point acts as a constant, an empty row as zero.
    if (row.count < 2)
        return row.count == 1 ? row.y[0] : 0.0;

    const int lo = locateOnAxis (row.x, row.count, c);
    return interpolateOnAxis (row.x, lo, c, row.y[lo], row.y[lo + 1]);
}

double lookup2D (double u, double v, const CorrectionTable2D& table) noexcept
{
    if (table.count < 2)
        return table.count == 1 ? lookupRow (table.rows[0], v) : 0.0;

    const int lo = locateOnAxis (table.axis, table.count, u);
    return interpolateOnAxis (table.axis, lo, u, lookupRow (table.rows[static_cast<size_t> (lo)], v),
                              lookupRow (table.rows[static_cast<size_t> (lo + 1)], v));
}
