/*
 * Checks the audio block and the filters built on it, mostly by measuring the response a design
 * really has. The magnitude helpers evaluate a section's coefficients at a chosen frequency, so
 * design tests need no audio, while the oversampler tests run signals block by block. One test
 * depends on order: the noise generator has a single seed for the whole process, and its starting
 * values can be seen just until something else draws from it.
 */
#include "dsp/engine/TAudioBlock.h"
#include "dsp/engine/TPublicEffect.h"
#include "dsp/filters/TBiquadSection.h"
#include "dsp/filters/TFirstOrderSection.h"
#include "dsp/filters/THalfBandOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The magnitude of a first- or second-order digital section at frequency f.
double magnitude (double b0, double b1, double b2, double na1, double na2, double f, double fs)
{
    // z⁻¹ on the unit circle: 1 at DC and −1 at half the sample rate.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const auto num = b0 + b1 * z1 + b2 * z1 * z1;
    // The sections store their feedback coefficients already negated, hence the minus signs here.
    const auto den = 1.0 - na1 * z1 - na2 * z1 * z1;
    return std::abs (num / den);
}

double magnitude (const TBiquadSection& s, double f)
{
    return magnitude (s.b0, s.b1, s.b2, s.na1, s.na2, f, s.sampleRate);
}

double magnitude (const TFirstOrderSection& s, double f)
{
    return magnitude (s.b0, s.b1, 0.0, s.na1, 0.0, f, s.sampleRate);
}
} // namespace

TEST (TAudioBlock, SamplesAreAlignedAndOperationsTouchAllThirtyTwo)
{
    // An array shows that the size of a block keeps its neighbours aligned too, not just the
    // first.
    TAudioBlock blocks[3];
    for (auto& b : blocks)
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (b.data()) % 16u, 0u);

    TAudioBlock copy (blocks[1]);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (copy.data()) % 16u, 0u);

    TAudioBlock x, y;
    x.fill (TAudioBlock::fillOne);
    y.fill (7);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (y[i], 0.0f);

    // 0 + 3·1 = 3, then 3·3 = 9, then half of that is 4.5. The product reads and writes the same
    // block, which must work in place.
    y.addScaled (x, 3.0f);
    y.setProduct (y, y);
    y.scale (0.5f);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (y[i], 4.5f);
}

// The anti-denormal block is built during static initialisation from the first 32 noise values of the process.
// Must run before anything else in this binary draws noise: the seed is process-wide.
TEST (TAudioBlock, NoiseStartsFromSeedOneWithTheKnownValues)
{
    const auto& first = TPublicEffect::getAntiDenormalNoise();
    // Dividing undoes the scaling of the block to 1e-10. Seed 1 steps to 1103527590, whose low 30
    // bits are 29785766; divided by 2^29 that is 0.05548, and minus 1 gives −0.94452.
    EXPECT_FLOAT_EQ (first[0] / 1.0e-10f, -0.9445197f);
    EXPECT_FLOAT_EQ (first[1] / 1.0e-10f, -0.2970348f);
    EXPECT_FLOAT_EQ (first[2] / 1.0e-10f, 0.2346060f);
    EXPECT_FLOAT_EQ (first[3] / 1.0e-10f, -0.8618644f);

    // Those were the only draws so far, and the next fill continues the same sequence.
    std::uint32_t seed = 1;
    for (int i = 0; i < 32; ++i)
        seed = seed * 1103515245u + 12345u;
    // Stops on a mismatch, as every comparison below continues from this seed.
    ASSERT_EQ (TAudioBlock::getNoiseSeed(), seed);

    TAudioBlock b;
    b.fill (TAudioBlock::fillNoise);
    for (int i = 0; i < 32; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        EXPECT_EQ (b[i], static_cast<float> (seed & 0x3fffffffu) * (1.0f / 536870912.0f) - 1.0f);
        EXPECT_GE (b[i], -1.0f);
        EXPECT_LT (b[i], 1.0f);
    }
}

