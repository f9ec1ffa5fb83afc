#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace vx
{
/** An update that runs at once when triggered on the message thread (or with no message manager, or while the
    processor renders offline) and asynchronously on the message thread otherwise.

    triggerAsapUpdate may be called from any thread; handleAsapUpdate runs on the triggering thread in the first
    case and on the message thread in the second.
*/
class AsapUpdater : public juce::AsyncUpdater
{
public:
    AsapUpdater() = default;
    ~AsapUpdater() override;

    void triggerAsapUpdate();

    /** The processor whose offline rendering makes every update synchronous; null by default. */
    void setProcessor (juce::AudioProcessor* p) noexcept { processor.store (p, std::memory_order_release); }

    void handleAsyncUpdate() override { handleAsapUpdate(); }
    virtual void handleAsapUpdate() = 0;

    /** Whether an update triggered now on this thread runs at once. */
    bool runsAtOnce() const noexcept;

protected:
    /** The asynchronous path; a juce::AsyncUpdater message by default. */
    virtual void triggerLater() { triggerAsyncUpdate(); }

private:
    std::atomic<juce::AudioProcessor*> processor { nullptr };

    JUCE_DECLARE_NON_COPYABLE (AsapUpdater)
};
} // namespace vx
