#pragma once

#include "dsp/design/BaseFilter.h"

/** The seven second-order prototype kinds, told apart by which numerator coefficients are exactly zero; none is the
    all-zero numerator, which is not corrected. */
enum class PrototypeKind
{
    none,
    highPass,            // n2·s²
    lowPass,             // n0
    notch,               // n2·s² + n0
    bandPass,            // n1·s
    firstOrderNumerator, // n1·s + n0
    noConstantTerm,      // n2·s² + n1·s
    full                 // n2·s² + n1·s + n0
};

PrototypeKind classifyPrototype (double n2, double n1, double n0) noexcept;

/** What the correctors need to know of a second-order prototype. */
struct PrototypeAnalysis
{
    double gainReference = 1.0;    // g, the gain the numerator is normalised by
    double numeratorScale = 0.0;   // p1
    double numeratorDamping = 0.0; // p2
    double damping = 0.0;          // x = d1/w0
    double naturalFrequency = 0.0; // w0 = √d0, rad/s
    double nyquistMagnitude = 1.0; // |H(j·π·fs)|/g
};

/** Analyses the filter's analog prototype, whose denominator must already have d2 = 1. The filter is unchanged;
    for the kind none, numeratorScale and numeratorDamping are left as they were in out. */
void analysePrototype (double sampleRate, PrototypeAnalysis& out, BaseFilter& filter);
