#include "framework/core/threads/DispatcherThread.h"

#include "framework/core/threads/RealtimeSafeNotifier.h"

#include <cerrno>
#include <memory>

namespace vx
{
namespace
{
constexpr int exitCheckIntervalMs = 5;
constexpr int lastNotifierStopTimeoutMs = 5000;
constexpr int processExitStopTimeoutMs = 10000;
} // namespace

DispatcherThread& DispatcherThread::getInstance()
{
    static DispatcherThread instance;
    return instance;
}

DispatcherThread::DispatcherThread()
    : juce::Thread (dispatcherName)
{
    sem_init (&wakeUp, 0, 0);
}

DispatcherThread::~DispatcherThread()
{
    stop (processExitStopTimeoutMs);
    notifiers.clear();
    sem_destroy (&wakeUp);
}

void DispatcherThread::raise() noexcept
{
    // Only the raise that finds no work pending wakes the thread, so the count never grows past what one pass clears.
    if (! workPending.exchange (true))
        sem_post (&wakeUp);
}

void DispatcherThread::stop (int timeoutMs)
{
    signalThreadShouldExit();
    sem_post (&wakeUp);
    stopThread (timeoutMs);
}

void DispatcherThread::insert (RealtimeSafeNotifier* notifier)
{
    notifiers.insert (notifier);
    if (! isThreadRunning())
        startThread();
}

void DispatcherThread::erase (RealtimeSafeNotifier* notifier)
{
    notifiers.erase (notifier);
    if (notifiers.empty())
        stop (lastNotifierStopTimeoutMs);
}

void DispatcherThread::run()
{
    // Linux keeps at most 15 characters of a thread name and refuses longer ones outright.
    setCurrentThreadName (juce::String (dispatcherName).substring (0, 15));

    while (! threadShouldExit())
    {
        while (sem_wait (&wakeUp) != 0 && errno == EINTR)
        {
        }
        if (threadShouldExit())
            return;

        if (! workPending.exchange (false) || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            continue;

        // The pass is posted and awaited in short slices, so a stop request from the message thread is seen at once.
        auto passDone = std::make_shared<juce::WaitableEvent>();
        if (! juce::MessageManager::callAsync (
                [this, passDone]
                {
                    dispatch();
                    passDone->signal();
                }))
            continue;

        while (! passDone->wait (exitCheckIntervalMs))
            if (threadShouldExit())
                return;
    }
}

void DispatcherThread::dispatch()
{
    // Looked up afresh after every call, so a handler may create or destroy notifiers, itself included.
    for (auto it = notifiers.begin(); it != notifiers.end();)
    {
        RealtimeSafeNotifier* notifier = *it;
        if (notifier->pending.exchange (false))
            notifier->handleNotification();
        it = notifiers.upper_bound (notifier);
    }
}
} // namespace vx
