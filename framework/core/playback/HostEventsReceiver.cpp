/*
 * Passes MIDI and state from the host to a delegate through pooled events and a queue. Posting
 * claims a free slot, fills it, queues its address and triggers an update; the update handler
 * drains the queue in order and frees the slots. The inUse flag guards a slot's contents from
 * claim to the end of dispatch.
 */
#include "framework/core/playback/HostEventsReceiver.h"

#include <cstring>

namespace vx
{
void HostEventsReceiver::HostMidiMessages::dispatchTo (Delegate& d)
{
    for (const auto metadata : messages)
        d.handleHostMidiMessage (metadata.getMessage());
}

void HostEventsReceiver::HostSetStateInformation::dispatchTo (Delegate& d)
{
    d.handleHostSetStateInformation (data.data(), (int) data.size());
}

HostEventsReceiver::HostEventsReceiver()
{
    queue.ensureStorageAllocated (queueCapacity);
}

HostEventsReceiver::~HostEventsReceiver()
{
    wakeUp.cancelPendingNotification();
    cancelPendingUpdate();
    const juce::ScopedLock lock (queue.getLock());
    // Drops the pointers without deleting anything, since the events live in the pools.
    queue.clearQuick();
}

void HostEventsReceiver::setDelegate (Delegate* newDelegate, juce::AudioProcessor* offlineProcessor)
{
    delegate.store (newDelegate, std::memory_order_release);
    setProcessor (offlineProcessor);
}

// Searches once round the pool from the last slot taken and returns null when all are in use: with
// four slots and a start of 2 it tries 2, 3, 0, 1. lastUsed is only a hint; the exchange on inUse
// decides who gets a slot.
template <typename Event, size_t N>
Event* HostEventsReceiver::take (std::array<Event, N>& pool, std::atomic<int>& lastUsed) noexcept
{
    const int size = (int) N;
    const int start = juce::jlimit (0, size - 1, lastUsed.load (std::memory_order_relaxed));
    int i = start;
    do
    {
        if (! pool[(size_t) i].inUse.exchange (true, std::memory_order_acq_rel))
        {
            lastUsed.store (i, std::memory_order_relaxed);
            return &pool[(size_t) i];
        }
        i = (i + 1) % size;
    } while (i != start);
    return nullptr;
}

bool HostEventsReceiver::postMidi (juce::MidiBuffer& midi)
{
    auto* event = take (midiPool, lastMidi);
    if (event == nullptr)
        return false;

    event->messages.clear();
    // Swaps instead of copying, so the caller's buffer comes back empty. When no slot is free it
    // is left untouched.
    event->messages.swapWith (midi);
    post (*event);
    return true;
}

bool HostEventsReceiver::postState (const void* data, int size)
{
    if (size < 1)
        return false;

    auto* event = take (statePool, lastState);
    if (event == nullptr)
        return false;

    event->data.clear();
    // Copies the bytes, so the caller's block need not outlive this call.
    event->data.insert (event->data.end(), static_cast<const char*> (data), static_cast<const char*> (data) + size);
    post (*event);
    return true;
}

void HostEventsReceiver::post (HostEvent& event)
{
    // Comes before queueing, as the handler may dispatch the event as soon as it is in the queue.
    event.aboutToBePosted (delegate.load (std::memory_order_acquire));
    queue.add (&event); // the array takes its own lock, once
    triggerAsapUpdate();
}

int HostEventsReceiver::getNumQueued() const
{
    const juce::ScopedLock lock (queue.getLock());
    return queue.size();
}

void HostEventsReceiver::handleAsapUpdate()
{
    // Drains until empty, because one update may stand for several posts. The lock covers only the
    // removal, so posting can continue while the delegate works.
    for (;;)
    {
        HostEvent* event = nullptr;
        {
            const juce::ScopedLock lock (queue.getLock());
            if (queue.isEmpty())
                return;
            event = queue.removeAndReturn (0);
        }

        if (auto* d = delegate.load (std::memory_order_acquire))
            event->dispatchTo (*d);
        // Freed only after dispatch, or a poster could refill the event while the delegate reads
        // it. Without a delegate the event is dropped and its slot still returns to the pool.
        event->inUse.store (false, std::memory_order_release);
    }
}
} // namespace vx