TEST (TFirstOrderSection, HighPassHasUnityAtNyquistAndZeroAtDc)
{
    TFirstOrderSection s;
    s.sampleRate = 48000.0f;
    s.designHighPass (100.0f);
    // Opposite coefficients cancel at DC, where z⁻¹ is 1, which makes the zero there exact.
    EXPECT_FLOAT_EQ (s.b1, -s.b0);
    EXPECT_NEAR (magnitude (s, 0.0), 0.0, 1e-6);
    EXPECT_NEAR (magnitude (s, 24000.0), 1.0, 1e-6);
    // Bilinear without prewarping: -3 dB very close to 100 Hz at this rate.
    EXPECT_NEAR (20.0 * std::log10 (magnitude (s, 100.0)), -3.01, 0.02);
}

TEST (TFirstOrderSection, CorrectedDesignKeepsDcGainAndHitsTheAnalogMagnitudeAtNyquist)
{
    // The analog section (a·s + b)/(c·s + d): its gain is b/d at DC and tends to a/c at high
    // frequencies. The first case rises from 0.1 towards 1.
    struct Case
    {
        float a, b, c, d;
    };
    // Shelves both ways, a high-pass (b = 0) and a low-pass (a = 0).
    const Case cases[] = { { 1.0f, 2000.0f, 1.0f, 20000.0f },
                           { 1.0f, 30000.0f, 1.0f, 3000.0f },
                           { 1.0f, 0.0f, 1.0f, 500.0f },
                           { 0.0f, 6000.0f, 1.0f, 6000.0f },
                           { 2.0f, 8000.0f, 1.0f, 9000.0f } };

    for (const auto& k : cases)
    {
        TFirstOrderSection s;
        s.sampleRate = 44100.0f;
        s.designCorrected (k.a, k.b, k.c, k.d);

        // Half the sample rate as an angular frequency, 2π·fs/2.
        const double wN = pi * 44100.0;
        const double analogNyquist =
            std::abs (std::complex<double> (k.b, k.a * wN) / std::complex<double> (k.d, k.c * wN));
        // The tolerance is relative to b/d, so the high-pass, where that is zero, has to be left
        // out.
        if (k.b > 0.0f)
            EXPECT_NEAR (magnitude (s, 0.0), k.b / k.d, 1e-4 * (k.b / k.d)) << k.a << " " << k.b;
        EXPECT_NEAR (magnitude (s, 22050.0), analogNyquist, 0.02 * analogNyquist) << k.a << " " << k.b;
    }
}

namespace
{
/** The section (na·s + nb)/(s + p′) that a first-order design realised, read back from its coefficients. */
struct Realised
{
    explicit Realised (const TFirstOrderSection& s)
    {
        // Inverts the bilinear transform with k = 2·fs. It gives na1 = (k − p′)/(k + p′), which is
        // solved for the pole, and b0 + b1 = 2·nb/(k + p′). b0·(k + p′)/k equals na + nb/k, so na
        // is exact when nb is zero, as in the high-pass test that reads it.
        const double k = 2.0 * s.sampleRate;
        pole = k * (1.0 - s.na1) / (1.0 + s.na1);
        na = s.b0 * (k + pole) / k;
        nb = (s.b0 + s.b1) * (k + pole) / 2.0;
    }
    double pole, na, nb;
};
} // namespace

TEST (TFirstOrderSection, CorrectedHighPassScalesPoleWithGain)
{
    // H(s) = a·s/(s + p): the pole moves by the same factor as the gain, the analog magnitude at Nyquist pulled
    // down by 1 − 0.075·p/wN, but never below 3/4.
    const double wN = pi * 44100.0;
    for (const double a : { 1.0, 3.0 })
        for (const double p : { 500.0, 200000.0, 2.0e6 })
        {
            TFirstOrderSection s;
            s.sampleRate = 44100.0f;
            s.designCorrected ((float) a, 0.0f, 1.0f, (float) p);
            const Realised r (s);

            // The first part is the analog magnitude at Nyquist. For p = 200000 it is 0.569, times
            // 0.892 gives 0.508; for p = 2e6 the second part would turn negative, so 3/4 applies
            // and the factor is 0.052.
            const double factor = wN / std::sqrt (p * p + wN * wN) * std::max (0.75, 1.0 - 0.075 * p / wN);
            EXPECT_NEAR (r.nb, 0.0, 1e-6 * a) << a << " " << p << ": a zero at DC";
            EXPECT_NEAR (r.pole / p, factor, 1e-4 * factor) << a << " " << p;
            EXPECT_NEAR (r.na / a, factor, 1e-4 * factor) << a << " " << p;
        }
}

