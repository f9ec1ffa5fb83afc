/*
 * Handles a notification on the spot where the caller may, and otherwise marks it pending and
 * wakes the dispatcher, whose pass clears the mark before it calls the handler.
 */
#include "framework/core/threads/RealtimeSafeNotifier.h"

#include "framework/core/threads/DispatcherThread.h"

namespace vx
{
RealtimeSafeNotifier::RealtimeSafeNotifier()
    : dispatcher (DispatcherThread::getInstance())
{
    dispatcher.insert (this);
}

RealtimeSafeNotifier::~RealtimeSafeNotifier()
{
    dispatcher.erase (this);
    callback = nullptr;
}

void RealtimeSafeNotifier::notify() noexcept
{
    // currentThreadHasLockedMessageManager() reads thread ids only; isThisTheMessageThread() would take a mutex.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        // The call below also covers a mark left by another thread, so the dispatcher need not
        // handle it again.
        pending.exchange (false);
        handleNotification();
        return;
    }

    // Marked before the raise: a pass running between the two would otherwise find nothing to do.
    pending.exchange (true);
    dispatcher.raise();
}

bool RealtimeSafeNotifier::cancelPendingNotification() noexcept
{
    return pending.exchange (false);
}

void RealtimeSafeNotifier::handleNotification()
{
    if (callback)
        callback();
}
} // namespace vx
