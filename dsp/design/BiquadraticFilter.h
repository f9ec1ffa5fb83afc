#pragma once

#include "dsp/design/BaseFilter.h"

/** The second-order analog-prototype filter; its digital denominator is normalised (index 0 is 1). */
class BiquadraticFilter : public BaseFilter
{
public:
    BiquadraticFilter();

    double processSample (double x) override;
    void process (const double* input, double* output, int numSamples) override;
};
