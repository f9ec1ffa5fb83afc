#include "framework/core/threads/AsapUpdater.h"

namespace vx
{
AsapUpdater::~AsapUpdater()
{
    cancelPendingUpdate();
}

bool AsapUpdater::runsAtOnce() const noexcept
{
    // currentThreadHasLockedMessageManager also answers for the message thread itself, and unlike
    // isThisTheMessageThread it takes no mutex, so the audio thread may ask.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->currentThreadHasLockedMessageManager())
        return true;

    auto* p = processor.load (std::memory_order_acquire);
    return p != nullptr && p->isNonRealtime();
}

void AsapUpdater::triggerAsapUpdate()
{
    if (runsAtOnce())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
        return;
    }
    triggerLater();
}
} // namespace vx
