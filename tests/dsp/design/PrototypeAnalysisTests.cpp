/*
 * Tests the step that reduces an analog prototype to a kind and a few normalised parameters, and
 * the double-precision filter that carries the prototype. The analysis tests write coefficients
 * built from chosen parameters into a BiquadraticFilter and expect the analysis to recover those
 * parameters. The last test uses the digital side of the same class, running a resonator and
 * comparing its settled output with the theoretical gain before it looks at copying and clearing
 * state.
 */
#include "dsp/design/BiquadraticFilter.h"
#include "dsp/design/PrototypeAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The filter's arrays are indexed by the power of s, the reverse of the argument order.
void setPrototype (BaseFilter& f, double n2, double n1, double n0, double d2, double d1, double d0)
{
    f.analogNumerator[0] = n0;
    f.analogNumerator[1] = n1;
    f.analogNumerator[2] = n2;
    f.analogDenominator[0] = d0;
    f.analogDenominator[1] = d1;
    f.analogDenominator[2] = d2;
}

// w is in radians per second here, not hertz.
double analogMagnitude (const BaseFilter& f, double w)
{
    const std::complex<double> s (0.0, w);
    const double* n = f.analogNumerator.get();
    const double* d = f.analogDenominator.get();
    return std::abs ((n[2] * s * s + n[1] * s + n[0]) / (d[2] * s * s + d[1] * s + d[0]));
}
} // namespace

