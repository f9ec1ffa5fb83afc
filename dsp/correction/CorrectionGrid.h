#pragma once

/** The uniform axes of the second-order correction tables, shared by the table generator and the engine so that
    both agree on the layout. A value is (start + step·i)/denominator, which rounds every grid point correctly. */
struct CorrectionAxis
{
    int start;
    int step;
    int denominator;
    int count;

    constexpr double at (int i) const noexcept
    {
        return static_cast<double> (start + step * i) / static_cast<double> (denominator);
    }
};

namespace CorrectionGrid
{
// Natural frequency on a log scale: 0 at fs/1000, 1 at fs.
constexpr CorrectionAxis fineU { 0, 1, 50, 51 };
constexpr CorrectionAxis coarseU { 0, 1, 25, 26 };

// Damping on a log scale: 0 at 0.1, 0.5 at 1, 1 at 10.
constexpr CorrectionAxis highPassV { 0, 1, 20, 25 };
constexpr CorrectionAxis lowPassV { 0, 1, 20, 31 };
constexpr CorrectionAxis coarseV { 0, 1, 10, 11 };
constexpr CorrectionAxis fullV { 0, 1, 10, 13 };

// Numerator gain in dB and, for the full kind, numerator damping on the damping scale.
constexpr CorrectionAxis gain { -24, 2, 1, 25 };
constexpr CorrectionAxis fullA { 0, 1, 10, 13 };
} // namespace CorrectionGrid
