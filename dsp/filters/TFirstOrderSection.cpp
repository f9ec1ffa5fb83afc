/*
 * Runs a first-order filter over audio blocks and designs it either as a plain high-pass or from a
 * general prototype whose response is adjusted near Nyquist. Both designs end in a bilinear
 * transform and leave the two history samples alone.
 */
#include "dsp/filters/TFirstOrderSection.h"

#include <algorithm>
#include <cmath>

void TFirstOrderSection::process (TAudioBlock& block) noexcept
{
    process (block, block);
}

void TFirstOrderSection::process (TAudioBlock& output, const TAudioBlock& input) noexcept
{
    float xPrev = x1, yPrev = y1;
    const float* in = input.data();
    float* out = output.data();

    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        // Each input is read before its output is written, so both arguments may be the same
        // block.
        const float x = in[i];
        const float y = b0 * x + b1 * xPrev + na1 * yPrev;
        xPrev = x;
        yPrev = y;
        out[i] = y;
    }

    x1 = xPrev;
    y1 = yPrev;
}

void TFirstOrderSection::designHighPass (float frequency) noexcept
{
    const double K = 2.0 * static_cast<double> (sampleRate);
    const double w = static_cast<double> (frequency * 6.2831855f);
    const double norm = 1.0 / (K + w);

    b0 = static_cast<float> (K * norm);
    // Opposite coefficients cancel at DC, while at Nyquist the gain comes out as 1.
    b1 = -b0;
    na1 = static_cast<float> ((K - w) * norm);
}

void TFirstOrderSection::designCorrected (float a, float b, float c, float d) noexcept
{
    const float wN = 3.1415927f * sampleRate;
    const float p = d / c;

    // The larger of the gains at infinite frequency and at DC; it is divided out here and
    // multiplied back in later. Both c and d must be nonzero.
    const float g = std::max (a / c, b / d);
    const float aN = a / g;
    const float bN = b / g;

    // The analog magnitude at Nyquist, relative to g.
    float m = std::sqrt ((bN * bN + (aN * wN) * (aN * wN)) / (d * d + (wN * c) * (wN * c)));

    // Keeps the division finite when a is zero; the zero then lies very high and the last branch
    // is taken.
    const float aFloored = std::fabs (aN) < 1e-8f ? 1e-8f : aN;
    const float z = bN / aFloored;

    float nb, pNew;

    if (static_cast<double> (z) < 1e-6)
    {
        // No finite zero worth keeping: scale pole and gain together, but never pull the pole below 3/4.
        const float t = std::max (0.75f, 1.0f - 0.075f * p / wN);
        m = m * t;
        pNew = p * m;
        nb = 0.0f;
    }
    else
    {
        const float G0 = bN / d;

        // With the pole above the zero, the zero stays at z and the pole moves to keep the DC gain
        // b/d. For a = 2 and b = c = d = 1, g is 2, z and G0 are 0.5, and nb/pNew is 1.
        if (p > z)
        {
            nb = g * z * m;
            pNew = z * m / G0;
        }
        else
        {
            // Here the pole is lowered instead, by at most 65 percent; nb carries the same factor
            // t, so the DC gain again stays b/d.
            const float t = std::max (0.35f, 1.0f - 0.13f * p / wN);
            nb = G0 * p * t * g;
            pNew = p * t;
        }
    }

    // The bilinear transform maps infinite s to Nyquist, so this coefficient alone sets the gain
    // there.
    const float na = g * m;

    const double K = 2.0 * static_cast<double> (sampleRate);
    const double D = 1.0 / (K + static_cast<double> (pNew));
    b0 = static_cast<float> ((static_cast<double> (na) * K + nb) * D);
    b1 = static_cast<float> ((static_cast<double> (nb) - na * K) * D);
    na1 = static_cast<float> ((K - pNew) * D);
}
