/*
 * Renders the current setup and the ones still ringing out into separate slot buffers, then mixes
 * them into the host's channels. A setup moves one way: pending, current slot, spillover slot,
 * garbage queue, and the message thread deletes it at the end. Each slot's active flag, stamp and
 * elapsed time decide whether it plays, which one is evicted and when it is retired. A block is
 * cut into pieces, and each piece runs copy, prepare, render, mix and tail check in that order.
 * prepareBuffers has to run before a layout wider than the buffers can be heard.
 */
#include "framework/core/playback/SetupPlayer.h"

#include "framework/core/processor/PluginCore.h"

namespace vx
{
namespace
{
// Shared by every player in the process. It starts at 1, so a stamp that was taken differs from
// the 0 a new slot carries.
std::atomic<int> stampCounter { 1 };

int totalChannels (const juce::Array<juce::AudioChannelSet>& buses) noexcept
{
    int n = 0;
    for (const auto& bus : buses)
        n += bus.size();
    return n;
}

// Never shrinks: 16 channels asked for 2 stay as they are, asked for 24 they are reallocated.
// setSize does not keep or zero the samples here, so the clear is what keeps the silence buffer
// silent.
void growCleared (juce::AudioBuffer<float>& buffer, int numChannels)
{
    if (buffer.getNumChannels() >= numChannels)
        return;
    buffer.setSize (numChannels, buffer.getNumSamples());
    buffer.clear();
}

// Guards the divisions and intervals below: a rate of 0 would make the elapsed time infinite and
// retire a spillover after its first piece.
float usableRate (float sampleRate) noexcept
{
    return sampleRate > 0.0f ? sampleRate : 44100.0f;
}
} // namespace

SetupPlayer::Slot::Slot (const juce::String& slotName)
    : name (slotName)
{
    buffer.clear();
}

SetupPlayer::SetupPlayer (int numSpilloverSlots)
{
    for (int i = 0; i < numSpilloverSlots; ++i)
        spilloverSlots.push_back (std::make_unique<Slot> (juce::String::formatted ("spilloverSlot%d", i)));
    // A new AudioBuffer holds undefined samples, and spillovers read this one as their input.
    silence.clear();
}

SetupPlayer::~SetupPlayer()
{
    audioThreadCall.setFunction (nullptr);
    pendingSetup.reset();
    inputCopy.setSize (0, 0);
    silence.setSize (0, 0);
    currentSlot.setup.reset();
    garbage.cancelPendingNotification();
    garbage.collectGarbage();
    for (auto it = spilloverSlots.rbegin(); it != spilloverSlots.rend(); ++it)
        (*it)->setup.reset();
}

int SetupPlayer::takeStamp() noexcept
{
    // Relaxed is enough because only the numbers' uniqueness and order matter; no other data is
    // published through the counter.
    return stampCounter.fetch_add (1, std::memory_order_relaxed);
}

void SetupPlayer::setPendingSetup (std::unique_ptr<PluginSetup> setup, int mode)
{
    pendingMode = mode;
    pendingSetup = std::move (setup);
}

// True when the install must push a setup out: something is playing and no spillover slot is free.
// Without spillover slots the loop never runs, so any replaced setup needs an entry.
bool SetupPlayer::installWouldNeedGarbageEntry() const noexcept
{
    if (currentSlot.setup == nullptr)
        return false;
    for (auto& slot : spilloverSlots)
        if (! slot->isActive())
            return false;
    return true;
}

bool SetupPlayer::installPendingSetup (PluginCore* hooks)
{
    if (pendingSetup == nullptr)
        return true;

    // Tested before anything moves, so a refused install leaves the current and the pending setup
    // untouched and can simply be repeated.
    if (installWouldNeedGarbageEntry() && ! garbage.hasFreeEntry())
    {
        // The message thread is the queue's reader and may make room; the audio thread keeps the setup pending.
        if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
            return false;
        garbage.collectGarbage();
    }

    // Called while the old setup is still current and the new one still pending, so the hook can
    // look at both.
    if (hooks != nullptr)
        hooks->setupAboutToBeInstalled (pendingMode, pendingSetup.get());

    auto incoming = std::move (pendingSetup);
    currentSlot.active.store (true, std::memory_order_release);
    currentSlot.stamp = takeStamp();
    auto previous = std::move (currentSlot.setup);
    currentSlot.setup = std::move (incoming);
    currentSlot.elapsedSeconds = 0.0f;

    // The previous setup is null on the first install; otherwise it is still alive here and not
    // yet marked as retiring.
    if (hooks != nullptr)
        hooks->setupInstalled (pendingMode, previous.get(), currentSlot.stamp);

    if (previous == nullptr)
        return true;

    previous->retiring = true;
    previous->deactivated();

    std::unique_ptr<PluginSetup> evicted;
    if (spilloverSlots.empty())
    {
        evicted = std::move (previous);
    }
    else
    {
        // The first free slot wins; if all are busy, the lowest stamp, meaning the longest-held
        // slot, gives way. With stamps 7, 4 and 9 the second slot is evicted.
        Slot* chosen = nullptr;
        for (auto& slot : spilloverSlots)
            if (! slot->isActive())
            {
                chosen = slot.get();
                break;
            }
        if (chosen == nullptr)
            for (auto& slot : spilloverSlots)
                if (chosen == nullptr || slot->stamp < chosen->stamp)
                    chosen = slot.get();

        chosen->active.store (true, std::memory_order_release);
        chosen->stamp = takeStamp();
        // Null when the slot was free, since an inactive slot holds no setup; addGarbage then
        // returns at once without using an entry.
        evicted = std::move (chosen->setup);
        chosen->setup = std::move (previous);
        chosen->elapsedSeconds = 0.0f;
    }

    // Room was checked above, so nothing comes back.
    evicted = garbage.addGarbage (std::move (evicted));
    jassert (evicted == nullptr);
    return true;
}

void SetupPlayer::handOver (std::unique_ptr<PluginSetup> setup, int mode, juce::AudioProcessor& processor)
{
    // Emptying the queue first gives the install on the audio thread room for whatever it evicts.
    garbage.collectGarbage();
    setPendingSetup (std::move (setup), mode);
    audioThreadCall.requestAndWait (processor);
}

// Frees the slot only once the queue has accepted its setup. On failure the slot stays active, so
// an install does not mistake it for a free one.
bool SetupPlayer::retire (Slot& slot)
{
    slot.setup = garbage.addGarbage (std::move (slot.setup));
    if (slot.setup != nullptr)
        return false; // the queue is full: the slot keeps it and tries again later

    slot.active.store (false, std::memory_order_release);
    slot.stamp = takeStamp();
    slot.elapsedSeconds = 0.0f;
    return true;
}

// All buffers grow together because getBufferChannels reads inputCopy alone and speaks for the
// rest.
void SetupPlayer::prepareBuffers (int numChannels)
{
    growCleared (inputCopy, numChannels);
    growCleared (silence, numChannels);
    growCleared (currentSlot.buffer, numChannels);
    for (auto& slot : spilloverSlots)
        growCleared (slot->buffer, numChannels);
}

void SetupPlayer::prepare (Slot& slot, bool isSpillover, const BusesLayout& layout, float sampleRate, int numSamples,
                           int numOutputs)
{
    // Cleared for every piece, so a slot skipped below is neither rendered nor mixed with samples
    // left over from an earlier piece.
    slot.prepared = slot.rendered = false;
    if (! slot.isActive() || slot.setup == nullptr)
        return;

    // Only spillovers are compared with the layout and rate in use; they may have been built for
    // earlier ones.
    if (isSpillover)
    {
        const auto& own = slot.setup->getBusesLayout();
        if (own.inputBuses != layout.inputBuses || own.outputBuses != layout.outputBuses ||
            slot.setup->getSampleRate() != sampleRate)
        {
            retire (slot); // one that cannot be retired yet stays silent rather than play the wrong layout
            return;
        }
    }

    jassert (slot.buffer.getNumChannels() >= numOutputs && slot.buffer.getNumSamples() >= numSamples);
    slot.numSamples = numSamples;
    slot.sampleRate = sampleRate;
    // Spillovers get silence so that they ring out without reacting to new input.
    const auto& source = (isSpillover && spilloversGetSilence) ? silence : inputCopy;
    slot.inputs = source.getArrayOfReadPointers();
    slot.prepared = true;
}

void SetupPlayer::render (Slot& slot, bool isSpillover)
{
    slot.rendered = true;
    // Counts audio time, not clock time: 480 samples at 48000 Hz add 0.01 s. The tail check reads
    // this sum.
    if (isSpillover)
        slot.elapsedSeconds += (float) slot.numSamples / usableRate (slot.sampleRate);

    if (auto* engine = slot.setup->getEngine())
        engine->process (slot.buffer.getArrayOfWritePointers(), slot.inputs, slot.numSamples);
    slot.setup->samplesProcessed += slot.numSamples;
}

void SetupPlayer::processBlock (float* const* channels, int numChannels, int numSamples, const BusesLayout& layout,
                                float sampleRate)
{
    const int numInputs = std::min (totalChannels (layout.inputBuses), numChannels);
    const int numOutputs = std::min (totalChannels (layout.outputBuses), numChannels);

    // The engines write every channel of their layout, so a layout the buffers were not prepared for cannot play.
    if (std::max (totalChannels (layout.inputBuses), totalChannels (layout.outputBuses)) > getBufferChannels())
    {
        for (int ch = 0; ch < numOutputs; ++ch)
            juce::FloatVectorOperations::clear (channels[ch], numSamples);
        return;
    }

    int done = 0;
    // 40000 samples become pieces of 16384, 16384 and 7232. An empty block still runs one piece of
    // 0 samples.
    do
    {
        const int piece = std::min (numSamples - done, bufferSamples);
        processPiece (channels, done, piece, numInputs, numOutputs, layout, sampleRate);
        done += piece;
    } while (done < numSamples);
}

void SetupPlayer::processPiece (float* const* channels, int offset, int numSamples, int numInputs, int numOutputs,
                                const BusesLayout& layout, float sampleRate)
{
    // Engines read this copy from sample 0 on, not the host's channels, which the mix below
    // overwrites.
    for (int ch = 0; ch < numInputs; ++ch)
        inputCopy.copyFrom (ch, 0, channels[ch] + offset, numSamples);

    prepare (currentSlot, false, layout, sampleRate, numSamples, numOutputs);
    for (auto& slot : spilloverSlots)
        prepare (*slot, true, layout, sampleRate, numSamples, numOutputs);

    if (currentSlot.prepared)
        render (currentSlot, false);
    for (auto& slot : spilloverSlots)
        if (slot->prepared)
            render (*slot, true);

    if (numSamples > 0)
    {
        for (int ch = 0; ch < numOutputs; ++ch)
        {
            auto* out = channels[ch] + offset;
            // The current slot overwrites instead of adding, because the channel still holds the
            // host's input. Without a rendered current slot it is cleared for the same reason, so
            // spillovers can be added on top.
            if (currentSlot.rendered)
                juce::FloatVectorOperations::copy (out, currentSlot.buffer.getReadPointer (ch), numSamples);
            else
                juce::FloatVectorOperations::clear (out, numSamples);

            for (auto& slot : spilloverSlots)
                if (slot->isActive() && slot->rendered)
                    juce::FloatVectorOperations::add (out, slot->buffer.getReadPointer (ch), numSamples);
        }
    }

    // Looks at the tails about ten times a second. At 48000 Hz the counter restarts at 4800, so
    // with 512-sample blocks every tenth block drops it below 0. It runs after the mix, so a
    // retired spillover's last piece is still heard.
    samplesUntilTailCheck -= numSamples;
    if (samplesUntilTailCheck < 0)
    {
        for (auto& slot : spilloverSlots)
            if (slot->isActive() && slot->setup != nullptr &&
                (slot->elapsedSeconds >= maxSpilloverSeconds || slot->setup->isTailFinished (slot->elapsedSeconds)))
                retire (*slot);
        samplesUntilTailCheck = (int) (usableRate (sampleRate) / 10.0f);
    }
}
} // namespace vx
