#include "framework/core/threads/DispatcherThread.h"

#include "framework/core/threads/RealtimeSafeNotifier.h"

#include <memory>

namespace vx
{
namespace
{
constexpr int pollIntervalMs = 20;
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
}

DispatcherThread::~DispatcherThread()
{
    stopThread (processExitStopTimeoutMs);
    notifiers.clear();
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
        stopThread (lastNotifierStopTimeoutMs);
}

void DispatcherThread::run()
{
    // Linux keeps at most 15 characters of a thread name and refuses longer ones outright.
    setCurrentThreadName (juce::String (dispatcherName).substring (0, 15));

    while (! threadShouldExit())
    {
        wait (pollIntervalMs);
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
