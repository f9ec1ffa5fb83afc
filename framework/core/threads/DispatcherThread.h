#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <semaphore.h>
#include <set>

namespace vx
{
class RealtimeSafeNotifier;

/** The one process-wide thread that serves notifiers raised off the message thread: it sleeps until a notifier is
    raised and then runs a dispatch pass on the message thread.
    Threads: raise() from any thread, the audio thread included: an atomic exchange and, when that is the first raise
    since the last pass, a semaphore post (async-signal-safe: no lock, no allocation, at most one futex wake).
    Everything else on the message thread. The pass is posted, not called synchronously, so a message thread that
    stops this thread never waits for a thread that waits for it. */
class DispatcherThread : private juce::Thread
{
public:
    static constexpr const char* dispatcherName = "RealtimeSafeNotifier dispatcher";

    static DispatcherThread& getInstance();

    /** Adds a notifier and starts the thread when it is not running. */
    void insert (RealtimeSafeNotifier* notifier);

    /** Removes a notifier; stops the thread, waiting at most 5000 ms, when none is left. */
    void erase (RealtimeSafeNotifier* notifier);

    /** Asks for a dispatch pass; raises after the first one and before the pass collapse into it. */
    void raise() noexcept;

    using juce::Thread::getThreadName;
    using juce::Thread::isThreadRunning;

    ~DispatcherThread() override;

private:
    DispatcherThread();

    void run() override;
    void dispatch();
    void stop (int timeoutMs);

    std::atomic<bool> workPending { false };
    sem_t wakeUp;
    std::set<RealtimeSafeNotifier*> notifiers;
};
} // namespace vx
