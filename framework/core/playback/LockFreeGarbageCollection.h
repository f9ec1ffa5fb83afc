#pragma once

#include "framework/core/threads/RealtimeSafeNotifier.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

namespace vx
{
/** A wait-free queue that carries objects retired on the audio thread to the message thread, which deletes them.

    One writer side (the audio thread, or the message thread while it holds the processor's callback lock) and one
    reader side (the message thread). The queue keeps one entry free, so at most N - 1 objects wait at a time.
*/
template <typename T, int N>
class LockFreeGarbageCollection : public RealtimeSafeNotifier
{
public:
    LockFreeGarbageCollection() { entries.fill (nullptr); }

    ~LockFreeGarbageCollection() override
    {
        cancelPendingNotification();
        collectGarbage();
    }

    /** Queues the object for deletion on the message thread and returns null. When no entry is free the object
        is handed back: the caller keeps it and tries again later, so nothing is ever deleted on the audio thread. */
    std::unique_ptr<T> addGarbage (std::unique_ptr<T> object)
    {
        if (object == nullptr)
            return {};

        int start1, size1, start2, size2;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 < 1)
            return object;

        entries[(size_t) (size1 > 0 ? start1 : start2)] = object.release();
        fifo.finishedWrite (1);
        notify();
        return {};
    }

    /** Deletes every object that waits. Reader side only. */
    void collectGarbage()
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
        deleteEntries (start1, size1);
        deleteEntries (start2, size2);
        fifo.finishedRead (size1 + size2);
    }

    bool hasFreeEntry() const noexcept { return fifo.getFreeSpace() > 0; }
    int getNumWaiting() const noexcept { return fifo.getNumReady(); }

    void handleNotification() override
    {
        while (fifo.getNumReady() > 0)
            collectGarbage();
    }

private:
    void deleteEntries (int start, int size)
    {
        for (int i = start; i < start + size; ++i)
        {
            std::unique_ptr<T> doomed (entries[(size_t) i]);
            entries[(size_t) i] = nullptr;
        }
    }

    juce::AbstractFifo fifo { N };
    std::array<T*, (size_t) N> entries;

    JUCE_DECLARE_NON_COPYABLE (LockFreeGarbageCollection)
};
} // namespace vx
