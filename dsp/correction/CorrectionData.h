/*
 * Declares the axes and value tables of seven filter kinds as flat arrays whose bounds all come
 * from the axis counts in CorrectionGrid. Changing a count there changes every dependent bound, so
 * the generated definitions must be rebuilt with it. The arrays have static storage, which lets
 * tables borrow pointers into them without copying.
 */
#pragma once

#include "dsp/correction/CorrectionGrid.h"

/** The measured correction data, generated at build time by tools/correction-tables. Tables are row-major in the
    order of their axes: [u][v], [u][G][v] or [u][G][a][v]. */
namespace CorrectionData
{
using namespace CorrectionGrid;

// 51 · 25 = 1275 values; the low-pass size below is 51 · 31 = 1581.
constexpr int highPassSize = fineU.count * highPassV.count;
constexpr int lowPassSize = fineU.count * lowPassV.count;
constexpr int bandPassSize = coarseU.count * coarseV.count;
// 26 · 25 · 11 = 7150 values. Entry (u, G, v) lies at (u · 25 + G) · 11 + v.
constexpr int gainKindSize = coarseU.count * gain.count * coarseV.count;
// 26 · 25 · 13 · 13 = 109850 values, about 0.9 MB per table of doubles. Entry (u, G, a, v) lies at
// ((u · 25 + G) · 13 + a) · 13 + v.
constexpr int fullSize = coarseU.count * gain.count * fullA.count * fullV.count;

extern const double highPassAxisU[fineU.count];
extern const double highPassAxisV[highPassV.count];
// The high-pass kind has two value tables where the other kinds have three.
extern const double highPassT0[highPassSize];
extern const double highPassT1[highPassSize];

extern const double lowPassAxisU[fineU.count];
extern const double lowPassAxisV[lowPassV.count];
extern const double lowPassT0[lowPassSize];
extern const double lowPassT1[lowPassSize];
extern const double lowPassT2[lowPassSize];

extern const double bandPassAxisU[coarseU.count];
extern const double bandPassAxisV[coarseV.count];
extern const double bandPassT0[bandPassSize];
extern const double bandPassT1[bandPassSize];
extern const double bandPassT2[bandPassSize];

extern const double notchAxisU[coarseU.count];
// Gain index 12 is 0 dB, since -24 + 2 · 12 = 0.
extern const double notchAxisG[gain.count];
extern const double notchAxisV[coarseV.count];
extern const double notchT0[gainKindSize];
extern const double notchT1[gainKindSize];
extern const double notchT2[gainKindSize];

extern const double firstOrderNumeratorAxisU[coarseU.count];
extern const double firstOrderNumeratorAxisG[gain.count];
extern const double firstOrderNumeratorAxisV[coarseV.count];
extern const double firstOrderNumeratorT0[gainKindSize];
extern const double firstOrderNumeratorT1[gainKindSize];
extern const double firstOrderNumeratorT2[gainKindSize];

extern const double noConstantTermAxisU[coarseU.count];
extern const double noConstantTermAxisG[gain.count];
extern const double noConstantTermAxisV[coarseV.count];
extern const double noConstantTermT0[gainKindSize];
extern const double noConstantTermT1[gainKindSize];
extern const double noConstantTermT2[gainKindSize];

extern const double fullAxisU[coarseU.count];
extern const double fullAxisG[gain.count];
extern const double fullAxisA[fullA.count];
extern const double fullAxisV[fullV.count];
extern const double fullT0[fullSize];
extern const double fullT1[fullSize];
extern const double fullT2[fullSize];
} // namespace CorrectionData
