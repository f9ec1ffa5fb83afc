#pragma once

/** One row of a table: ascending axis values x and row values y, count of each. Unless borrowed is 1 the row owns
    both arrays, which then come from new[]. Read-only once built, so any thread may read it. */
class BaseInterpolator
{
public:
    BaseInterpolator() = default;
    BaseInterpolator (const double* axis, const double* values, int n, int isBorrowed) noexcept;
    virtual ~BaseInterpolator();

    BaseInterpolator (const BaseInterpolator&) = delete;
    BaseInterpolator& operator= (const BaseInterpolator&) = delete;

    /** Points the row at arrays that belong to someone else, releasing what it owned. */
    void borrow (const double* axis, const double* values, int n) noexcept;

    const double* x = nullptr;
    const double* y = nullptr;
    int count = 0;
    int borrowed = 0;

private:
    void release() noexcept;
};
