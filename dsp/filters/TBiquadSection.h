#pragma once

#include "dsp/engine/TAudioBlock.h"

/** A second-order section in direct form I, single precision:
    y[n] = b0·x[n] + b1·x[n−1] + b2·x[n−2] + na1·y[n−1] + na2·y[n−2].

    Analog prototypes become digital by the bilinear transform with K = 2·fs and no prewarping; coefficients are
    computed in double precision and stored as float. Designs never touch the state.
*/
struct TBiquadSection
{
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float na1 = 0.0f;
    float na2 = 0.0f;
    float sampleRate = 44100.0f;

    void process (TAudioBlock& block) noexcept;

    void clearState() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
    void makeFlat() noexcept;

    /** H(s) = (a·s² + b·s + c)/(d·s² + e·s + f). */
    void design (float a, float b, float c, float d, float e, float f) noexcept;

    /** H(s) = w²/(s² + damping·w·s + w²), w = 2π·frequency. */
    void designLowPass (float frequency, float damping) noexcept;

    /** A bell of gainDb at frequency; below 0.01 dB the section becomes flat. */
    void designPeak (float gainDb, float frequency, float q) noexcept;

    /** The generic design in double precision, for callers that already hold double coefficients. */
    void designDouble (double a, double b, double c, double d, double e, double f) noexcept;

    /** H(s) = (n2·s² + n1·s + n0)/(d2·s² + d1·s + d0) at rate, with the measured correction of the prototype's
        kind applied before the bilinear transform. Where the correction cannot give a usable section (d0 ≤ 0, or a
        non-finite coefficient, a factor ≤ 0 or an unstable denominator, as extrapolation far outside the tables
        can give) the plain bilinear design of the same prototype is used instead. Leaves the state and the
        sampleRate field untouched; allocates, so it never runs on the audio thread. */
    void designCorrected (float rate, float n2, float n1, float n0, float d2, float d1, float d0) noexcept;
};
