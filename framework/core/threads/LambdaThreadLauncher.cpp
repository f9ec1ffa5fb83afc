/*
 * Gives each launched function its own thread and clears that thread away afterwards. When the
 * function returns, run() posts an asynchronous update, because a thread cannot wait for its own
 * end; the handler on the message thread then has the launcher unlink, stop and delete it.
 */
#include "framework/core/threads/LambdaThreadLauncher.h"

namespace vx
{
LambdaThreadLauncher::LaunchedThread::LaunchedThread (LambdaThreadLauncher& owner, LaunchOptions options)
    : LambdaThread (options.threadName)
    , stopTimeoutMs (options.stopTimeoutMs)
    , launcher (&owner)
{
    function = std::move (options.function);
}

LambdaThreadLauncher::LaunchedThread::~LaunchedThread()
{
    // run() uses the AsyncUpdater base, which is destroyed before the LambdaThread base would stop the thread.
    stopThread (-1);
    // Cancelled second, since a thread still running could trigger another update.
    cancelPendingUpdate();
}

void LambdaThreadLauncher::LaunchedThread::run()
{
    if (function)
    {
        function();
        // Whatever the function captured is destroyed here, on the worker.
        function = nullptr;
    }

    // A thread asked to exit is already being stopped by whoever will delete it, so it requests no
    // removal.
    if (! threadShouldExit())
        triggerAsyncUpdate();
}

void LambdaThreadLauncher::LaunchedThread::handleAsyncUpdate()
{
    // Deletes this object, so nothing may touch a member after the call.
    launcher->removeThread (this);
}

LambdaThreadLauncher::~LambdaThreadLauncher()
{
    std::vector<std::unique_ptr<LaunchedThread>> stopping;
    {
        const juce::ScopedLock sl (lock);
        // Emptied under the lock but stopped outside it, so a running function that calls
        // getNumThreads() does not block its own stop.
        stopping.swap (threads);
    }

    for (auto& thread : stopping)
    {
        thread->stopThread (thread->getStopTimeoutMs());
        thread.reset();
    }
}

LambdaThreadLauncher& LambdaThreadLauncher::getDefault()
{
    static LambdaThreadLauncher instance;
    return instance;
}

void LambdaThreadLauncher::launch (LaunchOptions options)
{
    LaunchedThread* thread = nullptr;
    {
        const juce::ScopedLock sl (lock);
        threads.push_back (std::make_unique<LaunchedThread> (*this, std::move (options)));
        thread = threads.back().get();
    }
    // Started only once listed, so even a function that returns at once is found by
    // removeThread().
    thread->startThread();
}

void LambdaThreadLauncher::removeThread (LaunchedThread* thread)
{
    const juce::ScopedLock sl (lock);
    auto found = std::find_if (threads.begin(), threads.end(), [thread] (const auto& t) { return t.get() == thread; });
    if (found == threads.end())
        return;

    auto removed = std::move (*found);
    threads.erase (found);
    removed->stopThread (removed->getStopTimeoutMs());
    removed.reset();
}

int LambdaThreadLauncher::getNumThreads() const
{
    const juce::ScopedLock sl (lock);
    return (int) threads.size();
}
} // namespace vx
