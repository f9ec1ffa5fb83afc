/*
 * Checks the stored correction factors and the lookups that read them. The first tests compare the
 * tables with known numbers and with the closed-form prewarp factor, then scan the arrays and axes
 * for bad values, wrong sizes and grid mismatches. The later ones use lookups on grid points,
 * where they must return the stored value, and on small made-up tables, where interpolation and
 * extrapolation can be worked out by hand. The last test covers who frees the arrays of an
 * interpolation row.
 */
#include "dsp/correction/CorrectionData.h"
#include "dsp/correction/CorrectionTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

const CorrectionTables& tables()
{
    return CorrectionTables::get();
}

// The u axis is logarithmic: frequency/fs = 10^(3u−3), so u = 0 is fs/1000, u = 1 is fs, and
// Nyquist falls at u ≈ 0.8997. At u = 0.8, theta is 0.789 and the result 1.2767, the value the
// flat full table is expected to hold there.
double prewarp (double u)
{
    const double theta = pi * std::pow (10.0, 3.0 * u - 3.0); // w0/(2·fs) at the grid point
    return std::tan (theta) / theta;
}
} // namespace

TEST (CorrectionTables, ReproduceTheMeasuredValues)
{
    const auto& t = tables();
    struct Case
    {
        const char* what;
        double value, expected, tolerance;
    };
    // The lookups take their coordinates from the outermost axis to the innermost: u, v for 2D and
    // u, G, a, v for 4D. At u = 0 the factors listed here are 1, as there is nothing to correct
    // that far below Nyquist. The value near 35 has a wider tolerance because the table is very
    // steep there.
    const Case cases[] = {
        { "high-pass T0 u 0", lookup2D (0.0, 0.0, t.highPass[0]), 1.0, 1e-4 },
        { "high-pass T0 u 0.6", lookup2D (0.6, 0.0, t.highPass[0]), 1.0111, 1e-4 },
        { "high-pass T0 u 0.8", lookup2D (0.8, 0.0, t.highPass[0]), 1.1891, 1e-4 },
        { "high-pass T0 u 0.9", lookup2D (0.9, 0.0, t.highPass[0]), 3.1614, 1e-4 },
        { "high-pass T1 u 0", lookup2D (0.0, 0.0, t.highPass[1]), 1.0, 1e-4 },
        { "high-pass T1 u 0.8", lookup2D (0.8, 0.0, t.highPass[1]), 1.6135, 1e-4 },
        { "high-pass T1 u 0.9", lookup2D (0.9, 0.0, t.highPass[1]), 34.9353, 5e-3 },
        { "flat full T0 u 0", lookup4D (0.0, 0.0, 0.5, 0.5, t.full[0]), 1.0, 1e-4 },
        { "flat full T0 u 0.8", lookup4D (0.8, 0.0, 0.5, 0.5, t.full[0]), 1.2767, 1e-4 },
        { "full a 0.5 v 0 T0 u 0", lookup4D (0.0, 0.0, 0.5, 0.0, t.full[0]), 1.0, 1e-4 },
        { "full a 0.5 v 0 T0 u 0.8", lookup4D (0.8, 0.0, 0.5, 0.0, t.full[0]), 1.2834, 1e-4 },
        { "full a 0.5 v 0 T0 u 0.88", lookup4D (0.88, 0.0, 0.5, 0.0, t.full[0]), 3.4702, 1e-4 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.value, c.expected, c.tolerance) << c.what;

    // In the flat case, a = v at 0 dB, numerator and denominator coincide, so the other two
    // factors have to stay at 1 along the whole frequency axis.
    for (int i = 0; i < CorrectionGrid::coarseU.count; ++i)
    {
        const double u = CorrectionGrid::coarseU.at (i);
        EXPECT_NEAR (lookup4D (u, 0.0, 0.5, 0.5, t.full[1]), 1.0, 1e-4) << "u " << u;
        EXPECT_NEAR (lookup4D (u, 0.0, 0.5, 0.5, t.full[2]), 1.0, 1e-4) << "u " << u;
    }

    // The low-pass numerator coefficient sits near 2.44 at fs/1000 whatever the damping.
    for (int i = 0; i < CorrectionGrid::lowPassV.count; ++i)
        EXPECT_NEAR (lookup2D (0.0, CorrectionGrid::lowPassV.at (i), t.lowPass[1]), 2.44, 0.12) << "v index " << i;
}

TEST (CorrectionTables, TheFlatRowKeepsThePrewarpAndUnitFactorsExactly)
{
    using namespace CorrectionData;
    const int a = 5, v = 5, g = 12; // a = v = 0.5, G = 0 dB
    for (int i = 0; i < coarseU.count; ++i)
    {
        // Row-major order with u outermost and v innermost. With 25 gains and 13 values each of a
        // and v, i = 1 gives ((1·25 + 12)·13 + 5)·13 + 5 = 6323.
        const size_t at = static_cast<size_t> (((i * gain.count + g) * fullA.count + a) * fullV.count + v);
        // Exact comparison: a flat setting must remain exactly flat, and even a rounding error in
        // the factor would break that.
        EXPECT_EQ (fullT1[at], 1.0) << "u index " << i;
        EXPECT_EQ (fullT2[at], 1.0) << "u index " << i;
        // Only rows below Nyquist are compared, since tan has its pole at π/2 and turns negative
        // beyond it.
        if (pi * std::pow (10.0, 3.0 * coarseU.at (i) - 3.0) < 0.5 * pi)
            EXPECT_EQ (fullT0[at], prewarp (coarseU.at (i))) << "u index " << i;
    }
}

TEST (CorrectionTables, EveryValueIsFiniteAndEveryAxisIsTheGrid)
{
    using namespace CorrectionData;
    struct Array
    {
        std::string name;
        const double* values;
        int count;
    };
    const std::vector<Array> arrays {
        { "highPassT0", highPassT0, highPassSize },
        { "highPassT1", highPassT1, highPassSize },
        { "lowPassT0", lowPassT0, lowPassSize },
        { "lowPassT1", lowPassT1, lowPassSize },
        { "lowPassT2", lowPassT2, lowPassSize },
        { "bandPassT0", bandPassT0, bandPassSize },
        { "bandPassT1", bandPassT1, bandPassSize },
        { "bandPassT2", bandPassT2, bandPassSize },
        { "notchT0", notchT0, gainKindSize },
        { "notchT1", notchT1, gainKindSize },
        { "notchT2", notchT2, gainKindSize },
        { "firstOrderNumeratorT0", firstOrderNumeratorT0, gainKindSize },
        { "firstOrderNumeratorT1", firstOrderNumeratorT1, gainKindSize },
        { "firstOrderNumeratorT2", firstOrderNumeratorT2, gainKindSize },
        { "noConstantTermT0", noConstantTermT0, gainKindSize },
        { "noConstantTermT1", noConstantTermT1, gainKindSize },
        { "noConstantTermT2", noConstantTermT2, gainKindSize },
        { "fullT0", fullT0, fullSize },
        { "fullT1", fullT1, fullSize },
        { "fullT2", fullT2, fullSize },
    };
    size_t total = 0;
    for (const auto& a : arrays)
    {
        // Counts bad entries so that a damaged array produces one failure with its name rather
        // than thousands.
        int bad = 0;
        for (int i = 0; i < a.count; ++i)
            bad += std::isfinite (a.values[i]) ? 0 : 1;
        EXPECT_EQ (bad, 0) << a.name;
        total += static_cast<size_t> (a.count);
    }
    // Catches an array that changed size. By kind the sum is 2·1275 high-pass, 3·1581 low-pass,
    // 3·286 band-pass, 9·7150 for the three gain kinds and 3·109850 full.
    EXPECT_EQ (total, 402051u);

    struct AxisCase
    {
        const char* name;
        const double* values;
        CorrectionAxis axis;
        double last;
    };
    const AxisCase axes[] = {
        { "high-pass u", highPassAxisU, fineU, 1.0 },
        { "high-pass v", highPassAxisV, highPassV, 1.2 },
        { "low-pass v", lowPassAxisV, lowPassV, 1.5 },
        { "band-pass u", bandPassAxisU, coarseU, 1.0 },
        { "band-pass v", bandPassAxisV, coarseV, 1.0 },
        { "notch G", notchAxisG, gain, 24.0 },
        { "full a", fullAxisA, fullA, 1.2 },
        { "full v", fullAxisV, fullV, 1.2 },
    };
    for (const auto& a : axes)
    {
        // The literal end value is independent of the axis description; comparing the stored
        // points with at() alone would miss an error common to both.
        EXPECT_NEAR (a.values[a.axis.count - 1], a.last, 1e-12) << a.name;
        for (int i = 0; i < a.axis.count; ++i)
            EXPECT_EQ (a.values[i], a.axis.at (i)) << a.name << " " << i;
    }
}

TEST (CorrectionTables, LookupsReturnTheStoredValuesOnTheGrid)
{
    using namespace CorrectionData;
    const auto& t = tables();

    // First, inner and last index of each axis. The ends matter because the last point has no cell
    // to its right, so the lookup must still select the final pair. The tolerance is relative, as
    // the stored values vary widely in size.
    for (int iu : { 0, 17, 50 })
        for (int iv : { 0, 9, 24 })
            EXPECT_NEAR (lookup2D (fineU.at (iu), highPassV.at (iv), t.highPass[1]),
                         highPassT1[iu * highPassV.count + iv],
                         1e-12 * std::fabs (highPassT1[iu * highPassV.count + iv]));

    for (int iu : { 0, 13, 25 })
        for (int ig : { 0, 12, 24 })
            for (int iv : { 0, 4, 10 })
            {
                // The gain index sits between u and v, so a swapped axis order would read a
                // different entry and fail.
                const double stored = notchT0[(iu * gain.count + ig) * coarseV.count + iv];
                EXPECT_NEAR (lookup3D (coarseU.at (iu), gain.at (ig), coarseV.at (iv), t.notch[0]), stored,
                             1e-12 * std::fabs (stored));
            }

    for (int iu : { 0, 21, 25 })
        for (int ig : { 0, 12, 24 })
            for (int ia : { 0, 7, 12 })
                for (int iv : { 0, 3, 12 })
                {
                    // Same layout as the flat-row index above, here with a and v varied
                    // independently so that exchanging them shows up.
                    const double stored = fullT2[((iu * gain.count + ig) * fullA.count + ia) * fullV.count + iv];
                    EXPECT_NEAR (lookup4D (coarseU.at (iu), gain.at (ig), fullA.at (ia), fullV.at (iv), t.full[2]),
                                 stored, 1e-12 * std::fabs (stored));
                }
}

TEST (CorrectionTables, LookupsExtrapolateFromTheEndPairsWithoutClamping)
{
    // Values linear in both coordinates, so extrapolation is exact: 1 + 2·outer + 3·inner.
    const double outer[] = { 0.0, 1.0, 3.0 };
    const double inner[] = { 0.0, 0.5, 1.0, 2.0 };
    double values[3 * 4];
    for (int o = 0; o < 3; ++o)
        for (int i = 0; i < 4; ++i)
            values[o * 4 + i] = 1.0 + 2.0 * outer[o] + 3.0 * inner[i];

    CorrectionTable2D table;
    // The table refers to the local arrays, which therefore have to outlive it.
    table.borrow (outer, 3, inner, 4, values);
    struct Case
    {
        double u, v;
    };
    // The points cover both sides of each axis as well as the interior. For u = −2 and v = 0.25
    // the result is 1 − 4 + 0.75 = −2.25; clamping u to 0 would give 1.75.
    for (const Case c : { Case { -2.0, 0.25 }, Case { 5.0, 3.0 }, Case { 2.0, -1.5 }, Case { 0.5, 0.75 } })
        EXPECT_NEAR (lookup2D (c.u, c.v, table), 1.0 + 2.0 * c.u + 3.0 * c.v, 1e-12) << c.u << ", " << c.v;

    // A kink at the middle point: outside the axis each side follows its own end pair.
    const double x[] = { 0.0, 1.0, 2.0 };
    const double y[] = { 0.0, 1.0, 3.0 };
    // The final argument 1 marks the arrays as borrowed. They live on the stack, so a row that
    // owned them would delete memory that new never returned.
    const LinearRandomStepInterpolator row (x, y, 3, 1);
    // The left pair has slope 1 and the right pair slope 2, so x = 4 gives 3 + 2·2 = 7. Clamping
    // would return 0 and 3 for the two outside points.
    EXPECT_DOUBLE_EQ (lookupRow (row, -1.0), -1.0);
    EXPECT_DOUBLE_EQ (lookupRow (row, 4.0), 7.0);
    EXPECT_DOUBLE_EQ (lookupRow (row, 1.5), 2.0);

    // The real tables stay finite past both ends of every axis.
    const auto& t = tables();
    for (const double u : { -0.3, 1.25 })
        for (const double v : { -0.2, 1.4 })
        {
            EXPECT_TRUE (std::isfinite (lookup2D (u, v, t.lowPass[0])));
            EXPECT_TRUE (std::isfinite (lookup3D (u, 30.0, v, t.noConstantTerm[1])));
            EXPECT_TRUE (std::isfinite (lookup4D (u, -30.0, 1.5, v, t.full[0])));
        }
}

TEST (CorrectionTables, AnOwningRowFreesItsArrays)
{
    // Run under the address sanitizer this shows that owned arrays are released exactly once.
    auto* x = new double[2] { 0.0, 1.0 };
    auto* y = new double[2] { 4.0, 6.0 };
    {
        // With 0 as the last argument the row takes ownership and frees both arrays at the end of
        // this scope, so the test must not delete them itself.
        const LinearRandomStepInterpolator row (x, y, 2, 0);
        EXPECT_DOUBLE_EQ (lookupRow (row, 0.5), 5.0);
    }

    // Begins as an owner and is then switched to borrowed arrays. The switch has to release the
    // old pair and set the flag, or the destructor would try to free the stack arrays.
    LinearRandomStepInterpolator reused (new double[2] { 0.0, 1.0 }, new double[2] { 0.0, 1.0 }, 2, 0);
    const double axis[] = { 0.0, 2.0 }, values[] = { 1.0, 1.0 };
    reused.borrow (axis, values, 2);
    EXPECT_EQ (reused.borrowed, 1);
    EXPECT_DOUBLE_EQ (lookupRow (reused, 1.0), 1.0);
}
