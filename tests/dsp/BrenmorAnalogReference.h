/*
 * Computes an equalizer's complex frequency response as the product of independent stages. Each
 * switchable stage looks its component values up by switch position and returns a ratio of
 * polynomials in s, and chain multiplies the stages with the gains at one frequency. The functions
 * share no state, and positions index the tables directly, so they must stay in range.
 */
#pragma once

// The equalizer's circuit as analog transfer functions, written out from its component values and evaluated in double
// precision at s = j·2πf. The engine's own design code is deliberately not used here.

#include <complex>
#include <vector>

namespace brenmor_reference
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

struct Switches
{
    // Low and high frequency and midQ run 0 to 2, midFreq and the gains 0 to 10, hpf 0 to 3 and
    // lpf 0 to 4. Gain 5 is the centre.
    int highFreq = 1, highGain = 5, midFreq = 5, midGain = 5, midQ = 1, lowFreq = 1, lowGain = 5, hpf = 0, lpf = 4;
    double inGainDb = 0.0, outLevelDb = 0.0;
};

inline Complex inputStage (Complex s)
{
    return (1.2139310e-5 * s + 1.0) / (1.5580206e-5 * s + 1.0);
}

inline Complex lowBand (Complex s, int lowFreq, int lowGain)
{
    const double capacitors[] = { 1.17e-7, 7.8e-8, 4.7e-8 };
    const double ra[] = { 6490, 14700, 24300, 37400, 68100, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6 };
    const double rb[] = { 1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 68100, 37400, 24300, 14700, 6490 };
    const double Cl = capacitors[lowFreq], Ra = ra[lowGain], Rb = rb[lowGain];

    const double a = 6.724e9 * Cl * Cl * Ra * Rb;
    const double b = 6.724e9 * Cl * Ra + 164000 * Cl * Ra * Rb;
    const double c = 82000 * Ra + Ra * Rb;
    const double d = 1.47928e12 * Cl * Cl * Rb + a;
    const double e = 6.76008e9 * Cl * Rb + 164000 * Cl * Ra * Rb;
    const double f = 82220 * Rb + Ra * Rb;
    // At s = 0 this is c / f: about 0.079 (−22 dB) at position 0 and 12.6 (+22 dB) at position 10.
    // Position 5 is close to unity, not exactly 1.
    return (a * s * s + b * s + c) / (d * s * s + e * s + f);
}

inline Complex midBand (Complex s, int midFreq, int midGain, int midQ)
{
    // Must return early: rg[5] is 0, which makes P vanish, and high / low would then be unbounded
    // at the centre frequency.
    if (midGain == 5)
        return 1.0;

    const double rq[] = { 820, 2200, 1e6 };
    const double rf[] = { 90909, 63758, 45346, 32000, 23000, 16200, 11500, 8060, 5620, 3830, 2870 };
    const double rg[] = { 2210, 3010, 4640, 7500, 17800, 0, 17800, 7500, 4640, 3010, 2210 };
    const double Rq = rq[midQ], Rf = rf[midFreq], Rg = rg[midGain];

    const double A = 0.007188885 * Rf * Rf * Rq + 0.007188885 * Rf * Rf * Rg + 1.52955e-6 * Rq * Rf * Rf * Rg;
    const double C0 = 1.52955e10 * Rq * Rg + 7.188885e13 * Rq + 7.188885e13 * Rg;
    const double P = 305.91 * Rq * Rf * Rg;
    const double W = 1479654 * Rq * Rf + P;
    const Complex low = A * s * s + P * s + C0, high = A * s * s + W * s + C0;
    // Both polynomials share A and C0, so the band is flat far from its centre. At the centre low
    // / high is P / W, from which Rq and Rf cancel: position 0 gives about −10.1 dB, position 10
    // the reciprocal.
    return midGain < 5 ? low / high : high / low;
}

inline Complex highBand (Complex s, int highFreq, int highGain)
{
    const double k1[] = { 1.2079e-4, 8.4809995e-5, 6.0395e-5 };
    const double ch[] = { 4.7e-9, 3.3e-9, 2.35e-9 };
    const double K1 = k1[highFreq], Ch = ch[highFreq];

    if (highGain == 5)
        return 1.0;

    if (highGain < 5)
    {
        const double ra[] = { 2570, 1820, 1390, 1030, 560 };
        const double rb[] = { 0, 750, 1180, 1540, 2010 };
        const double Ra = ra[highGain], Rb = rb[highGain];
        return (K1 * Rb * s + (Rb + 2570)) / (K1 * (Ra + Rb) * s + (Rb + 2570));
    }

    const double rx[] = { 560, 1030, 1390, 1820, 2570 };
    const double ry[] = { 2010, 1540, 1180, 750, 0 };
    const double Rx = rx[highGain - 6], Ry = ry[highGain - 6];
    const double factor = (highFreq == 2 && (highGain == 6 || highGain == 7)) ? 1.1885022 : 1.0;
    const double n2 = Ch * K1 * Rx * Ry;
    const double n1 = factor * (K1 * (Rx + Ry) + Ch * Rx * (Ry + 2570));
    const double d1 = K1 * Ry + Ch * Rx * (Ry + 2570);
    const double n0 = Ry + 2570;
    // With Ry = 0 at position 10 the s² terms vanish and the ratio climbs towards n1 / d1 = 11,
    // about 20.8 dB.
    return (n2 * s * s + n1 * s + n0) / (n2 * s * s + d1 * s + n0);
}

inline Complex highPass (Complex s, int hpf)
{
    // Position 0 is still a first-order high-pass at 7.23 Hz; the tables start at position 1,
    // hence hpf - 1.
    if (hpf == 0)
        return s / (s + 2.0 * pi * 7.23);

    const double ra[] = { 4620, 3020, 2400 };
    const double rb[] = { 18400, 11600, 9200 };
    const double t[] = { 0.003999, 0.00258, 0.002021 };
    const double Ra = ra[hpf - 1], Rb = rb[hpf - 1], T = t[hpf - 1];
    const double k = 1.849e-10 * Ra * Rb;
    return (k * s * s) / (k * s * s + 0.00086 * Ra * s + 1000.0) * (T * s) / (T * s + 1.0);
}

inline Complex lowPass (Complex s, int lpf)
{
    const double x[] = { 6160, 4360, 3160, 2480, 680 };
    const double X = x[lpf];
    // Third order; the last factor alone has its corner near 6.3 kHz at position 0 and 56.7 kHz at
    // position 4.
    return 1000.0 / (1.71396e-14 * X * X * s * s + 2 * 2.07e-6 * X * s + 1000.0) / (4.13e-9 * X * s + 1.0);
}

/** The linear path of the whole chain: input stage, bands, both gains with their trims, low-pass, high-pass. */
inline Complex chain (const Switches& w, double frequency)
{
    const Complex s (0.0, 2.0 * pi * frequency);
    // The trims multiply to about 1.0008, and the two dB values are summed, so +6 and −6 cancel.
    const double gains = 0.892 * 1.122 * std::pow (10.0, (w.inGainDb + w.outLevelDb) / 20.0);
    return gains * inputStage (s) * lowBand (s, w.lowFreq, w.lowGain) * midBand (s, w.midFreq, w.midGain, w.midQ) *
           highBand (s, w.highFreq, w.highGain) * lowPass (s, w.lpf) * highPass (s, w.hpf);
}

inline double decibels (double magnitude)
{
    return 20.0 * std::log10 (magnitude);
}
} // namespace brenmor_reference
