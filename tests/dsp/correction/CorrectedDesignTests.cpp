/*
 * Measures how closely sections made by designCorrected follow the analog magnitude, and compares
 * them with the plain design. The helpers turn one prototype into a corrected and a plain section,
 * evaluate analog and digital responses in double precision, and reduce the difference to decibel
 * errors that the tests bound. Further tests cover stability over a dense sweep of rates, the
 * fallback to the plain design, the sign of the numerator's s-term, and the section members a
 * design must leave alone.
 */
#include "EqualizerPrototypes.h"
#include "dsp/correction/SecondOrderCorrectors.h"
#include "dsp/design/BiquadraticFilter.h"
#include "dsp/filters/TBiquadSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Double-precision coefficients, so that tests can also write prototypes by hand in terms of w0
// without casting each term.
struct Prototype
{
    double n2, n1, n0, d2, d1, d0;
};

Prototype of (const EqualizerPrototype& p)
{
    return { p.n2, p.n1, p.n0, p.d2, p.d1, p.d0 };
}

// Prototypes are given in single precision, as designCorrected receives them; the analog reference is computed from
// exactly those values.
Prototype rounded (const Prototype& p)
{
    // Without this step the reference would differ from what the design was given, and rounding of
    // the input would count as a design error.
    return { float (p.n2), float (p.n1), float (p.n0), float (p.d2), float (p.d1), float (p.d0) };
}

double analogMagnitude (const Prototype& p, double f)
{
    // s = jω, with f in hertz.
    const std::complex<double> s (0.0, 2.0 * pi * f);
    return std::abs ((p.n2 * s * s + p.n1 * s + p.n0) / (p.d2 * s * s + p.d1 * s + p.d0));
}

double digitalMagnitude (const TBiquadSection& b, double f, double fs)
{
    // z1 is one sample of delay, e^(−j·2πf/fs). The section stores its feedback coefficients
    // negated, so they are subtracted from 1 here.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / fs);
    return std::abs ((double (b.b0) + double (b.b1) * z1 + double (b.b2) * z1 * z1) /
                     (1.0 - double (b.na1) * z1 - double (b.na2) * z1 * z1));
}

double db (double magnitude)
{
    return 20.0 * std::log10 (magnitude);
}

bool isStable (const TBiquadSection& b)
{
    // The stability triangle for 1 − na1·z⁻¹ − na2·z⁻²: both poles lie inside the unit circle when
    // |na2| < 1 and |na1| < 1 − na2. For na1 = 1.8 and na2 = −0.9 this reads 1.8 < 1.9, which is
    // stable. A NaN in na1 or na2 fails the comparisons, so those two need no isfinite test.
    return std::isfinite (b.b0) && std::isfinite (b.b1) && std::isfinite (b.b2) && std::fabs (b.na2) < 1.0f &&
           std::fabs (b.na1) < 1.0f - b.na2;
}

TBiquadSection corrected (const Prototype& p, float fs)
{
    TBiquadSection b;
    b.designCorrected (fs, float (p.n2), float (p.n1), float (p.n0), float (p.d2), float (p.d1), float (p.d0));
    return b;
}

TBiquadSection plain (const Prototype& p, float fs)
{
    TBiquadSection b;
    // design takes no rate argument, so the rate has to be in the section before the call;
    // designCorrected receives it as a parameter instead.
    b.sampleRate = fs;
    b.design (float (p.n2), float (p.n1), float (p.n0), float (p.d2), float (p.d1), float (p.d0));
    return b;
}

struct Errors
{
    double low = 0.0;  // worst |dB error| from 20 Hz up to fs/8
    double high = 0.0; // worst above fs/8, up to 20 kHz
    double worst() const { return std::max (low, high); }
};

Errors measure (const Prototype& p, const TBiquadSection& b, double fs)
{
    Errors e;
    const Prototype r = rounded (p);
    // Keeps the sweep below Nyquist at low rates: 32 kHz would stop at 15996.8 Hz, while 44.1 kHz
    // and above reach the full 20 kHz.
    const double top = std::min (20000.0, 0.4999 * fs);
    for (int i = 0; i <= 600; ++i)
    {
        // Logarithmic spacing over 601 points; with top = 20 kHz the middle point, i = 300, is
        // about 632 Hz.
        const double f = 20.0 * std::pow (top / 20.0, i / 600.0);
        const double err = std::fabs (db (digitalMagnitude (b, f, fs)) - db (analogMagnitude (r, f)));
        // A reference, so that the next line updates the chosen field of e. At 48 kHz the split is
        // at 6 kHz.
        double& band = f <= fs / 8.0 ? e.low : e.high;
        band = std::max (band, err);
    }
    return e;
}

