/*
 * Rewrites an analog second-order section from table factors, ahead of the bilinear transform.
 * Each corrector normalises and analyses the prototype, turns its natural frequency, damping and,
 * where needed, numerator shape into table coordinates, then looks up its factors and rebuilds
 * both polynomials. The rebuilt s² coefficients are g * m over 1; the bilinear transform maps
 * infinite frequency onto Nyquist, so that ratio sets the magnitude there. The caller must pair
 * each filter with the corrector and tables of its kind.
 */
#include "dsp/correction/SecondOrderCorrectors.h"

#include "dsp/design/PrototypeAnalysis.h"

#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double ln10 = 2.302585092994046;
constexpr double ln100 = 4.605170185988092;
constexpr double ln1000 = 6.907755278982137;

PrototypeAnalysis normaliseAndAnalyse (double sampleRate, BaseFilter& filter)
{
    double* num = filter.analogNumerator.get();
    double* den = filter.analogDenominator.get();
    // Dividing both polynomials by d2 leaves the response unchanged and gives analysePrototype the
    // d2 = 1 it requires. This changes the filter's own arrays, and d2 must not be zero.
    const double d2 = den[2];
    for (int i = 0; i < 3; ++i)
    {
        num[i] /= d2;
        den[i] /= d2;
    }

    PrototypeAnalysis a;
    analysePrototype (sampleRate, a, filter);
    return a;
}

// The natural frequency on a log scale: 0 at fs/1000, 1 at fs.
double frequencyCoordinate (const PrototypeAnalysis& a, double sampleRate)
{
    // naturalFrequency / (2 * pi) is in hertz, so the argument is 1000 * f / fs: 480 Hz at 48 kHz
    // gives 10, hence ln 10 / ln 1000 = 1/3.
    return std::log (500.0 * a.naturalFrequency / (pi * sampleRate)) / ln1000;
}

// A damping on a log scale: 0 at 0.1, 0.5 at 1, 1 at 10.
double dampingCoordinate (double x)
{
    return std::log (10.0 * x) / ln100;
}

// Puts p1 on a decibel scale: p1 = 2 gives about 6.02 at 20 per decade and 12.04 at 40. p1 must be
// positive for a finite result.
double gainCoordinate (double p1, double dbPerDecade)
{
    return dbPerDecade * std::log (p1) / ln10;
}

// Writes the denominator as s² + x·w0·s + w0², so x keeps its meaning of d1 / w0 and d2 stays 1.
void rebuild (BaseFilter& filter, double w0, double x, double num0, double num1, double num2)
{
    double* num = filter.analogNumerator.get();
    double* den = filter.analogDenominator.get();
    den[0] = w0 * w0;
    den[1] = x * w0;
    den[2] = 1.0;
    num[0] = num0;
    num[1] = num1;
    num[2] = num2;
}

// A factor multiplies a frequency or a damping and must preserve its sign, so zero and negative
// values fail along with NaN and infinity.
bool isFactor (double f)
{
    return std::isfinite (f) && f > 0.0;
}
} // namespace

bool correctHighPass (double sampleRate, const CorrectionTable2D* tables, BaseFilter& filter)
{
    const PrototypeAnalysis a = normaliseAndAnalyse (sampleRate, filter);
    const double u = frequencyCoordinate (a, sampleRate), v = dampingCoordinate (a.damping);
    const double t0 = lookup2D (u, v, tables[0]), t1 = lookup2D (u, v, tables[1]);

    const double w0 = a.naturalFrequency * t0;
    rebuild (filter, w0, a.damping * t1, 0.0, 0.0, a.gainReference * a.nyquistMagnitude);
    // The filter is already overwritten at this point; a caller that may need the old prototype
    // after a false return must save it first.
    return isFactor (t0) && isFactor (t1);
}

