#pragma once

#include <atomic>
#include <functional>

namespace vx
{
class DispatcherThread;

/** Asks for work on the message thread from any thread without blocking, allocating or locking.
    Threads: notify(), cancelPendingNotification() and isNotificationPending() from any thread (notify() is
    audio-thread safe: two atomic exchanges and at most one semaphore post that wakes the sleeping dispatcher);
    construction, destruction and handleNotification() on the message thread.
 */
class RealtimeSafeNotifier
{
public:
    /** Registers with the process-wide dispatcher, starting its thread when it is not running. */
    RealtimeSafeNotifier();

    /** Unregisters; the last notifier stops the dispatcher thread. */
    virtual ~RealtimeSafeNotifier();

    /** On the message thread (or a thread holding its lock, or with no message manager) handles at once; otherwise
        marks the notifier pending for the dispatcher's next pass. */
    void notify() noexcept;

    /** Withdraws a pending notification; true when one was pending. */
    bool cancelPendingNotification() noexcept;

    bool isNotificationPending() const noexcept { return pending.load(); }

    /** Called on the message thread; the default calls callback when it is set. */
    virtual void handleNotification();

    std::function<void()> callback;

private:
    friend class DispatcherThread;

    DispatcherThread& dispatcher;
    std::atomic<bool> pending { false };

    RealtimeSafeNotifier (const RealtimeSafeNotifier&) = delete;
    RealtimeSafeNotifier& operator= (const RealtimeSafeNotifier&) = delete;
};
} // namespace vx