// The root-mean-square dB error over the three decades below Nyquist, magnitudes floored at −60 dB.
double rmsError (const Prototype& p, const TBiquadSection& b, double fs)
{
    const Prototype r = rounded (p);
    double sum = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        // The points run from fs/2000 to just short of Nyquist: 24 Hz to about 23.2 kHz at 48 kHz.
        // Nyquist itself is left out.
        const double f = 0.5 * fs * std::pow (10.0, -3.0 + 3.0 * i / 200.0);
        // The floor also keeps a zero magnitude away from the logarithm, where it would turn the
        // whole sum infinite or NaN.
        const double e =
            db (std::max (digitalMagnitude (b, f, fs), 1e-3)) - db (std::max (analogMagnitude (r, f), 1e-3));
        sum += e * e;
    }
    return std::sqrt (sum / 200.0);
}

const char* kindOf (EqualizerPrototype::Band band)
{
    switch (band)
    {
        case EqualizerPrototype::Band::mid:
            return "full (mid band)";
        case EqualizerPrototype::Band::highBoost:
            return "full (high band boost)";
        case EqualizerPrototype::Band::highPass:
            return "high-pass";
        case EqualizerPrototype::Band::lowPass:
            return "low-pass";
    }
    // Reached only by a value outside the enumerators; it gives every path a result.
    return "";
}
} // namespace

TEST (CorrectedDesign, FollowsTheEqualizerPrototypesAtTheCommonRates)
{
    for (const float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        // Per band, the first Errors collects the corrected design and the second the plain one.
        std::map<EqualizerPrototype::Band, std::pair<Errors, Errors>> worst;
        for (const auto& e : equalizerPrototypes())
        {
            const Errors c = measure (of (e), corrected (of (e), fs), fs);
            const Errors u = measure (of (e), plain (of (e), fs), fs);
            EXPECT_LT (c.low, 0.25) << e.name << " at " << fs;
            EXPECT_LT (c.high, 1.0) << e.name << " at " << fs;

            auto& w = worst[e.band];
            w.first.low = std::max (w.first.low, c.low);
            w.first.high = std::max (w.first.high, c.high);
            w.second.low = std::max (w.second.low, u.low);
            w.second.high = std::max (w.second.high, u.high);
        }

        // The comparison uses band-wide maxima, so a single position may gain less than a factor
        // of three from the correction. A band whose corrected maximum is 0.2 dB needs a plain
        // maximum above 0.6 dB.
        for (const auto& [band, w] : worst)
        {
            std::printf ("%6.0f Hz %-23s worst error corrected %.3f dB below fs/8, %.3f dB above; plain %.3f, %.3f\n",
                         double (fs), kindOf (band), w.first.low, w.first.high, w.second.low, w.second.high);

            // The equalizer's high-pass resonances lie far below Nyquist, where there is nothing to correct.
            if (band != EqualizerPrototype::Band::highPass)
                EXPECT_GT (w.second.worst(), 3.0 * w.first.worst()) << kindOf (band) << " at " << fs;
        }
    }
}

