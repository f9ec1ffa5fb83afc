#pragma once

#include <array>

/** The least-squares fit behind the correction tables. At fs = 1, each grid point is the normalised analog
    prototype its coordinates describe; the fit finds the factors that make the rebuilt prototype, taken through the
    bilinear transform with K = 2, match the prototype's magnitude in dB over 200 log-spaced frequencies spanning
    the three decades below Nyquist. */
namespace PrototypeFit
{
enum class Kind
{
    highPass,
    lowPass,
    bandPass,
    notch,
    firstOrderNumerator,
    noConstantTerm,
    full
};

constexpr int numFrequencies = 200;

/** A normalised prototype (g = 1) given by its coordinates: natural frequency w0 in rad/sample, damping x, and
    the numerator's shape p1, p2 where the kind has them. */
struct Point
{
    Kind kind = Kind::highPass;
    double w0 = 0.0;
    double x = 0.0;
    double p1 = 1.0;
    double p2 = 0.0;
};

/** The stored table values (T0, T1, T2) of one grid point; the kinds with two tables leave T2 unused. */
using Factors = std::array<double, 3>;

struct Result
{
    Factors factors {};
    double cost = 0.0;   // sum of squared dB errors
    bool fitted = false; // false when the previous solution or the start was kept
};

int numTables (Kind kind) noexcept;

/** The start of a fit from nothing: the prewarp factor tan θ/θ (θ = w0/2) on w0, neutral values elsewhere. Only
    meaningful while θ < π/2. */
Factors startFactors (const Point& p) noexcept;

/** True for prototypes whose magnitude is exactly 1 everywhere (full kind, 0 dB, numerator damping equal to the
    denominator damping): every factor fits them, so they keep their start. */
bool isFlat (const Point& p) noexcept;

/** The error of the factors at a point: the sum of squared dB differences. */
double cost (const Point& p, const Factors& f) noexcept;

/** Runs the fit from the given start. Returns fitted = false (and the start) when the fit fails to stay finite
    and inside the factor bounds. */
Result fit (const Point& p, const Factors& start) noexcept;
} // namespace PrototypeFit
