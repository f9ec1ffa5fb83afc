/*
 * Runs an update inside the trigger call when the thread allows it, and otherwise leaves it to a
 * later asynchronous call.
 */
#include "framework/core/AsapUpdater.h"

namespace vx
{
AsapUpdater::~AsapUpdater()
{
    cancelPendingUpdate();
}

bool AsapUpdater::runsAtOnce() const noexcept
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager())
        return true;

    auto* p = processor.load (std::memory_order_acquire);
    return p != nullptr && p->isNonRealtime();
}

void AsapUpdater::triggerAsapUpdate()
{
    if (runsAtOnce())
    {
        // Drops an update still queued, so that one change is not handled twice.
        cancelPendingUpdate();
        handleAsyncUpdate();
        return;
    }
    triggerLater();
}
} // namespace vx
