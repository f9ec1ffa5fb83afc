#pragma once

#include "dsp/BaseInterpolator.h"

/** A row read by linear interpolation between neighbouring points. */
class LinearBaseInterpolator : public virtual BaseInterpolator
{
};
