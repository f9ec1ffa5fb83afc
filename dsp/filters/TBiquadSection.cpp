/*
 * Runs a second-order filter over audio blocks and computes its coefficients from analog
 * prototypes. The plain designs substitute s = K(1 - 1/z)/(1 + 1/z) and store the feedback terms
 * already negated, so the loop only adds. The corrected design first lets a corrector chosen by
 * prototype kind adjust the analog coefficients, and falls back to the untouched prototype when
 * that or the check after it fails. Designs write coefficients and processing writes history, so a
 * redesign leaves the signal history in place.
 */
#include "dsp/filters/TBiquadSection.h"

#include "dsp/correction/CorrectionTables.h"
#include "dsp/correction/SecondOrderCorrectors.h"
#include "dsp/design/BiquadraticFilter.h"
#include "dsp/design/PrototypeAnalysis.h"

#include <algorithm>
#include <cmath>

void TBiquadSection::process (TAudioBlock& block) noexcept
{
    // State is held in locals during the loop and stored afterwards, so the next block continues
    // without a break.
    float xa = x1, xb = x2, ya = y1, yb = y2;
    float* s = block.data();

    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        const float x = s[i];
        const float y = b0 * x + b1 * xa + b2 * xb + na1 * ya + na2 * yb;
        // The older sample must be moved on before the newer one overwrites it.
        xb = xa;
        xa = x;
        yb = ya;
        ya = y;
        s[i] = y;
    }

    x1 = xa;
    x2 = xb;
    y1 = ya;
    y2 = yb;
}

void TBiquadSection::makeFlat() noexcept
{
    b0 = 1.0f;
    b1 = b2 = na1 = na2 = 0.0f;
}

void TBiquadSection::designDouble (double a, double b, double c, double d, double e, double f) noexcept
{
    const double K = 2.0 * static_cast<double> (sampleRate);
    const double K2 = K * K;
    // The denominator's leading term; dividing by it makes the coefficient of y[n] equal to 1, so
    // it must not be zero.
    const double D = d * K2 + e * K + f;

    // At DC the K terms cancel and the gain is c/f; at Nyquist the s² terms remain and it is a/d,
    // if d is not zero.
    b0 = static_cast<float> ((a * K2 + b * K + c) / D);
    b1 = static_cast<float> (2.0 * (c - a * K2) / D);
    b2 = static_cast<float> ((a * K2 - b * K + c) / D);
    na1 = static_cast<float> (2.0 * (d * K2 - f) / D);
    na2 = static_cast<float> ((e * K - d * K2 - f) / D);
}

void TBiquadSection::design (float a, float b, float c, float d, float e, float f) noexcept
{
    designDouble (a, b, c, d, e, f);
}

// Damping is the reciprocal of Q, so about 1.414 gives a Butterworth response. With only a
// constant numerator, b1 is twice b0 and b2 equals it, which puts both zeros at Nyquist and keeps
// the DC gain at 1.
void TBiquadSection::designLowPass (float frequency, float damping) noexcept
{
    const double K = 2.0 * static_cast<double> (sampleRate);
    const float w = frequency * 6.2831855f;
    const double w2 = static_cast<double> (w * w);
    const double D = K * K + w2 + static_cast<double> (damping) * K * w;

    b0 = static_cast<float> (w2 / D);
    b2 = b0;
    b1 = static_cast<float> (2.0 * w2 / D);
    na1 = static_cast<float> (2.0 * (K * K - w2) / D);
    na2 = static_cast<float> ((static_cast<double> (damping) * K * w - K * K - w2) / D);
}

void TBiquadSection::designPeak (float gainDb, float frequency, float q) noexcept
{
    if (std::fabs (gainDb) < 0.01f)
    {
        makeFlat();
        return;
    }

    const double w = static_cast<double> (frequency * 6.2831855f);
    // Taken from the absolute gain, so A is at least 1 for cuts as well.
    const double A = std::pow (10.0, std::fabs (static_cast<double> (gainDb)) / 20.0);
    const double wq = w / static_cast<double> (q);
    const bool boost = gainDb > 0.0f;

    // A widens the numerator for a boost and the denominator for a cut, so a cut is the exact
    // inverse of the equal boost. At the centre only the middle terms remain: 6 dB gives A of
    // about 1.995, hence a gain of 1.995 or 1/1.995. A q of zero would divide by zero above.
    designDouble (1.0, boost ? A * wq : wq, w * w, 1.0, boost ? wq : A * wq, w * w);
}

