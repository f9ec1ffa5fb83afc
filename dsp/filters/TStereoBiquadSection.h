#pragma once

#include "dsp/filters/TBiquadSection.h"
#include "dsp/filters/TStereoLanes.h"

/** A `TBiquadSection` run on both channels at once: one set of coefficients, a state per channel. Sample by sample
    it computes exactly what `TBiquadSection::process` computes for each channel. */
struct TStereoBiquadSection
{
    TStereoLanes b0 = stereoLanes (1.0f), b1 {}, b2 {}, na1 {}, na2 {};
    TStereoLanes x1 {}, x2 {}, y1 {}, y2 {};

    void setCoefficients (const TBiquadSection& s) noexcept
    {
        b0 = stereoLanes (s.b0);
        b1 = stereoLanes (s.b1);
        b2 = stereoLanes (s.b2);
        na1 = stereoLanes (s.na1);
        na2 = stereoLanes (s.na2);
    }

    void clearState() noexcept { x1 = x2 = y1 = y2 = TStereoLanes {}; }

    TStereoLanes tick (TStereoLanes x) noexcept
    {
        const TStereoLanes y = b0 * x + b1 * x1 + b2 * x2 + na1 * y1 + na2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};
