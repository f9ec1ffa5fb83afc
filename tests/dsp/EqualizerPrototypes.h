/*
 * Lists the analog transfer functions (n2·s² + n1·s + n0) / (d2·s² + d1·s + d0) that the design
 * tests sweep. A single function walks the positions band by band, forms the coefficients in float
 * and returns 350 labelled entries by value: 330 mid, 12 high, 3 high-pass and 5 low-pass. Nothing
 * is cached, so a caller that needs the list repeatedly should keep its own copy.
 */
#pragma once

#include <string>
#include <vector>

/** The second-order prototypes the equalizer's corrected bands can reach, computed from the circuit values in
    single precision as the model computes them: every mid-band position, the high band's second-order boosts,
    and the second-order sections of the high-pass and low-pass filters. */
struct EqualizerPrototype
{
    enum class Band
    {
        mid,
        highBoost,
        highPass,
        lowPass
    };

    Band band;
    std::string name;
    /* Highest power of s first, numerator before denominator; the brace initialisers below depend
       on this order. */
    float n2, n1, n0, d2, d1, d0;
};

inline std::vector<EqualizerPrototype> equalizerPrototypes()
{
    std::vector<EqualizerPrototype> all;

    const float rq[] = { 820.0f, 2200.0f, 1e6f };
    const float rf[] = { 90909.0f, 63758.0f, 45346.0f, 32000.0f, 23000.0f, 16200.0f,
                         11500.0f, 8060.0f,  5620.0f,  3830.0f,  2870.0f };
    const float rg[] = { 2210.0f,  3010.0f, 4640.0f, 7500.0f, 17800.0f, 0.0f,
                         17800.0f, 7500.0f, 4640.0f, 3010.0f, 2210.0f };
    for (int q = 0; q < 3; ++q)
        for (int f = 0; f < 11; ++f)
            for (int g = 0; g < 11; ++g)
            {
                /* Index 5 holds a zero that keeps rg symmetric; with Rg = 0 the s-term P would
                   vanish, so the position is left out. */
                if (g == 5)
                    continue;
                const float Rq = rq[q], Rf = rf[f], Rg = rg[g];
                const float A =
                    0.007188885f * Rf * Rf * Rq + 0.007188885f * Rf * Rf * Rg + 1.52955e-6f * Rq * Rf * Rf * Rg;
                const float C0 = 1.52955e10f * Rq * Rg + 7.188885e13f * Rq + 7.188885e13f * Rg;
                const float P = 305.91f * Rq * Rf * Rg;
                const float W = 1479654.0f * Rq * Rf + P;
                const std::string name =
                    "mid q" + std::to_string (q) + " f" + std::to_string (f) + " g" + std::to_string (g);
                /* A and C0 stand in both polynomials, so the gain is 1 far below and far above
                   resonance, where only P/W remains. W/P = 1 + 4836.9/Rg, so Rg = 2210 gives 3.19:
                   a cut of about 10 dB at g = 0 and the same boost at g = 10. */
                if (g < 5)
                    all.push_back ({ EqualizerPrototype::Band::mid, name, A, P, C0, A, W, C0 });
                else
                    all.push_back ({ EqualizerPrototype::Band::mid, name, A, W, C0, A, P, C0 });
            }

    const float k1[] = { 1.2079e-4f, 8.4809995e-5f, 6.0395e-5f };
    const float ch[] = { 4.7e-9f, 3.3e-9f, 2.35e-9f };
    const float rx[] = { 560.0f, 1030.0f, 1390.0f, 1820.0f };
    const float ry[] = { 2010.0f, 1540.0f, 1180.0f, 750.0f };
    for (int f = 0; f < 3; ++f)
        for (int g = 6; g <= 9; ++g)
        {
            const float K1 = k1[f], Ch = ch[f], Rx = rx[g - 6], Ry = ry[g - 6];
            /* Scales n1 alone, so these two positions are boosted further while the outer terms
               stay equal to the denominator's. */
            const float factor = (f == 2 && (g == 6 || g == 7)) ? 1.1885022f : 1.0f;
            const float n2 = Ch * K1 * Rx * Ry;
            const float n1 = factor * (K1 * (Rx + Ry) + Ch * Rx * (Ry + 2570.0f));
            const float d1 = K1 * Ry + Ch * Rx * (Ry + 2570.0f);
            const float n0 = Ry + 2570.0f;
            all.push_back ({ EqualizerPrototype::Band::highBoost,
                             "high f" + std::to_string (f) + " g" + std::to_string (g), n2, n1, n0, n2, d1, n0 });
        }

    const float ra[] = { 4620.0f, 3020.0f, 2400.0f };
    const float rb[] = { 18400.0f, 11600.0f, 9200.0f };
    for (int p = 0; p < 3; ++p)
    {
        /* k is the s² term on both sides, so the gain tends to 1 at high frequencies. For p = 0, k
           is about 0.0157 and sqrt(1000/k) gives a corner near 40 Hz. */
        const float k = 1.849e-10f * ra[p] * rb[p];
        all.push_back ({ EqualizerPrototype::Band::highPass, "hpf " + std::to_string (p + 1), k, 0.0f, 0.0f, k,
                         0.00086f * ra[p], 1000.0f });
    }

    const float xs[] = { 6160.0f, 4360.0f, 3160.0f, 2480.0f, 680.0f };
    for (int p = 0; p < 5; ++p)
    {
        /* The natural frequency is about 2.415e8/X rad/s: 6.2 kHz for X = 6160, but 56.5 kHz for X
           = 680, above Nyquist even at 96 kHz. */
        const float X = xs[p];
        all.push_back ({ EqualizerPrototype::Band::lowPass, "lpf " + std::to_string (p), 0.0f, 0.0f, 1000.0f,
                         1.71396e-14f * X * X, 2.07e-6f * X + 2.07e-6f * X, 1000.0f });
    }

    return all;
}
