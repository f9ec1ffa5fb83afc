#pragma once

#include "dsp/correction/CorrectionTables.h"
#include "dsp/design/BaseFilter.h"

/** The measured correctors, one per prototype kind. Each normalises the filter's analog prototype (d2 = 1), reads
    its tables (T0, T1, T2) at the prototype's coordinates and rewrites both analog polynomials so that, after the
    bilinear transform with K = 2·sampleRate, the section follows the prototype up to Nyquist and meets its analog
    magnitude there. Each returns false when a factor it read is not finite or not positive (or, for the kinds
    whose T1 is a coefficient, not finite): the rebuilt prototype is then not to be used. */
bool correctHighPass (double sampleRate, const CorrectionTable2D* tables, BaseFilter& filter);
bool correctLowPass (double sampleRate, const CorrectionTable2D* tables, BaseFilter& filter);
bool correctBandPass (double sampleRate, const CorrectionTable2D* tables, BaseFilter& filter);
bool correctNotch (double sampleRate, const CorrectionTable3D* tables, BaseFilter& filter);
bool correctFirstOrderNumerator (double sampleRate, const CorrectionTable3D* tables, BaseFilter& filter);
bool correctNoConstantTerm (double sampleRate, const CorrectionTable3D* tables, BaseFilter& filter);
bool correctFull (double sampleRate, const CorrectionTable4D* tables, BaseFilter& filter);
