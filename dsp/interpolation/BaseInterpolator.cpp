/*
 * Holds a table row's two arrays and deletes them only when the row owns them.
 */
#include "dsp/interpolation/BaseInterpolator.h"

BaseInterpolator::BaseInterpolator (const double* axis, const double* values, int n, int isBorrowed) noexcept
    : x (axis)
    , y (values)
    , count (n)
    , borrowed (isBorrowed)
{
}

BaseInterpolator::~BaseInterpolator()
{
    release();
}

void BaseInterpolator::borrow (const double* axis, const double* values, int n) noexcept
{
    release();
    x = axis;
    y = values;
    count = n;
    borrowed = 1;
}

void BaseInterpolator::release() noexcept
{
    if (borrowed != 1)
    {
        delete[] x;
        delete[] y;
    }
    // Cleared so that a second release, as from the destructor, deletes only null pointers.
    x = y = nullptr;
    count = 0;
}
