#pragma once

#include "dsp/filters/TFirstOrderSection.h"
#include "dsp/filters/TStereoLanes.h"

/** A `TFirstOrderSection` run on both channels at once: one set of coefficients, a state per channel. Sample by
    sample it computes exactly what `TFirstOrderSection::process` computes for each channel. */
struct TStereoFirstOrderSection
{
    TStereoLanes b0 = stereoLanes (1.0f), b1 {}, na1 {};
    TStereoLanes x1 {}, y1 {};

    void setCoefficients (const TFirstOrderSection& s) noexcept
    {
        b0 = stereoLanes (s.b0);
        b1 = stereoLanes (s.b1);
        na1 = stereoLanes (s.na1);
    }

    void clearState() noexcept { x1 = y1 = TStereoLanes {}; }

    TStereoLanes tick (TStereoLanes x) noexcept
    {
        const TStereoLanes y = b0 * x + b1 * x1 + na1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};