TEST (TFirstOrderSection, CorrectedLowPassKeepsItsDcGainAndPullsThePoleDownNoFurtherThanTheFloor)
{
    // H(s) = b/(s + p): a′ is floored at 1e−8, so the pole lies below the zero; it moves by 1 − 0.13·p/wN, but
    // never below 0.35 of where it was.
    const double wN = pi * 44100.0;
    for (const double p : { 3000.0, 1.0e6 })
    {
        TFirstOrderSection s;
        s.sampleRate = 44100.0f;
        // b is twice p, so the DC gain to be kept is 2.
        s.designCorrected (0.0f, (float) (2.0 * p), 1.0f, (float) p);
        const Realised r (s);

        // p = 3000 gives 0.997, while 1e6 would give 0.06 and so meets the floor of 0.35.
        const double t = std::max (0.35, 1.0 - 0.13 * p / wN);
        EXPECT_NEAR (r.pole / p, t, 1e-4 * t) << p;
        EXPECT_NEAR (magnitude (s, 0.0), 2.0, 1e-4) << p;
    }
}

TEST (TBiquadSection, DesignsMatchTheirAnalogPrototypesAtLowFrequencies)
{
    TBiquadSection lp;
    lp.sampleRate = 96000.0f;
    // The second argument acts as a damping: at the corner the gain is 1/1.4142, which is −3.01
    // dB.
    lp.designLowPass (1000.0f, 1.4142135f);
    EXPECT_NEAR (magnitude (lp, 0.0), 1.0, 1e-5);
    EXPECT_NEAR (20.0 * std::log10 (magnitude (lp, 1000.0)), -3.01, 0.05);

    TBiquadSection peak;
    peak.sampleRate = 96000.0f;
    peak.designPeak (6.0f, 1000.0f, 1.0f);
    EXPECT_NEAR (20.0 * std::log10 (magnitude (peak, 1000.0)), 6.0, 0.05);
    peak.designPeak (-6.0f, 1000.0f, 1.0f);
    EXPECT_NEAR (20.0 * std::log10 (magnitude (peak, 1000.0)), -6.0, 0.05);
    // Far below the centre the peak must leave the signal alone.
    EXPECT_NEAR (magnitude (peak, 5.0), 1.0, 1e-3);

    TBiquadSection generic;
    generic.sampleRate = 48000.0f;
    const float w = 6283.1855f;
    // Numerator first, then denominator, each from s² down to the constant. At DC just the
    // constants count: 2w²/w² = 2.
    generic.design (0.0f, 0.0f, 2.0f * w * w, 1.0f, 0.5f * w, w * w);
    EXPECT_NEAR (magnitude (generic, 0.0), 2.0, 1e-4);
}

TEST (TBiquadSection, PeakBelowOneHundredthOfADecibelIsFlat)
{
    TBiquadSection s;
    s.designPeak (0.005f, 1000.0f, 1.0f);
    // With these coefficients the section passes its input through unchanged.
    EXPECT_EQ (s.b0, 1.0f);
    EXPECT_EQ (s.b1, 0.0f);
    EXPECT_EQ (s.b2, 0.0f);
    EXPECT_EQ (s.na1, 0.0f);
    EXPECT_EQ (s.na2, 0.0f);

    // The limit itself is no longer flat: at exactly 0.01 dB a real filter is designed.
    s.designPeak (0.01f, 1000.0f, 1.0f);
    EXPECT_NE (s.na1, 0.0f);
}