TEST (CorrectedDesign, EveryKindMeetsTheAnalogMagnitudeAtNyquistAndBeatsThePlainDesign)
{
    const double fs = 48000.0, w0 = 2.0 * pi * 7000.0, x = 0.8;
    struct Case
    {
        const char* kind;
        Prototype p;
        // False where n0 = 0: the analog magnitude at DC is then zero and cannot serve as a
        // divisor.
        bool keepsDc;
    };
    // One case per combination of numerator terms. The last case is the "full" case with numerator
    // and denominator both doubled, so it describes the same response and shows that d2 need not
    // be 1.
    const Case cases[] = {
        { "high-pass", { 2.0, 0.0, 0.0, 1.0, x * w0, w0 * w0 }, false },
        { "low-pass", { 0.0, 0.0, 2.0 * w0 * w0, 1.0, x * w0, w0 * w0 }, true },
        { "band-pass", { 0.0, 0.5 * w0, 0.0, 1.0, x * w0, w0 * w0 }, false },
        { "notch", { 0.7, 0.0, w0 * w0, 1.0, x * w0, w0 * w0 }, true },
        { "n1 + n0", { 0.0, 3.0 * w0, w0 * w0, 1.0, x * w0, w0 * w0 }, true },
        { "n2 + n1", { 1.0, 2.0 * w0, 0.0, 1.0, x * w0, w0 * w0 }, false },
        { "full", { 2.0, 1.5 * w0, w0 * w0, 1.0, x * w0, w0 * w0 }, true },
        { "full, scaled denominator", { 4.0, 3.0 * w0, 2.0 * w0 * w0, 2.0, 2.0 * x * w0, 2.0 * w0 * w0 }, true },
    };

    for (const auto& c : cases)
    {
        const TBiquadSection b = corrected (c.p, float (fs));
        const Prototype r = rounded (c.p);
        ASSERT_TRUE (isStable (b)) << c.kind;

        // At Nyquist z⁻¹ = −1, so the odd terms change sign. The divisor needs no fabs because the
        // stability check above already implies 1 + na1 − na2 > 0.
        const double atNyquist = std::fabs (double (b.b0) - double (b.b1) + double (b.b2)) / (1.0 + b.na1 - b.na2);
        EXPECT_NEAR (atNyquist / analogMagnitude (r, 0.5 * fs), 1.0, 1e-4) << c.kind;
        if (c.keepsDc)
            EXPECT_NEAR (digitalMagnitude (b, 0.0, fs) / analogMagnitude (r, 0.0), 1.0, 1e-4) << c.kind;

        // A ratio of errors rather than a fixed bound, since the plain design's error differs from
        // kind to kind.
        EXPECT_LT (rmsError (c.p, b, fs), 0.5 * rmsError (c.p, plain (c.p, float (fs)), fs)) << c.kind;
    }
}

TEST (CorrectedDesign, NoReachablePrototypeIsUnstableAtAnyRate)
{
    std::vector<float> rates { 11025.0f, 16000.0f, 22050.0f, 32000.0f,  44100.0f,
                               48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };
    // Steps of 100 Hz from 11025 end at 191925 and of the listed rates hit only 11025 again, which
    // is why the common rates are added separately. Together that is 1820 rates for 350
    // prototypes.
    for (float fs = 11025.0f; fs <= 192000.0f; fs += 100.0f)
        rates.push_back (fs);

    const auto prototypes = equalizerPrototypes();
    int unstable = 0;
    for (const float fs : rates)
        for (const auto& e : prototypes)
            if (! isStable (corrected (of (e), fs)))
            {
                ++unstable;
                ADD_FAILURE() << e.name << " at " << fs << " Hz";
            }
    EXPECT_EQ (unstable, 0);
}

