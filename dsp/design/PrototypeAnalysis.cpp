/*
 * Sorts a second-order prototype by its nonzero numerator terms and reduces it to the few numbers
 * the correctors use. The kind selects the reference gain g, the numerator is divided by g, and
 * the magnitude at Nyquist and the shape parameters follow from the result. d0 must be positive,
 * because its square root is a divisor.
 */
#include "dsp/design/PrototypeAnalysis.h"

#include <cmath>

PrototypeKind classifyPrototype (double n2, double n1, double n0) noexcept
{
    // The comparison is exact, so a tiny leftover counts as a term: n1 = 1e-20 beside nonzero n2
    // and n0 selects full, not notch.
    const bool s2 = n2 != 0.0, s1 = n1 != 0.0, s0 = n0 != 0.0;

    if (s2)
        return s1 ? (s0 ? PrototypeKind::full : PrototypeKind::noConstantTerm)
                  : (s0 ? PrototypeKind::notch : PrototypeKind::highPass);
    if (s1)
        return s0 ? PrototypeKind::firstOrderNumerator : PrototypeKind::bandPass;
    return s0 ? PrototypeKind::lowPass : PrototypeKind::none;
}

void analysePrototype (double sampleRate, PrototypeAnalysis& out, BaseFilter& filter)
{
    const double* num = filter.analogNumerator.get();
    const double* den = filter.analogDenominator.get();
    const double n0 = num[0], n1 = num[1], n2 = num[2];
    const double d0 = den[0], d1 = den[1], d2 = den[2];
    const PrototypeKind kind = classifyPrototype (n2, n1, n0);

    double g = 1.0;
    switch (kind)
    {
        case PrototypeKind::highPass:
        case PrototypeKind::noConstantTerm:
            // With d2 = 1 this is the gain at infinite frequency; these kinds have no DC gain to
            // refer to.
            g = n2;
            break;
        case PrototypeKind::lowPass:
        case PrototypeKind::notch:
        case PrototypeKind::firstOrderNumerator:
        case PrototypeKind::full:
            // The gain at DC, which makes the normalised n0 equal to d0.
            g = n0 / d0;
            break;
        case PrototypeKind::bandPass:
            // Neither end of the spectrum has gain here, so g is chosen to make the normalised n1
            // equal to w0.
            g = n1 / std::sqrt (d0);
            break;
        case PrototypeKind::none:
            break;
    }

    // The normalised numerator is computed aside so that the filter's own coefficients stay exactly as they came.
    const double n0n = n0 / g, n1n = n1 / g, n2n = n2 / g;

    const double wN = 3.141592653589793 * sampleRate;
    const double wN2 = wN * wN;
    // At s = j·wN, s² is -wN², so the s² and constant terms form the real part and the s term the
    // imaginary part.
    const double numRe = n0n - wN2 * n2n, numIm = wN * n1n;
    const double denRe = d0 - d2 * wN2, denIm = wN * d1;
    const double w0 = std::sqrt (d0);

    out.gainReference = g;
    out.nyquistMagnitude = std::sqrt ((numIm * numIm + numRe * numRe) / (denIm * denIm + denRe * denRe));
    out.naturalFrequency = w0;
    out.damping = d1 / w0;

    switch (kind)
    {
        case PrototypeKind::highPass:
            out.numeratorScale = 1.0;
            out.numeratorDamping = 0.0;
            break;
        case PrototypeKind::lowPass:
        case PrototypeKind::bandPass:
            out.numeratorScale = 0.0;
            out.numeratorDamping = 0.0;
            break;
        case PrototypeKind::notch:
            // n2 / g must not be negative, or the root is NaN. With n0 = d0 and n2 = 4, g is 1 and
            // the scale is 2.
            out.numeratorScale = std::sqrt (n2n);
            out.numeratorDamping = 0.0;
            break;
        case PrototypeKind::firstOrderNumerator:
        case PrototypeKind::noConstantTerm:
            out.numeratorScale = n1n / w0;
            out.numeratorDamping = 0.0;
            break;
        case PrototypeKind::full:
            out.numeratorScale = std::sqrt (n2n);
            // Follows from writing the numerator as (p1·s)² + p2·w0·(p1·s) + w0², with p1 = √n2n;
            // p2 carries the sign of n1n.
            out.numeratorDamping = n1n / (w0 * std::sqrt (n2n));
            break;
        case PrototypeKind::none:
            break;
    }
}
