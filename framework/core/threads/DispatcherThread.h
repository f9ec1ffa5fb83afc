#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <set>

namespace vx
{
class RealtimeSafeNotifier;

/** The one process-wide thread that serves notifiers raised off the message thread: every 20 ms it looks for work and
    then runs a dispatch pass on the message thread.
    Threads: raise() from any thread; everything else on the message thread. The pass is posted, not called
    synchronously, so a message thread that stops this thread never waits for a thread that waits for it. */
class DispatcherThread : private juce::Thread
{
public:
    static constexpr const char* dispatcherName = "RealtimeSafeNotifier dispatcher";

    static DispatcherThread& getInstance();

    /** Adds a notifier and starts the thread when it is not running. */
    void insert (RealtimeSafeNotifier* notifier);

    /** Removes a notifier; stops the thread, waiting at most 5000 ms, when none is left. */
    void erase (RealtimeSafeNotifier* notifier);

    void raise() noexcept { workPending.exchange (true); }

    using juce::Thread::getThreadName;
    using juce::Thread::isThreadRunning;

    ~DispatcherThread() override;

private:
    DispatcherThread();

    void run() override;
    void dispatch();

    std::atomic<bool> workPending { false };
    std::set<RealtimeSafeNotifier*> notifiers;
};
} // namespace vx
