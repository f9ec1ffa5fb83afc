#pragma once

#include "dsp/engine/TAudioBlock.h"

/** A first-order filter in single precision: y[n] = b0·x[n] + b1·x[n−1] + na1·y[n−1].

    Designs change only the coefficients, never the state, so a running filter can be redesigned.
*/
struct TFirstOrderSection
{
    float sampleRate = 44100.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float na1 = 0.0f;

    void process (TAudioBlock& block) noexcept;
    void process (TAudioBlock& output, const TAudioBlock& input) noexcept;

    void clearState() noexcept { x1 = y1 = 0.0f; }

    /** H(s) = s/(s + w), w = 2π·frequency, by the bilinear transform with K = 2·fs. */
    void designHighPass (float frequency) noexcept;

    /** H(s) = (a·s + b)/(c·s + d), with the DC gain kept and the digital gain at Nyquist pulled to the analog
        magnitude there. */
    void designCorrected (float a, float b, float c, float d) noexcept;
};
