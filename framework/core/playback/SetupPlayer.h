#pragma once

#include "framework/core/playback/AudioThreadCall.h"
#include "framework/core/playback/LockFreeGarbageCollection.h"
#include "framework/core/processor/PluginSetup.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace vx
{
class PluginCore;

/** Plays the current setup and the previous setups still ringing out (spillovers), and takes a pending setup over
    at a block boundary.

    processBlock and installs served by the audio thread run inside the processor's callback lock; the message
    thread installs only under that lock (or before any audio runs) and is the only thread that deletes setups.
*/
class SetupPlayer
{
public:
    using BusesLayout = juce::AudioProcessor::BusesLayout;

    /** The samples each buffer holds: longer blocks are played in pieces of this length. */
    static constexpr int bufferSamples = 16384;

    /** The channels each buffer holds at least. */
    static constexpr int minimumBufferChannels = 16;

    /** One place a setup plays in. Its fields change on the audio thread, or on the message thread while the
        audio thread is held off. */
    class Slot
    {
    public:
        explicit Slot (const juce::String& slotName);

        const juce::String& getName() const noexcept { return name; }
        bool isActive() const noexcept { return active.load (std::memory_order_acquire); }
        PluginSetup* getSetup() const noexcept { return setup.get(); }
        int getStamp() const noexcept { return stamp; }
        float getElapsedSeconds() const noexcept { return elapsedSeconds; }

    private:
        friend class SetupPlayer;

        juce::String name;
        std::atomic<bool> active { false };
        std::unique_ptr<PluginSetup> setup;
        int stamp = 0;
        float elapsedSeconds = 0.0f;
        const float* const* inputs = nullptr;
        int numSamples = 0;
        float sampleRate = 44100.0f;
        bool prepared = false, rendered = false;
        juce::AudioBuffer<float> buffer { minimumBufferChannels, bufferSamples };

        JUCE_DECLARE_NON_COPYABLE (Slot)
    };

    using Garbage = LockFreeGarbageCollection<PluginSetup, 64>;

    explicit SetupPlayer (int numSpilloverSlots);
    ~SetupPlayer();

    /** Stores the setup to install next, deleting one that was never installed. Message thread. */
    void setPendingSetup (std::unique_ptr<PluginSetup> setup, int mode);

    /** Makes the pending setup current; the previous one becomes a spillover, or garbage when there are no
        spillover slots. hooks may be null. Returns false, keeping the setup pending, when what the install would
        retire finds the garbage queue full on the audio thread. */
    bool installPendingSetup (PluginCore* hooks);

    /** Message thread: makes setup pending and has it installed at the next block, or by this thread under the
        processor's callback lock after the audio-thread call's timeout. Empties the garbage queue first. */
    void handOver (std::unique_ptr<PluginSetup> setup, int mode, juce::AudioProcessor& processor);

    /** Grows every buffer, only when smaller, to numChannels channels. Message thread, while no block is processed
        (the core calls it when it is prepared and when its layout changes). */
    void prepareBuffers (int numChannels);

    /** Audio thread; allocates nothing. channels holds numChannels channels, serving as the inputs and as the
        outputs. A block longer than the buffers is played in pieces they hold; a layout with more channels than
        they were prepared for plays silence. */
    void processBlock (float* const* channels, int numChannels, int numSamples, const BusesLayout& layout,
                       float sampleRate);

    int getBufferChannels() const noexcept { return inputCopy.getNumChannels(); }

    AudioThreadCall& getAudioThreadCall() noexcept { return audioThreadCall; }
    Garbage& getGarbage() noexcept { return garbage; }

    PluginSetup* getCurrentSetup() const noexcept { return currentSlot.getSetup(); }
    PluginSetup* getPendingSetup() const noexcept { return pendingSetup.get(); }
    const Slot& getCurrentSlot() const noexcept { return currentSlot; }
    int getNumSpilloverSlots() const noexcept { return (int) spilloverSlots.size(); }
    const Slot& getSpilloverSlot (int index) const { return *spilloverSlots[(size_t) index]; }

    /** Seconds of audio after which a spillover is retired whatever its tail. */
    static constexpr float maxSpilloverSeconds = 10.0f;

private:
    void prepare (Slot& slot, bool isSpillover, const BusesLayout& layout, float sampleRate, int numSamples,
                  int numOutputs);
    void render (Slot& slot, bool isSpillover);
    void processPiece (float* const* channels, int offset, int numSamples, int numInputs, int numOutputs,
                       const BusesLayout& layout, float sampleRate);
    bool retire (Slot& slot);
    bool installWouldNeedGarbageEntry() const noexcept;

    static int takeStamp() noexcept;

    Garbage garbage;
    Slot currentSlot { "currentSlot" };
    std::vector<std::unique_ptr<Slot>> spilloverSlots;
    juce::AudioBuffer<float> inputCopy { minimumBufferChannels, bufferSamples };
    juce::AudioBuffer<float> silence { minimumBufferChannels, bufferSamples };
    const bool spilloversGetSilence = true;
    std::unique_ptr<PluginSetup> pendingSetup;
    int pendingMode = 0;
    AudioThreadCall audioThreadCall;
    int samplesUntilTailCheck = 0;

    JUCE_DECLARE_NON_COPYABLE (SetupPlayer)
};
} // namespace vx