TEST (CorrectedDesign, FallsBackToThePlainDesignWhereTheCorrectionCannotApply)
{
    // The low-pass "Bypass" position at 11025 Hz lies far beyond the tables; read as they stand, they extrapolate
    // into factors that give no usable section.
    const auto prototypes = equalizerPrototypes();
    const auto bypass =
        std::find_if (prototypes.begin(), prototypes.end(), [] (const auto& e) { return e.name == "lpf 4"; });
    // Must stop the test here, because bypass is dereferenced below.
    ASSERT_NE (bypass, prototypes.end());
    {
        // Calls the low-pass corrector directly, to confirm that this position really is one where
        // the correction yields no usable result. Otherwise the first case below could pass
        // without a fallback. Array indices are powers of s.
        BiquadraticFilter f;
        const Prototype p = rounded (of (*bypass));
        f.analogNumerator[0] = p.n0;
        f.analogDenominator[0] = p.d0;
        f.analogDenominator[1] = p.d1;
        f.analogDenominator[2] = p.d2;
        const bool usable = correctLowPass (11025.0, CorrectionTables::get().lowPass, f);
        const double* d = f.analogDenominator.get();
        // A section needs all three denominator terms positive, so a refusal by the corrector and
        // a non-positive term count alike.
        EXPECT_FALSE (usable && d[0] > 0.0 && d[1] > 0.0 && d[2] > 0.0);
    }

    const double w0 = 2.0 * pi * 1000.0;
    struct Case
    {
        const char* what;
        Prototype p;
        float fs;
    };
    // Apart from the bypass, each case removes something the correction builds on: a positive d0
    // and a non-zero d2 for the natural frequency, a non-zero d1 for the damping, or any numerator
    // at all.
    const Case cases[] = {
        { "low-pass bypass at 11025 Hz", of (*bypass), 11025.0f },
        { "d0 = 0", { 1.0, 0.0, 0.0, 1.0, 100.0, 0.0 }, 48000.0f },
        { "d0 < 0", { 1.0, 2.0, 3.0, 1.0, 100.0, -5.0 }, 48000.0f },
        { "no s² term in the denominator", { 0.0, 0.0, w0, 0.0, 1.0, w0 }, 48000.0f },
        { "no damping", { 0.0, 0.0, w0 * w0, 1.0, 0.0, w0 * w0 }, 48000.0f },
        { "all-zero numerator", { 0.0, 0.0, 0.0, 1.0, w0, w0 * w0 }, 48000.0f },
    };
    for (const auto& c : cases)
    {
        const TBiquadSection b = corrected (c.p, c.fs), expected = plain (c.p, c.fs);
        const float got[] = { b.b0, b.b1, b.b2, b.na1, b.na2 };
        const float want[] = { expected.b0, expected.b1, expected.b2, expected.na1, expected.na2 };
        // The tolerance is absolute up to magnitude 1 and relative above it, so a coefficient of
        // 1.8 may differ by 1.8e-6.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (got[i], want[i], 1e-6f * std::max (1.0f, std::fabs (want[i])))
                << c.what << ", coefficient " << i;
    }

    const TBiquadSection silent = corrected ({ 0.0, 0.0, 0.0, 1.0, w0, w0 * w0 }, 48000.0f);
    EXPECT_EQ (silent.b0, 0.0f);
    EXPECT_EQ (silent.b1, 0.0f);
    EXPECT_EQ (silent.b2, 0.0f);
}

TEST (CorrectedDesign, KeepsTheSignOfANegativeNumeratorDamping)
{
    const double w0 = 2.0 * pi * 9000.0;
    const Prototype positive { 1.0, 0.6 * w0, w0 * w0, 1.0, 0.6 * w0, w0 * w0 };
    Prototype negative = positive;
    negative.n1 = -negative.n1; // an all-pass

    const TBiquadSection p = corrected (positive, 44100.0f), n = corrected (negative, 44100.0f);
    // Changing the sign of n1 mirrors the numerator's zeros about the imaginary axis, which in z
    // reverses the coefficient order: b0 and b2 trade places while b1 and the feedback stay. Exact
    // equality holds only if both signs run through the same arithmetic.
    EXPECT_EQ (n.b0, p.b2);
    EXPECT_EQ (n.b1, p.b1);
    EXPECT_EQ (n.b2, p.b0);
    EXPECT_EQ (n.na1, p.na1);
    EXPECT_EQ (n.na2, p.na2);
    // The product of the zeros is b2/b0, so this places at least one zero outside the unit circle;
    // a design that dropped the sign would fail here.
    EXPECT_LT (std::fabs (n.b0), std::fabs (n.b2));
}

TEST (CorrectedDesign, TouchesNeitherTheStateNorTheSampleRate)
{
    TBiquadSection b;
    // Deliberately different from the 44100 passed below, so a design that stored its rate would
    // show. The state values are exact in binary, which permits exact comparison.
    b.sampleRate = 96000.0f;
    b.x1 = 0.25f;
    b.x2 = -0.5f;
    b.y1 = 0.125f;
    b.y2 = 2.0f;
    const double w0 = 2.0 * pi * 5000.0;
    b.designCorrected (44100.0f, 1.0f, float (2.0 * w0), float (w0 * w0), 1.0f, float (w0), float (w0 * w0));

    EXPECT_EQ (b.sampleRate, 96000.0f);
    EXPECT_EQ (b.x1, 0.25f);
    EXPECT_EQ (b.x2, -0.5f);
    EXPECT_EQ (b.y1, 0.125f);
    EXPECT_EQ (b.y2, 2.0f);
    // Guards against passing on a call that did nothing and left b1 at zero.
    EXPECT_NE (b.b1, 0.0f);
}