namespace
{
// Low-pass and band-pass differ only in the numerator's constant term.
bool correctWithCoefficient (double sampleRate, const CorrectionTable2D* tables, BaseFilter& filter, bool constant)
{
    const PrototypeAnalysis a = normaliseAndAnalyse (sampleRate, filter);
    const double u = frequencyCoordinate (a, sampleRate), v = dampingCoordinate (a.damping);
    const double t0 = lookup2D (u, v, tables[0]), c = lookup2D (u, v, tables[1]), t2 = lookup2D (u, v, tables[2]);

    const double g = a.gainReference, m = a.nyquistMagnitude;
    const double w0 = a.naturalFrequency * t0;
    // With constant set, n0 = g·w0² over d0 = w0² holds the DC gain at g however far T0 moves w0;
    // otherwise n0 = 0 keeps the zero at DC.
    rebuild (filter, w0, a.damping * t2, constant ? g * w0 * w0 : 0.0, g * std::sqrt (m) * c * w0, g * m);
    // c is a coefficient, not a multiplier, so zero and negative values are valid and only its
    // finiteness is tested.
    return isFactor (t0) && isFactor (t2) && std::isfinite (c);
}

// Notch, n1 + n0 and n2 + n1: T1 is the rebuilt numerator's damping itself.
bool correctWithNumeratorDamping (double sampleRate, const CorrectionTable3D* tables, BaseFilter& filter,
                                  double dbPerDecade, bool constant)
{
    const PrototypeAnalysis a = normaliseAndAnalyse (sampleRate, filter);
    const double u = frequencyCoordinate (a, sampleRate), v = dampingCoordinate (a.damping);
    const double gain = gainCoordinate (a.numeratorScale, dbPerDecade);
    const double t0 = lookup3D (u, gain, v, tables[0]), p2 = lookup3D (u, gain, v, tables[1]),
                 t2 = lookup3D (u, gain, v, tables[2]);

    const double g = a.gainReference, m = a.nyquistMagnitude;
    const double w0 = a.naturalFrequency * t0;
    // The numerator is g·(m·s² + √m·p2·w0·s + w0²), which makes p2 a damping in the scaled
    // variable √m·s.
    rebuild (filter, w0, a.damping * t2, constant ? g * w0 * w0 : 0.0, g * std::sqrt (m) * p2 * w0, g * m);
    return isFactor (t0) && isFactor (t2) && std::isfinite (p2);
}
} // namespace

bool correctLowPass (double sampleRate, const CorrectionTable2D* tables, BaseFilter& filter)
{
    return correctWithCoefficient (sampleRate, tables, filter, true);
}

bool correctBandPass (double sampleRate, const CorrectionTable2D* tables, BaseFilter& filter)
{
    return correctWithCoefficient (sampleRate, tables, filter, false);
}

bool correctNotch (double sampleRate, const CorrectionTable3D* tables, BaseFilter& filter)
{
    // A notch's numeratorScale is the square root of n2 / g, so 40 per decade yields the decibels
    // of the ratio itself: a ratio of 4 gives p1 = 2 and about 12.04.
    return correctWithNumeratorDamping (sampleRate, tables, filter, 40.0, true);
}

bool correctFirstOrderNumerator (double sampleRate, const CorrectionTable3D* tables, BaseFilter& filter)
{
    // Here numeratorScale is n1 / (g·w0), with no square root taken, so 20 per decade is the
    // decibel scale.
    return correctWithNumeratorDamping (sampleRate, tables, filter, 20.0, true);
}

bool correctNoConstantTerm (double sampleRate, const CorrectionTable3D* tables, BaseFilter& filter)
{
    return correctWithNumeratorDamping (sampleRate, tables, filter, 20.0, false);
}

bool correctFull (double sampleRate, const CorrectionTable4D* tables, BaseFilter& filter)
{
    const PrototypeAnalysis a = normaliseAndAnalyse (sampleRate, filter);
    const double p2 = a.numeratorDamping;
    const double u = frequencyCoordinate (a, sampleRate), v = dampingCoordinate (a.damping);
    // The logarithm needs a positive damping, so the table is read at |p2| while the rebuild uses
    // the signed p2: p2 = -0.5 with T1 = 1.1 gives a numerator damping of -0.55.
    const double gain = gainCoordinate (a.numeratorScale, 40.0), numeratorDamping = dampingCoordinate (std::fabs (p2));
    const double t0 = lookup4D (u, gain, numeratorDamping, v, tables[0]),
                 t1 = lookup4D (u, gain, numeratorDamping, v, tables[1]),
                 t2 = lookup4D (u, gain, numeratorDamping, v, tables[2]);

    const double g = a.gainReference, m = a.nyquistMagnitude;
    const double w0 = a.naturalFrequency * t0;
    rebuild (filter, w0, a.damping * t2, g * w0 * w0, g * std::sqrt (m) * p2 * t1 * w0, g * m);
    // T1 multiplies p2 here, so it has to be positive as well as finite.
    return isFactor (t0) && isFactor (t1) && isFactor (t2);
}
