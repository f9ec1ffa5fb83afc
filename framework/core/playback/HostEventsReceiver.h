#pragma once

#include "framework/core/threads/AsapUpdater.h"
#include "framework/core/threads/RealtimeSafeNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace vx
{
/** Carries the host's MIDI and state blobs to the message thread in pooled events, oldest first.

    Posting is allowed on any thread and only takes the queue's short critical section: nothing is allocated, and
    a post off the message thread wakes it through a real-time notifier. Dispatch runs on the message thread, or at
    once on the posting thread when that is the message thread, there is no message manager, or the processor
    renders offline.
*/
class HostEventsReceiver : public AsapUpdater
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void handleHostMidiMessage (const juce::MidiMessage& message) = 0;
        virtual void handleHostSetStateInformation (const void* data, int size) = 0;
    };

    class HostEvent
    {
    public:
        virtual ~HostEvent() = default;
        virtual void aboutToBePosted (Delegate*) {}
        virtual void dispatchTo (Delegate& delegate) = 0;

    private:
        friend class HostEventsReceiver;
        std::atomic<bool> inUse { false };
    };

    class HostMidiMessages : public HostEvent
    {
    public:
        void dispatchTo (Delegate& delegate) override;
        juce::MidiBuffer messages;
    };

    /** The blob lives in storage that keeps its capacity, so refilling an entry allocates only for a larger blob. */
    class HostSetStateInformation : public HostEvent
    {
    public:
        HostSetStateInformation() { data.reserve ((size_t) reservedBytes); }
        void dispatchTo (Delegate& delegate) override;
        std::vector<char> data;
    };

    static constexpr int midiPoolSize = 2048;
    static constexpr int statePoolSize = 16;
    static constexpr int reservedBytes = 131072;
    static constexpr int queueCapacity = midiPoolSize + statePoolSize;

    HostEventsReceiver();
    ~HostEventsReceiver() override;

    /** Sets who handles the events and whose offline rendering makes dispatch synchronous. Message thread. */
    void setDelegate (Delegate* newDelegate, juce::AudioProcessor* offlineProcessor);

    /** Moves the block's MIDI into a free pooled event (leaving midi empty) and posts it. When every event is in
        use the MIDI stays where it is and false is returned. */
    bool postMidi (juce::MidiBuffer& midi);

    /** Copies the blob into a free state event and posts it; false (blob ignored) when all are in use. */
    bool postState (const void* data, int size);

    void post (HostEvent& event);

    void handleAsapUpdate() override;

    int getNumQueued() const;

protected:
    void triggerLater() override { wakeUp.notify(); }

private:
    template <typename Event, size_t N>
    static Event* take (std::array<Event, N>& pool, std::atomic<int>& lastUsed) noexcept;

    struct WakeUp : RealtimeSafeNotifier
    {
        explicit WakeUp (HostEventsReceiver& r)
            : receiver (r)
        {
        }
        void handleNotification() override { receiver.handleAsapUpdate(); }
        HostEventsReceiver& receiver;
    };

    std::atomic<Delegate*> delegate { nullptr };
    juce::Array<HostEvent*, juce::CriticalSection, queueCapacity> queue;
    std::array<HostMidiMessages, (size_t) midiPoolSize> midiPool;
    std::array<HostSetStateInformation, (size_t) statePoolSize> statePool;
    std::atomic<int> lastMidi { -1 }, lastState { -1 };
    WakeUp wakeUp { *this };

    JUCE_DECLARE_NON_COPYABLE (HostEventsReceiver)
};
} // namespace vx
