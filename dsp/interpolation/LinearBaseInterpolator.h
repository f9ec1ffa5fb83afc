#pragma once

#include "dsp/interpolation/BaseInterpolator.h"

/** A row read by linear interpolation between neighbouring points. */
class LinearBaseInterpolator : public virtual BaseInterpolator
{
};
