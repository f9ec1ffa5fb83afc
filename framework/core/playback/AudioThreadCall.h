#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace vx
{
/** A one-shot call that the message thread asks for and the audio thread serves at its next block boundary; when
    no block comes for timeoutMs, the message thread serves it itself under the processor's callback lock.

    requestAndWait runs on the message thread only, serve on the audio thread (once per block). The request is
    published with release and taken with acquire, so the serving side sees the target and the call's inputs.
*/
class AudioThreadCall
{
public:
    /** The call returns false when it cannot run yet (for example no room to retire a setup); it is then served
        again at the next block, or by the message thread once the audio stops. */
    using Function = std::function<bool()>;

    AudioThreadCall() = default;

    /** Set once, before the first request. */
    void setFunction (Function f) { function = std::move (f); }

    /** Message thread: returns once the function has run, served by the audio thread or by this thread. */
    void requestAndWait (juce::AudioProcessor& processor);

    /** Audio thread, once per block. */
    void serve (juce::AudioProcessor& processor, bool audioIsRunning);

    bool isAudioRunning() const noexcept { return audioRunning.load (std::memory_order_acquire); }

    static constexpr int timeoutMs = 250;

private:
    bool tryRun (juce::AudioProcessor& processor);

    Function function;
    std::atomic<juce::AudioProcessor*> target { nullptr };
    std::atomic<bool> requested { false };
    std::atomic<bool> done { true };
    std::atomic<bool> audioRunning { true };

    JUCE_DECLARE_NON_COPYABLE (AudioThreadCall)
};
} // namespace vx