TEST (PrototypeAnalysis, ClassifiesByTheNumeratorTermsThatAreExactlyZero)
{
    struct Case
    {
        double n2, n1, n0;
        PrototypeKind kind;
    };
    // The comparison with zero is exact: 1e-30 still counts as a present term, while −0.0 equals
    // zero and counts as absent.
    const Case cases[] = {
        { 2.0, 0.0, 0.0, PrototypeKind::highPass },
        { 0.0, 0.0, 3.0, PrototypeKind::lowPass },
        { 2.0, 0.0, 3.0, PrototypeKind::notch },
        { 0.0, -1.0, 0.0, PrototypeKind::bandPass },
        { 0.0, 1.0, 3.0, PrototypeKind::firstOrderNumerator },
        { 2.0, 1.0, 0.0, PrototypeKind::noConstantTerm },
        { 2.0, 1.0, 1e-30, PrototypeKind::full },
        { 0.0, 0.0, 0.0, PrototypeKind::none },
        { -0.0, 0.0, -0.0, PrototypeKind::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (classifyPrototype (c.n2, c.n1, c.n0), c.kind) << c.n2 << " " << c.n1 << " " << c.n0;
}

TEST (PrototypeAnalysis, NormalisesEachKindAndMeasuresTheNyquistMagnitude)
{
    const double fs = 48000.0, w0 = 2.0 * pi * 3000.0, x = 0.7;
    struct Case
    {
        const char* kind;
        double n2, n1, n0;
        double g, p1, p2;
    };
    // Each numerator is assembled from the expected g, p1 and p2, and their role depends on the
    // kind. The notch uses n2 = g·p1², so 0.5·4 must yield p1 = 2; with n1 + n0 the s-term is
    // g·p1·w0; with n2 + n1, g is n2 itself.
    const Case cases[] = {
        { "high-pass", 3.0, 0.0, 0.0, 3.0, 1.0, 0.0 },
        { "low-pass", 0.0, 0.0, 2.0 * w0 * w0, 2.0, 0.0, 0.0 },
        { "notch", 0.5 * 4.0, 0.0, 0.5 * w0 * w0, 0.5, 2.0, 0.0 },
        { "band-pass", 0.0, 5.0 * w0, 0.0, 5.0, 0.0, 0.0 },
        { "n1 + n0", 0.0, 4.0 * 1.5 * w0, 4.0 * w0 * w0, 4.0, 1.5, 0.0 },
        { "n2 + n1", 2.0, 2.0 * 0.25 * w0, 0.0, 2.0, 0.25, 0.0 },
        // p1² s² + p1·p2·w0·s + w0², scaled by g = 3, with a negative numerator damping.
        { "full", 3.0 * 2.25, 3.0 * 1.5 * -0.4 * w0, 3.0 * w0 * w0, 3.0, 1.5, -0.4 },
    };

    for (const auto& c : cases)
    {
        BiquadraticFilter f;
        setPrototype (f, c.n2, c.n1, c.n0, 1.0, x * w0, w0 * w0);
        PrototypeAnalysis a;
        analysePrototype (fs, a, f);

        EXPECT_NEAR (a.gainReference, c.g, 1e-12 * c.g) << c.kind;
        EXPECT_NEAR (a.numeratorScale, c.p1, 1e-12) << c.kind;
        EXPECT_NEAR (a.numeratorDamping, c.p2, 1e-12) << c.kind;
        EXPECT_NEAR (a.naturalFrequency, w0, 1e-9 * w0) << c.kind;
        EXPECT_NEAR (a.damping, x, 1e-12) << c.kind;
        // π·fs is Nyquist in radians per second. The stored magnitude excludes the overall gain,
        // hence the division by g.
        EXPECT_NEAR (a.nyquistMagnitude, analogMagnitude (f, pi * fs) / c.g, 1e-12) << c.kind;

        // The filter comes back exactly as it was given.
        EXPECT_EQ (f.analogNumerator[0], c.n0) << c.kind;
        EXPECT_EQ (f.analogNumerator[1], c.n1) << c.kind;
        EXPECT_EQ (f.analogNumerator[2], c.n2) << c.kind;
    }
}

TEST (PrototypeAnalysis, APeakWithEqualOuterTermsSitsAtZeroDecibels)
{
    // As the mid band writes it: n2 = d2 and n0 = d0, only the s-terms differ.
    BiquadraticFilter f;
    const double d0 = 4.0e7, d1 = 1500.0, n1 = 6000.0;
    setPrototype (f, 1.0, n1, d0, 1.0, d1, d0);
    PrototypeAnalysis a;
    analysePrototype (44100.0, a, f);

    EXPECT_DOUBLE_EQ (a.gainReference, 1.0);
    EXPECT_DOUBLE_EQ (a.numeratorScale, 1.0);
    // The natural frequency is sqrt(4e7) ≈ 6324.6, so the damping is 1500/6324.6 ≈ 0.237 and the
    // numerator's is four times that, about 0.949.
    EXPECT_NEAR (a.numeratorDamping, (n1 / d1) * a.damping, 1e-12);
}

TEST (BiquadraticFilter, RunsTheDifferenceEquationOnItsDigitalCoefficients)
{
    BiquadraticFilter f;
    EXPECT_EQ (f.order, 2);
    EXPECT_EQ (f.stateOrder, 2);

    // A resonator: y = x + 1.2·y₁ − 0.72·y₂, whose response to a sine settles to |H| at that frequency.
    f.digitalNumerator[0] = 1.0;
    f.digitalDenominator[0] = 1.0;
    // Denominator coefficients are stored with the sign they have in the transfer function,
    // opposite to the recurrence above.
    f.digitalDenominator[1] = -1.2;
    f.digitalDenominator[2] = 0.72;

    const double w = 0.3;
    std::vector<double> in (4000), out (4000);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = std::sin (w * static_cast<double> (n));
    f.process (in.data(), out.data(), static_cast<int> (in.size()));

    double peak = 0.0;
    // The pole radius is sqrt(0.72) ≈ 0.85, so the transient has long died out after 3000 samples.
    // The remaining 1000 samples meet the sine at many phases, close enough to its crest for the
    // 1e-3 tolerance.
    for (size_t n = 3000; n < out.size(); ++n)
        peak = std::max (peak, std::fabs (out[n]));
    const std::complex<double> z1 = std::polar (1.0, -w);
    EXPECT_NEAR (peak, std::abs (1.0 / (1.0 - 1.2 * z1 + 0.72 * z1 * z1)), 1e-3);

    BiquadraticFilter other;
    other.copyStateFrom (f);
    EXPECT_EQ (other.pastOutputs[1], f.pastOutputs[1]);
    EXPECT_EQ (other.pastInputs[2], f.pastInputs[2]);
    // A block of zero samples has to be accepted as well.
    f.process (in.data(), out.data(), 0);
    f.clearState();
    EXPECT_EQ (f.pastOutputs[1], 0.0);
}