TEST (TBiquadSection, RedesignKeepsTheState)
{
    TBiquadSection s;
    s.designLowPass (500.0f, 1.0f);
    TAudioBlock b;
    b.fill (TAudioBlock::fillOne);
    // Runs audio through the section first, so that there is state to lose; clearing it on a
    // redesign would put a jump into a running signal.
    s.process (b);
    const float y1 = s.y1, x1 = s.x1;
    s.designPeak (3.0f, 2000.0f, 0.7f);
    EXPECT_EQ (s.y1, y1);
    EXPECT_EQ (s.x1, x1);
}

TEST (THalfBandOversampler, RoundTripIsUnityGainAboutTwoAndAHalfSamplesLate)
{
    THalfBandOversampler os;
    const double fs = 44100.0, f = 1000.0;
    std::vector<float> in (32 * 64), out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float> (std::sin (2.0 * pi * f * static_cast<double> (i) / fs));

    // Two samples for each of the 32 in a block.
    float up[64];
    for (size_t b = 0; b < in.size() / 32; ++b)
    {
        TAudioBlock x, y;
        for (int i = 0; i < 32; ++i)
            x[i] = in[b * 32 + i];
        os.upsample2x (up, x);
        os.downsample2x (y, up);
        for (int i = 0; i < 32; ++i)
            out[b * 32 + i] = y[i];
    }

    // Fit the steady-state output to a sine: amplitude and delay.
    double c = 0.0, s = 0.0;
    // Ten whole periods of 1 kHz at 44.1 kHz are 441 samples, so the fit sees no leakage.
    const size_t start = 32 * 16, length = 441 * 3;
    for (size_t i = start; i < start + length; ++i)
    {
        const double phase = 2.0 * pi * f * static_cast<double> (i) / fs;
        c += out[i] * std::cos (phase);
        s += out[i] * std::sin (phase);
    }
    const double n = static_cast<double> (length);
    // For an output A·sin(phase − φ) the sums approach c = −A·n/2·sin φ and s = A·n/2·cos φ. Their
    // length gives A, their angle −φ, and dividing φ by the phase step per sample turns it into
    // samples.
    const double amplitude = 2.0 * std::hypot (c, s) / n;
    const double delaySamples = -std::atan2 (c, s) / (2.0 * pi * f / fs);
    EXPECT_NEAR (amplitude, 1.0, 1e-5);
    EXPECT_NEAR (delaySamples, 2.5, 0.1);
}

TEST (THalfBandOversampler, BypassAndDryDelayAreThreeSampleDelays)
{
    // Two instances, since each call moves the delay memory of its own object.
    THalfBandOversampler bypassing, delaying;
    std::vector<float> in (32 * 4), viaBypass, viaDelay;
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float> (i + 1);

    for (size_t b = 0; b < 4; ++b)
    {
        TAudioBlock x, y, d;
        for (int i = 0; i < 32; ++i)
            x[i] = in[b * 32 + i];
        bypassing.bypass (y, x);
        d.copyFrom (x);
        delaying.delayDry (d);
        for (int i = 0; i < 32; ++i)
        {
            viaBypass.push_back (y[i]);
            viaDelay.push_back (d[i]);
        }
    }

    for (size_t i = 0; i < in.size(); ++i)
    {
        // The index runs across block edges, so the last three samples of a block must come out at
        // the start of the next: sample 32 is expected to be in[29] = 30.
        const float expected = i < 3 ? 0.0f : in[i - 3];
        EXPECT_EQ (viaBypass[i], expected) << i;
        EXPECT_EQ (viaDelay[i], expected) << i;
    }
}

TEST (THalfBandOversampler, BypassInPlaceIsAlsoADelay)
{
    THalfBandOversampler os;
    TAudioBlock b;
    for (int i = 0; i < 32; ++i)
        b[i] = static_cast<float> (i + 1);
    // Source and destination are the same block, so no input may be overwritten before it has been
    // read. The last output is 32 − 3 = 29; the inputs 30 to 32 are still inside the delay.
    os.bypass (b, b);
    EXPECT_EQ (b[0], 0.0f);
    EXPECT_EQ (b[3], 1.0f);
    EXPECT_EQ (b[31], 29.0f);
}
