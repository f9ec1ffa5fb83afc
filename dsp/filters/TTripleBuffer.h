#pragma once

#include <atomic>
#include <type_traits>

/** Hands whole values of T from one writer thread to one reader thread, without locks, waiting or allocation.

    Threads: exactly one writer (writeSlot, publish) and one reader (pickUp, readSlot), each on its own thread. The
    reader always sees a value exactly as some publish left it, never a mix of two.
*/
template <typename T>
class TTripleBuffer
{
    static_assert (std::is_trivially_copyable<T>::value, "slots are handed over by index, values copied whole");

public:
    TTripleBuffer() noexcept = default;

    explicit TTripleBuffer (const T& initial) noexcept
    {
        for (auto& slot : slots)
            slot = initial;
    }

    /** The writer's private slot: fill it completely, then publish. */
    T& writeSlot() noexcept { return slots[writeIndex]; }

    /** Makes the write slot the newest value; the writer gets another free slot. */
    void publish() noexcept
    {
        writeIndex = middle.exchange (writeIndex | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    /** Takes the newest published value, if one arrived since the last pick-up; returns whether one did. */
    bool pickUp() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshBit) == 0)
            return false;

        readIndex = middle.exchange (readIndex, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    /** The reader's current value. */
    const T& readSlot() const noexcept { return slots[readIndex]; }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshBit = 4;

    T slots[3] {};
    int writeIndex = 0;
    std::atomic<int> middle { 1 };
    int readIndex = 2;
};
