#pragma once

#include "dsp/interpolation/BaseInterpolator.h"

/** A row whose axis has arbitrary steps, located by bisection. */
class BaseRandomStepInterpolator : public virtual BaseInterpolator
{
};
