/*
 * Replaces the global operator new and delete with versions on top of malloc and free that can
 * count allocations. The new operators all go through allocate, which adds to a per-thread count
 * while that thread is armed. AllocationCounter arms, disarms and reads the same two thread-local
 * variables, so a measurement has to start and stop on the thread that does the work.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
thread_local int counted = 0;

// An alignment of 0 stands for the default one. A request is counted before memory is sought, so a
// failed one counts too.
void* allocate (std::size_t size, std::size_t alignment = 0) noexcept
{
    if (armed)
        ++counted;
    // malloc may answer a size of 0 with null, which the callers would take for a failure.
    if (size == 0)
        size = 1;
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    if (alignment > alignof (std::max_align_t))
        return std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
    return std::malloc (size);
}

// Ends the process when memory runs out, where the standard operator would throw std::bad_alloc.
void* allocateOrAbort (std::size_t size, std::size_t alignment = 0) noexcept
{
    if (void* p = allocate (size, alignment))
        return p;
    std::abort();
}
} // namespace

namespace vx::test
{
void AllocationCounter::start() noexcept
{
    counted = 0;
    armed = true;
}

int AllocationCounter::stop() noexcept
{
    armed = false;
    return counted;
}

void AllocationCounter::setArmed (bool shouldBeArmed) noexcept
{
    armed = shouldBeArmed;
}

int AllocationCounter::count() noexcept
{
    return counted;
}
} // namespace vx::test

void* operator new (std::size_t size)
{
    return allocateOrAbort (size);
}
void* operator new[] (std::size_t size)
{
    return allocateOrAbort (size);
}
// The nothrow forms hand a null back to the caller instead of aborting.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateOrAbort (size, static_cast<std::size_t> (a));
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateOrAbort (size, static_cast<std::size_t> (a));
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, static_cast<std::size_t> (a));
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, static_cast<std::size_t> (a));
}
// free takes memory from both malloc and aligned_alloc, so the delete operators can ignore size
// and alignment.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
