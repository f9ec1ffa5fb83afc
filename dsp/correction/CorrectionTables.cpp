/*
 * Binds the constant correction arrays to lookup tables, one set per prototype kind, and hands out
 * a shared instance. The constructor does all the binding, and get creates the instance on its
 * first call.
 */
#include "dsp/correction/CorrectionTables.h"

#include "dsp/correction/CorrectionData.h"

CorrectionTables::CorrectionTables()
{
    using namespace CorrectionData;

    // High-pass has no T2: its corrector reads only a frequency factor and a damping factor.
    const double* highPassValues[] = { highPassT0, highPassT1 };
    for (int t = 0; t < 2; ++t)
        highPass[t].borrow (highPassAxisU, fineU.count, highPassAxisV, highPassV.count, highPassValues[t]);

    const double* lowPassValues[] = { lowPassT0, lowPassT1, lowPassT2 };
    const double* bandPassValues[] = { bandPassT0, bandPassT1, bandPassT2 };
    const double* notchValues[] = { notchT0, notchT1, notchT2 };
    const double* firstOrderValues[] = { firstOrderNumeratorT0, firstOrderNumeratorT1, firstOrderNumeratorT2 };
    const double* noConstantValues[] = { noConstantTermT0, noConstantTermT1, noConstantTermT2 };
    const double* fullValues[] = { fullT0, fullT1, fullT2 };

    // The counts describe the layout of raw arrays, so each must match its data. Low-pass shares
    // the fine u grid with high-pass; the other kinds use the coarse one.
    for (int t = 0; t < 3; ++t)
    {
        lowPass[t].borrow (lowPassAxisU, fineU.count, lowPassAxisV, lowPassV.count, lowPassValues[t]);
        bandPass[t].borrow (bandPassAxisU, coarseU.count, bandPassAxisV, coarseV.count, bandPassValues[t]);
        notch[t].borrow (notchAxisU, coarseU.count, notchAxisG, gain.count, notchAxisV, coarseV.count, notchValues[t]);
        firstOrderNumerator[t].borrow (firstOrderNumeratorAxisU, coarseU.count, firstOrderNumeratorAxisG, gain.count,
                                       firstOrderNumeratorAxisV, coarseV.count, firstOrderValues[t]);
        noConstantTerm[t].borrow (noConstantTermAxisU, coarseU.count, noConstantTermAxisG, gain.count,
                                  noConstantTermAxisV, coarseV.count, noConstantValues[t]);
        full[t].borrow (fullAxisU, coarseU.count, fullAxisG, gain.count, fullAxisA, fullA.count, fullAxisV, fullV.count,
                        fullValues[t]);
    }
}

const CorrectionTables& CorrectionTables::get()
{
    // A function-local static is constructed once, on first use, even when threads race here, so a
    // caller in another file's static initialisation also finds the tables built.
    static const CorrectionTables tables;
    return tables;
}

namespace
{
// Builds the tables during static initialisation, so that no design ever pays for it.
[[maybe_unused]] const CorrectionTables& builtAtStartUp = CorrectionTables::get();
} // namespace
