#pragma once

/** Counts, on the calling thread only and only while armed, every call of the C allocator (malloc, calloc,
    realloc, free and the aligned forms, which operator new and delete go through), every pthread mutex lock and
    every wait on a condition variable. */
namespace vx::test::interposer
{
struct Counts
{
    long allocations = 0, frees = 0, mutexLocks = 0, waits = 0;
};

void arm() noexcept;
Counts disarm() noexcept;
} // namespace vx::test::interposer
