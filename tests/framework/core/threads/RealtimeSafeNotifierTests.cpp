/*
 * Checks that RealtimeSafeNotifier turns raises from any thread into handling on the message
 * thread, and that one shared dispatcher thread lives only while notifiers exist. The test thread
 * acts as the message thread, so a raise made on a worker is handled only once the test pumps. The
 * dispatcher is observed from outside through Linux's /proc/self/task, which shows its presence
 * and how often it wakes. Since the dispatcher is shared by the whole process, the lifetime test
 * needs every earlier notifier to be gone.
 */
#include "AllocationCounter.h"
#include "MessageLoop.h"
#include "framework/core/threads/DispatcherThread.h"
#include "framework/core/threads/RealtimeSafeNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace
{
using vx::test::pumpFor;
using vx::test::pumpUntil;

// The kernel's view: Linux keeps the first 15 characters of a thread's name.
int countDispatcherTasks()
{
    // "RealtimeSafeNotifier dispatcher" becomes "RealtimeSafeNot", the form in which comm reports
    // it.
    const auto osName = juce::String (vx::DispatcherThread::dispatcherName).substring (0, 15);
    int count = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trim() == osName)
            ++count;
    return count;
}

// Every wait of a thread that ends counts one voluntary context switch; -1 when there is no dispatcher thread.
long dispatcherWakeups()
{
    const auto osName = juce::String (vx::DispatcherThread::dispatcherName).substring (0, 15);
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trim() == osName)
        {
            // A status line such as "voluntary_ctxt_switches: 12" yields 12. Matching from the
            // line's start keeps out the nonvoluntary counter, whose name ends the same way.
            juce::StringArray lines;
            lines.addLines (entry.getFile().getChildFile ("status").loadFileAsString());
            for (const auto& line : lines)
                if (line.startsWith ("voluntary_ctxt_switches:"))
                    return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        }
    return -1;
}

// Asks both JUCE and the kernel, and so also fails if two dispatchers exist. A new thread may take
// a moment to show its name, which is why callers poll this after creating the first notifier.
bool dispatcherIsRunning()
{
    return vx::DispatcherThread::getInstance().isThreadRunning() && countDispatcherTasks() == 1;
}

// JUCE reports the thread stopped just before its native thread has finished exiting.
bool dispatcherIsGone()
{
    // Pumps for up to 500 ms to bridge the gap between JUCE's flag and the kernel's task list.
    return ! vx::DispatcherThread::getInstance().isThreadRunning() &&
           pumpUntil ([] { return countDispatcherTasks() == 0; }, 500);
}

// Counts handlings in plain members, without atomics: they are meant to be written on the message
// thread, the same thread on which the tests read them.
struct CountingNotifier : vx::RealtimeSafeNotifier
{
    void handleNotification() override
    {
        ++handled;
        handledOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    int handled = 0;
    bool handledOnMessageThread = false;
};

// Runs the function on a fresh thread and blocks until it ends. The join makes plain variables
// written by the function readable afterwards, and as the caller does not pump meanwhile, no raise
// can be handled before this returns.
template <typename Function>
void onWorker (Function&& function)
{
    std::thread worker (std::forward<Function> (function));
    worker.join();
}
} // namespace

TEST (RealtimeSafeNotifier, HandlesAtOnceOnTheMessageThread)
{
    vx::RealtimeSafeNotifier notifier;
    int calls = 0;
    notifier.callback = [&calls] { ++calls; };

    // No pumping follows: on the message thread the callback has to run inside notify() itself.
    notifier.notify();
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (notifier.isNotificationPending());

    vx::RealtimeSafeNotifier withoutCallback;
    withoutCallback.notify();
    EXPECT_FALSE (withoutCallback.isNotificationPending());
}

TEST (RealtimeSafeNotifier, RaisesFromAWorkerCollapseIntoOneHandlingOnTheMessageThread)
{
    CountingNotifier notifier;
    bool pendingAfterRaise = false;
    onWorker (
        [&]
        {
            for (int i = 0; i < 100; ++i)
                notifier.notify();
            pendingAfterRaise = notifier.isNotificationPending();
        });

    EXPECT_TRUE (pendingAfterRaise);
    // Still 0 after 100 raises, because the message thread was blocked in the join and has not
    // pumped yet.
    EXPECT_EQ (notifier.handled, 0);
    ASSERT_TRUE (pumpUntil ([&] { return notifier.handled > 0; }));
    // Keeps pumping after the first handling, so that a second one would have time to arrive and
    // be counted.
    pumpFor (100);
    EXPECT_EQ (notifier.handled, 1);
    EXPECT_TRUE (notifier.handledOnMessageThread);
    EXPECT_FALSE (notifier.isNotificationPending());
}

