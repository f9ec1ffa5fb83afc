#include "dsp/TBiquadSection.h"

#include <cmath>

// The history is worked on in locals and stored back at the end, which joins consecutive blocks
// without a break.
void TBiquadSection::process (TAudioBlock& block) noexcept
{
    float xa = x1, xb = x2, ya = y1, yb = y2;
    float* s = block.data();

    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        const float x = s[i];
        const float y = b0 * x + b1 * xa + b2 * xb + na1 * ya + na2 * yb;
        // The older value moves first; the other order would overwrite it.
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

// Maps (a·s² + b·s + c) / (d·s² + e·s + f) with s = K(1 - z⁻¹)/(1 + z⁻¹). The feedback terms are
// stored negated, so process only adds. D must not be zero.
void TBiquadSection::designDouble (double a, double b, double c, double d, double e, double f) noexcept
{
    const double K = 2.0 * static_cast<double> (sampleRate);
    const double K2 = K * K;
    const double D = d * K2 + e * K + f;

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

// Unity gain at DC; damping is 1/Q.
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

// A cut swaps the two damping terms, making it the exact inverse of the equal boost: +20 dB peaks
// at 10, -20 dB at 0.1.
void TBiquadSection::designPeak (float gainDb, float frequency, float q) noexcept
{
    if (std::fabs (gainDb) < 0.01f)
    {
        makeFlat();
        return;
    }

    const double w = static_cast<double> (frequency * 6.2831855f);
    const double A = std::pow (10.0, std::fabs (static_cast<double> (gainDb)) / 20.0);
    const double wq = w / static_cast<double> (q);
    const bool boost = gainDb > 0.0f;

    designDouble (1.0, boost ? A * wq : wq, w * w, 1.0, boost ? wq : A * wq, w * w);
}
