/*
 * Hands one call from the message thread to the audio thread and blocks until it has run. The
 * requested flag is the claim ticket that lets one thread run it, and done releases the waiter. If
 * blocks stop coming, the waiter claims the call itself.
 */
#include "framework/core/playback/AudioThreadCall.h"

namespace vx
{
bool AudioThreadCall::tryRun (juce::AudioProcessor& processor)
{
    if (target.load (std::memory_order_acquire) != &processor)
        return false;
    // The exchange lets a single thread win the request, so the function cannot run twice for it.
    if (! requested.exchange (false, std::memory_order_acq_rel))
        return false;

    if (function != nullptr && ! function())
    {
        // Not possible yet: leave the request standing for the next block.
        requested.store (true, std::memory_order_release);
        return false;
    }

    // Cleared before done is set: afterwards the waiter may already have stored the target of its
    // next request.
    target.store (nullptr, std::memory_order_relaxed);
    done.store (true, std::memory_order_release);
    return true;
}

void AudioThreadCall::serve (juce::AudioProcessor& processor, bool audioIsRunning)
{
    if (audioIsRunning)
        audioRunning.store (true, std::memory_order_release);

    if (requested.load (std::memory_order_acquire))
        tryRun (processor);
}

void AudioThreadCall::requestAndWait (juce::AudioProcessor& processor)
{
    target.store (&processor, std::memory_order_relaxed);
    done.store (false, std::memory_order_relaxed);
    requested.store (true, std::memory_order_release);
    // The fine counter: the coarse one can call 249.9 ms the full wait.
    const auto start = juce::Time::getMillisecondCounterHiRes();

    while (! done.load (std::memory_order_acquire))
    {
        if (audioRunning.load (std::memory_order_acquire))
        {
            juce::Thread::sleep (10);
            // The start time is not renewed, so if a late block sets the flag again, the next wait
            // lasts one sleep, not 250 ms.
            if (juce::Time::getMillisecondCounterHiRes() - start >= (double) timeoutMs &&
                ! done.load (std::memory_order_acquire))
                audioRunning.store (false, std::memory_order_release);
        }
        else
        {
            bool ran;
            {
                // Keeps the call from overlapping a block; the lock is released before sleeping so
                // that audio can go on.
                const juce::ScopedLock lock (processor.getCallbackLock());
                ran = tryRun (processor);
            }
            if (! ran && ! done.load (std::memory_order_acquire))
                juce::Thread::sleep (10);
        }
    }
}
} // namespace vx
