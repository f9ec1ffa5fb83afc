#pragma once

namespace vx::test
{
/** Counts the allocations made through operator new on the calling thread while it is armed. A test binary that
    links it has its global operator new and delete replaced by counting ones; other threads allocate as usual. */
struct AllocationCounter
{
    /** Clears this thread's count and arms it. */
    static void start() noexcept;
    /** Disarms this thread and returns what it counted since start(). */
    static int stop() noexcept;
    /** Arms or disarms this thread without clearing its count. */
    static void setArmed (bool armed) noexcept;
    static int count() noexcept;
};
} // namespace vx::test
