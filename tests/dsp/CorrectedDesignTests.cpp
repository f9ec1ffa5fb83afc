/*
 * Compares two digital biquad designs, corrected and plain, with the analog prototype they come
 * from. measure sweeps a section and its prototype over the audible range and keeps the worst
 * difference in dB, split at an eighth of the sample rate. The test does this for each prototype
 * at three rates, puts limits on the corrected design alone, and prints the worst figures of both
 * designs per band.
 */
#include "EqualizerPrototypes.h"
#include "dsp/TBiquadSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>

namespace
{
constexpr double pi = 3.14159265358979323846;

double analogDb (const EqualizerPrototype& p, double f)
{
    const std::complex<double> s (0.0, 2.0 * pi * f);
    const auto h = (double (p.n2) * s * s + double (p.n1) * s + double (p.n0)) /
                   (double (p.d2) * s * s + double (p.d1) * s + double (p.d0));
    return 20.0 * std::log10 (std::abs (h));
}

double digitalDb (const TBiquadSection& b, double f, double fs)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / fs);
    // na1 and na2 are feedback coefficients with the sign already turned, hence the subtractions.
    // At f = 0, z1 is 1 and the gain is (b0 + b1 + b2) / (1 − na1 − na2).
    const auto h = (double (b.b0) + double (b.b1) * z1 + double (b.b2) * z1 * z1) /
                   (1.0 - double (b.na1) * z1 - double (b.na2) * z1 * z1);
    return 20.0 * std::log10 (std::abs (h));
}

bool isStable (const TBiquadSection& b)
{
    return std::fabs (b.na2) < 1.0f && std::fabs (b.na1) < 1.0f - b.na2;
}

TBiquadSection corrected (const EqualizerPrototype& p, float fs)
{
    TBiquadSection b;
    b.designCorrected (fs, p.n2, p.n1, p.n0, p.d2, p.d1, p.d0);
    return b;
}

TBiquadSection plain (const EqualizerPrototype& p, float fs)
{
    TBiquadSection b;
    // design takes no rate argument, unlike designCorrected, so the rate is set first.
    b.sampleRate = fs;
    b.design (p.n2, p.n1, p.n0, p.d2, p.d1, p.d0);
    return b;
}

struct Errors
{
    double low = 0.0;  // worst |dB error| from 20 Hz up to fs/8
    double high = 0.0; // worst from fs/8 up to 20 kHz
};

Errors measure (const EqualizerPrototype& p, const TBiquadSection& b, double fs)
{
    Errors e;
    // Keeps the sweep just below half the sample rate; the cap matters only for rates under about
    // 40 kHz, so the three tested rates all reach 20 kHz.
    const double top = std::min (20000.0, 0.4999 * fs);
    for (int i = 0; i <= 600; ++i)
    {
        const double f = 20.0 * std::pow (top / 20.0, i / 600.0);
        // The conditional below yields a reference, so the maximum lands in the field the
        // frequency belongs to; at 44.1 kHz the split is at 5512.5 Hz.
        const double err = std::fabs (digitalDb (b, f, fs) - analogDb (p, f));
        (f <= fs / 8.0 ? e.low : e.high) = std::max (f <= fs / 8.0 ? e.low : e.high, err);
    }
    return e;
}

const char* bandName (EqualizerPrototype::Band band)
{
    switch (band)
    {
        case EqualizerPrototype::Band::mid:
            return "mid (full)";
        case EqualizerPrototype::Band::highBoost:
            return "high boost (full)";
        case EqualizerPrototype::Band::highPass:
            return "high-pass";
        case EqualizerPrototype::Band::lowPass:
            return "low-pass";
    }
    return "";
}
} // namespace

TEST (CorrectedDesign, FollowsTheEqualizerPrototypesAtTheCommonRates)
{
    for (const float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        // first holds the corrected design's errors, second the plain one's; operator[] starts a
        // new band at zero.
        std::map<EqualizerPrototype::Band, std::pair<Errors, Errors>> worst;
        for (const auto& p : equalizerPrototypes())
        {
            const Errors c = measure (p, corrected (p, fs), fs);
            const Errors u = measure (p, plain (p, fs), fs);
            auto& w = worst[p.band];
            w.first.low = std::max (w.first.low, c.low);
            w.first.high = std::max (w.first.high, c.high);
            w.second.low = std::max (w.second.low, u.low);
            w.second.high = std::max (w.second.high, u.high);
            // EXPECT lets the loop go on after a miss, so the remaining prototypes are still
            // measured and the table is still printed.
            EXPECT_LT (c.low, 0.25) << p.name << " at " << fs;
            EXPECT_LT (c.high, 1.0) << p.name << " at " << fs;
        }
        for (const auto& [band, w] : worst)
            std::printf ("%6.0f Hz %-18s corrected %.4f / %.4f dB, plain %.4f / %.4f dB\n", double (fs),
                         bandName (band), w.first.low, w.first.high, w.second.low, w.second.high);
    }
}
