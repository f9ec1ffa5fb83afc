#pragma once

#include "framework/core/threads/LambdaThread.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace vx
{
/** Starts fire-and-forget threads that remove and delete themselves on the message thread once their function has
    returned. The launcher owns the threads it lists; its destructor stops and deletes those still listed.
    Threads: launch() from any thread; the list is guarded by a lock. Removal happens on the message thread. */
class LambdaThreadLauncher
{
public:
    struct LaunchOptions
    {
        std::function<void()> function;
        juce::String threadName;
        int stopTimeoutMs = -1; ///< how long a stop waits for the function; -1 waits without limit
    };

    class LaunchedThread : public LambdaThread, private juce::AsyncUpdater
    {
    public:
        /** Takes the function over from the options, so no copy of its captures stays behind. */
        LaunchedThread (LambdaThreadLauncher& owner, LaunchOptions options);
        ~LaunchedThread() override;

        void run() override;

        int getStopTimeoutMs() const noexcept { return stopTimeoutMs; }

    private:
        void handleAsyncUpdate() override;

        const int stopTimeoutMs;
        LambdaThreadLauncher* launcher;
    };

    LambdaThreadLauncher() = default;

    /** Stops each listed thread in launch order, with its own stop timeout, and deletes it. */
    ~LambdaThreadLauncher();

    /** The process-wide launcher, for callers that name none. */
    static LambdaThreadLauncher& getDefault();

    /** Lists and starts a thread that runs the options' function; the function moves into the thread, so whatever it
        captured dies on the worker once it has run. */
    void launch (LaunchOptions options);

    /** Unlinks, stops and deletes a listed thread; a thread that is not listed is left alone. */
    void removeThread (LaunchedThread* thread);

    int getNumThreads() const;

private:
    juce::CriticalSection lock;
    std::vector<std::unique_ptr<LaunchedThread>> threads;

    JUCE_DECLARE_NON_COPYABLE (LambdaThreadLauncher)
};
} // namespace vx
