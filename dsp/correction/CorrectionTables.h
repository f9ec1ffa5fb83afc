#pragma once

#include "dsp/correction/CorrectionTable4D.h"

/** Every kind's correction tables (T0, T1, T2 in order) over the generated constant data. Built once at program
    start-up, read-only afterwards, so any thread may read them; freed at exit. */
struct CorrectionTables
{
    CorrectionTable2D highPass[2];
    CorrectionTable2D lowPass[3];
    CorrectionTable2D bandPass[3];
    CorrectionTable3D notch[3];
    CorrectionTable3D firstOrderNumerator[3];
    CorrectionTable3D noConstantTerm[3];
    CorrectionTable4D full[3];

    CorrectionTables();

    static const CorrectionTables& get();
};
