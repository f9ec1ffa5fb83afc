/*
 * Runs real threads through LambdaThread and LambdaThreadLauncher and checks when they accept a
 * function, where its captures die and how they stop. Workers report through atomics, while the
 * test thread pumps the message loop, because a launcher's finished threads leave its list there.
 * Functions capture locals by reference, so a test has to see its threads finish before those
 * locals go.
 */
#include "MessageLoop.h"
#include "framework/core/threads/LambdaThreadLauncher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
using vx::test::pumpUntil;

// Records on which thread the last copy of a captured object dies.
struct DeathWatch
{
    explicit DeathWatch (std::atomic<juce::Thread::ThreadID>& where)
        : diedOn (where)
    {
    }
    // With DeathWatch held in a shared_ptr, this runs once, on whichever thread drops the last
    // copy.
    ~DeathWatch() { diedOn = juce::Thread::getCurrentThreadId(); }

    std::atomic<juce::Thread::ThreadID>& diedOn;
};
} // namespace

TEST (LambdaThread, KeepsTheFunctionOfARunningThread)
{
    vx::LambdaThread thread ("lambda test");
    EXPECT_FALSE (thread.hasFunction());

    // Holds the first function inside its run, so that the two calls below meet a thread that is
    // still running.
    juce::WaitableEvent release;
    std::atomic<int> firstRuns { 0 }, otherRuns { 0 };
    thread.startWithFunction (
        [&]
        {
            ++firstRuns;
            release.wait (5000);
        });
    ASSERT_TRUE (pumpUntil ([&] { return firstRuns == 1; }));

    // Both calls are expected to be ignored: the running function stays, and neither replacement
    // runs after it ends.
    thread.setFunction ([&] { ++otherRuns; });
    thread.startWithFunction ([&] { ++otherRuns; });
    release.signal();
    ASSERT_TRUE (thread.waitForThreadToExit (5000));
    EXPECT_EQ (firstRuns, 1);
    EXPECT_EQ (otherRuns, 0);

    // Stopped, the thread takes a new function and runs it.
    thread.startWithFunction ([&] { ++otherRuns; });
    ASSERT_TRUE (thread.waitForThreadToExit (5000));
    EXPECT_EQ (otherRuns, 1);
}

TEST (LambdaThread, DestructorStopsTheThread)
{
    std::atomic<bool> sawExit { false };
    {
        vx::LambdaThread thread ("lambda test");
        thread.startWithFunction (
            [&]
            {
                while (! juce::Thread::currentThreadShouldExit())
                    juce::Thread::sleep (1);
                // Set only after the loop has seen the exit request, so a true value after the
                // scope shows that the destructor both asked and waited.
                sawExit = true;
            });
    }
    EXPECT_TRUE (sawExit);
}

TEST (LambdaThreadLauncher, AFinishedThreadIsDeletedOnTheMessageThread)
{
    vx::LambdaThreadLauncher launcher;
    std::atomic<juce::Thread::ThreadID> captureDiedOn {};
    std::atomic<juce::Thread::ThreadID> ranOn {};
    juce::String nameSeen;

    auto watch = std::make_shared<DeathWatch> (captureDiedOn);
    vx::LambdaThreadLauncher::LaunchOptions options { [watch, &ranOn, &nameSeen]
                                                      {
                                                          ranOn = juce::Thread::getCurrentThreadId();
                                                          nameSeen = juce::Thread::getCurrentThread()->getThreadName();
                                                      },
                                                      "newVersionCheck", 60000 };
    // Drops the test's own reference; from here the function inside options holds the only one.
    watch.reset();
    // The options handed over keep no copy of the function, so its captures can only die on the worker.
    launcher.launch (std::move (options));
    EXPECT_EQ (launcher.getNumThreads(), 1);

    // Removal needs the message loop, so a plain sleep here would never see the count fall.
    ASSERT_TRUE (pumpUntil ([&] { return launcher.getNumThreads() == 0; }));
    EXPECT_EQ (nameSeen, "newVersionCheck");
    EXPECT_EQ (captureDiedOn.load(), ranOn.load());
    EXPECT_NE (captureDiedOn.load(), juce::Thread::getCurrentThreadId());
}

TEST (LambdaThreadLauncher, DestructorAsksRunningThreadsToExitAndWaits)
{
    std::atomic<int> exited { 0 };
    std::atomic<int> started { 0 };
    auto untilAskedToExit = [&]
    {
        ++started;
        while (! juce::Thread::currentThreadShouldExit())
            juce::Thread::sleep (1);
        // The delay makes a destructor that signals without waiting visible: exited would still be
        // below 2 when it is checked.
        juce::Thread::sleep (20);
        ++exited;
    };
    {
        vx::LambdaThreadLauncher launcher;
        launcher.launch ({ untilAskedToExit, "first", 2000 });
        launcher.launch ({ untilAskedToExit, "second", -1 });
        // Both threads must be inside the function before the launcher goes, or one that never
        // started could not raise exited.
        ASSERT_TRUE (pumpUntil ([&] { return started == 2; }));
        EXPECT_EQ (launcher.getNumThreads(), 2);
    }
    EXPECT_EQ (exited, 2);
}

TEST (LambdaThreadLauncher, RemoveThreadLeavesUnlistedThreadsAlone)
{
    vx::LambdaThreadLauncher launcher, other;
    juce::WaitableEvent release;
    // Blocks until release is signalled, which keeps the count of other at 1 while the stranger is
    // removed.
    other.launch ({ [&] { release.wait (5000); }, "elsewhere", -1 });

    // Not a thread of this launcher: nothing happens to it.
    vx::LambdaThreadLauncher::LaunchedThread stranger (other, { [] {}, "stranger", -1 });
    launcher.removeThread (&stranger);
    EXPECT_EQ (other.getNumThreads(), 1);

    release.signal();
    EXPECT_TRUE (pumpUntil ([&] { return other.getNumThreads() == 0; }));
}

TEST (LambdaThreadLauncher, TheDefaultLauncherRunsAndRemovesItsThreadsToo)
{
    auto& launcher = vx::LambdaThreadLauncher::getDefault();
    std::atomic<bool> ran { false };
    launcher.launch ({ [&] { ran = true; }, "default launcher", -1 });
    // Waiting for an empty list as well as for ran keeps the captured local alive until the thread
    // is done with it.
    ASSERT_TRUE (pumpUntil ([&] { return ran && launcher.getNumThreads() == 0; }));
}