TEST (RealtimeSafeNotifier, AnIdleDispatcherSleepsUntilARaiseWakesIt)
{
    CountingNotifier notifier;
    ASSERT_TRUE (pumpUntil (dispatcherIsRunning));
    // Lets the waits of the thread's start-up pass before the baseline is read.
    pumpFor (50);

    const auto before = dispatcherWakeups();
    ASSERT_GE (before, 0);
    juce::Thread::sleep (400);
    // One stray wakeup is tolerated. A dispatcher polling every 10 ms would add about 40 in the
    // 400 ms.
    EXPECT_LE (dispatcherWakeups() - before, 1) << "the dispatcher polls while nothing is raised";

    onWorker ([&] { notifier.notify(); });
    EXPECT_TRUE (pumpUntil ([&] { return notifier.handled == 1; }));
}

TEST (RealtimeSafeNotifier, CancelWithdrawsAPendingRaise)
{
    CountingNotifier notifier;
    onWorker ([&] { notifier.notify(); });

    EXPECT_TRUE (notifier.cancelPendingNotification());
    // The first cancel took the raise back, so the second finds nothing pending and returns false.
    EXPECT_FALSE (notifier.cancelPendingNotification());
    // Gives the dispatcher's wakeup time to come through; it must find nothing left to handle.
    pumpFor (100);
    EXPECT_EQ (notifier.handled, 0);
}

TEST (RealtimeSafeNotifier, NotifyOffTheMessageThreadDoesNotAllocate)
{
    CountingNotifier notifier;
    // Starts at a value no count can have, so the check for 0 cannot pass unless the worker stored
    // a result.
    int counted = -1;
    onWorker (
        [&]
        {
            vx::test::AllocationCounter::start();
            for (int i = 0; i < 1000; ++i)
                notifier.notify();
            // Stopped inside the function, so that allocations made while the thread winds down
            // are not counted.
            counted = vx::test::AllocationCounter::stop();
        });

    EXPECT_EQ (counted, 0);

    // The counter itself works: an allocation on an armed thread is seen.
    onWorker (
        [&]
        {
            vx::test::AllocationCounter::start();
            auto probe = std::make_unique<int> (1);
            counted = vx::test::AllocationCounter::stop();
        });
    EXPECT_EQ (counted, 1);

    // All 1000 raises collapse into a single handling.
    EXPECT_TRUE (pumpUntil ([&] { return notifier.handled == 1; }));
}

TEST (RealtimeSafeNotifier, DispatcherRunsWhileAnyNotifierExists)
{
    // A precondition for the rest: a dispatcher left over from another test would make the start
    // below prove nothing.
    ASSERT_TRUE (dispatcherIsGone());
    EXPECT_EQ (vx::DispatcherThread::getInstance().getThreadName(), "RealtimeSafeNotifier dispatcher");
    {
        auto first = std::make_unique<CountingNotifier>();
        EXPECT_TRUE (pumpUntil (dispatcherIsRunning));
        auto second = std::make_unique<CountingNotifier>();
        // Destroying the notifier that started the dispatcher must not stop it while second still
        // exists.
        first.reset();
        EXPECT_TRUE (dispatcherIsRunning());
    }
    EXPECT_TRUE (dispatcherIsGone());

    // The dispatcher must be able to start again after it has stopped, and still deliver.
    CountingNotifier again;
    EXPECT_TRUE (pumpUntil (dispatcherIsRunning));
    onWorker ([&] { again.notify(); });
    EXPECT_TRUE (pumpUntil ([&] { return again.handled == 1; }));
}

TEST (RealtimeSafeNotifier, DestroyingTheLastNotifierWithARaisePendingReturnsPromptly)
{
    auto notifier = std::make_unique<CountingNotifier>();
    ASSERT_TRUE (pumpUntil (dispatcherIsRunning));
    onWorker ([&] { notifier->notify(); });

    // Without pumping, the dispatcher's pass is waiting for this thread when the notifier goes.
    juce::Thread::sleep (100);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    notifier.reset();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_LT (elapsedMs, 500.0);
    EXPECT_TRUE (dispatcherIsGone());
    // Runs whatever messages are still queued, now that the notifier they could refer to is gone.
    pumpFor (50);
}

// The callback of killer destroys two other notifiers with raises pending, one raised before its
// own and one after, so the pass has to cope with entries vanishing on either side of the one
// being handled.
TEST (RealtimeSafeNotifier, AHandlerMayDestroyNotifiers)
{
    auto doomed = std::make_unique<CountingNotifier>();
    auto other = std::make_unique<CountingNotifier>();
    vx::RealtimeSafeNotifier killer;
    killer.callback = [&]
    {
        doomed.reset();
        other.reset();
    };

    onWorker (
        [&]
        {
            doomed->notify();
            killer.notify();
            other->notify();
        });
    // A null doomed shows that the callback ran, and the cleared flag that killer's raise was
    // taken.
    EXPECT_TRUE (pumpUntil ([&] { return doomed == nullptr && ! killer.isNotificationPending(); }));
    pumpFor (50);
}
