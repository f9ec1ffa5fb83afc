/*
 * Runs a second-order section in direct form I, keeping two past inputs and two past outputs. The
 * digital coefficients must be set first, since construction leaves them zero.
 */
#include "dsp/design/BiquadraticFilter.h"

BiquadraticFilter::BiquadraticFilter()
    : BaseFilter (2)
{
}

double BiquadraticFilter::processSample (double x)
{
    const double* n = digitalNumerator.get();
    const double* d = digitalDenominator.get();
    double* xs = pastInputs.get();
    double* ys = pastOutputs.get();

    const double y = n[0] * x + n[1] * xs[1] + n[2] * xs[2] - d[1] * ys[1] - d[2] * ys[2];
    // The older slot is filled first; in the opposite order both would hold x.
    xs[2] = xs[1];
    xs[1] = x;
    ys[2] = ys[1];
    ys[1] = y;
    return y;
}

void BiquadraticFilter::process (const double* input, double* output, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        output[i] = processSample (input[i]);
}