namespace
{
// The bilinear transform with K = 2·rate, normalised by the denominator's constant term; false when a
// coefficient is not finite or the denominator is not stable.
bool transform (double rate, const double* num, const double* den, float* out) noexcept
{
    // Coefficients are indexed by power of s, constant first, the reverse of designDouble's
    // argument order.
    const double K = 2.0 * rate, K2 = K * K;
    const double n0 = num[2] * K2 + num[1] * K + num[0];
    const double n1 = 2.0 * num[0] - 2.0 * num[2] * K2;
    const double n2 = num[2] * K2 - num[1] * K + num[0];
    const double d0 = den[2] * K2 + den[1] * K + den[0];
    const double d1 = 2.0 * den[0] - 2.0 * den[2] * K2;
    const double d2 = den[2] * K2 - den[1] * K + den[0];

    out[0] = static_cast<float> (n0 / d0);
    out[1] = static_cast<float> (n1 / d0);
    out[2] = static_cast<float> (n2 / d0);
    out[3] = static_cast<float> (-(d1 / d0));
    out[4] = static_cast<float> (-(d2 / d0));

    // Also catches a zero d0, whose division leaves infinities or NaN.
    for (int i = 0; i < 5; ++i)
        if (! std::isfinite (out[i]))
            return false;

    // 1 − na1·z⁻¹ − na2·z⁻² has both roots inside the unit circle.
    return std::fabs (out[4]) < 1.0f && std::fabs (out[3]) < 1.0f - out[4];
}

bool correct (PrototypeKind kind, double rate, BiquadraticFilter& filter)
{
    const CorrectionTables& t = CorrectionTables::get();
    switch (kind)
    {
        case PrototypeKind::highPass:
            return correctHighPass (rate, t.highPass, filter);
        case PrototypeKind::lowPass:
            return correctLowPass (rate, t.lowPass, filter);
        case PrototypeKind::notch:
            return correctNotch (rate, t.notch, filter);
        case PrototypeKind::bandPass:
            return correctBandPass (rate, t.bandPass, filter);
        case PrototypeKind::firstOrderNumerator:
            return correctFirstOrderNumerator (rate, t.firstOrderNumerator, filter);
        case PrototypeKind::noConstantTerm:
            return correctNoConstantTerm (rate, t.noConstantTerm, filter);
        case PrototypeKind::full:
            return correctFull (rate, t.full, filter);
        case PrototypeKind::none:
            break;
    }
    // Reports failure for a prototype with no corrector, which sends the caller to the plain
    // design.
    return false;
}
} // namespace

void TBiquadSection::designCorrected (float rate, float n2, float n1, float n0, float d2, float d1, float d0) noexcept
{
    const double r = rate;
    // The arguments arrive highest power first and are stored constant first, as transform reads
    // them.
    const double num[3] = { n0, n1, n2 };
    const double den[3] = { d0, d1, d2 };

    BiquadraticFilter filter;
    std::copy (num, num + 3, filter.analogNumerator.get());
    std::copy (den, den + 3, filter.analogDenominator.get());

    const PrototypeKind kind = classifyPrototype (num[2], num[1], num[0]);
    float c[5];
    // The order matters: the corrector runs only for a known kind with a positive constant term,
    // and transform then reads what it left in the filter's arrays.
    const bool corrected = kind != PrototypeKind::none && den[0] > 0.0 && correct (kind, r, filter) &&
                           transform (r, filter.analogNumerator.get(), filter.analogDenominator.get(), c);
    // num and den still hold the original prototype because the filter was given copies. transform
    // overwrites all five values, so nothing of a rejected attempt remains.
    if (! corrected)
        transform (r, num, den, c);

    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    na1 = c[3];
    na2 = c[4];
}
