#include "../CoreTestSetups.h"
#include "AllocationInterposer.h"

#include "framework/core/playback/SetupPlayer.h"
#include "framework/core/threads/RealtimeSafeNotifier.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vx;
using namespace vx::test;

vx::PluginSetup* createPluginSetup()
{
    return setupFactory() ? setupFactory()() : new TestSetup();
}

namespace
{
/** Alternates the tempo now and then, so that tempo changes and their notifier are part of the run. */
struct SwingingPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const int n = calls.fetch_add (1, std::memory_order_relaxed);
        info.setBpm ((n / 200) % 2 == 0 ? 120.0 : 140.0);
        info.setIsPlaying (true);
        info.setPpqPosition (n * 0.01);
        return info;
    }
    mutable std::atomic<int> calls { 0 };
};

/** Plays blocks as the standalone player does, at least numBlocks and then on until it is asked to exit, and
    counts what the core itself does inside processBlock. */
struct ArmedHost : juce::Thread
{
    ArmedHost (PluginCore& c, int blocks, bool midi)
        : juce::Thread ("armed audio")
        , core (c)
        , numBlocks (blocks)
        , withMidi (midi)
    {
    }

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midiBuffer;
        midiBuffer.ensureSize (256);
        for (int block = 0; block < numBlocks || ! threadShouldExit(); ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.25f * std::sin ((float) (i + block) * 0.05f));
            if (withMidi)
                midiBuffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 3);

            const juce::ScopedLock hostLock (core.getCallbackLock());
            interposer::arm();
            core.processBlock (buffer, midiBuffer);
            const auto c = interposer::disarm();
            allocations += c.allocations;
            frees += c.frees;
            mutexLocks += c.mutexLocks;
            waits += c.waits;
            midiBlocks += withMidi ? 1 : 0;
            midiLeft += midiBuffer.getNumEvents();
            midiBuffer.clear();
            played = block + 1;
        }
    }

    PluginCore& core;
    const int numBlocks;
    const bool withMidi;
    std::atomic<long> allocations { 0 }, frees { 0 }, mutexLocks { 0 }, waits { 0 }, midiBlocks { 0 }, midiLeft { 0 };
    std::atomic<int> played { 0 };
};
} // namespace

TEST (AudioThreadContract, InterposerSeesAllocationsAndLocks)
{
    interposer::arm();
    auto* p = new int (3);
    delete p;
    juce::CriticalSection cs;
    {
        const juce::ScopedLock lock (cs);
    }
    const auto c = interposer::disarm();
    EXPECT_GE (c.allocations, 1);
    EXPECT_GE (c.frees, 1);
    EXPECT_GE (c.mutexLocks, 1);
}

TEST (AudioThreadContract, SteadyStateBlocksNeitherAllocateNorLockNorWait)
{
    struct Case
    {
        const char* name;
        PluginCore::Settings settings;
        bool midi;
    };
    const auto productLike = TestCore::activeStereo().withFollowHostPosition (false).withReportsLatency (true);
    for (const auto& c : { Case { "framework defaults", TestCore::activeStereo(), false },
                           Case { "product settings with MIDI", productLike, true } })
    {
        TestCore core (c.settings);
        core.prepare (44100.0, 512);
        SwingingPlayHead head;
        core.setPlayHead (&head);

        constexpr int numBlocks = 5000;
        ArmedHost host (core, numBlocks, c.midi);
        host.startThread (juce::Thread::Priority::highest);

        // Meanwhile the message thread changes the engine's parameters, hands setups over (each then rings out
        // as a spillover and is retired on the audio thread) and drains the host events, until the host has
        // played its blocks and every hand-over is done.
        int handOvers = 0;
        for (int step = 0; handOvers < 8 || host.played.load() < numBlocks; ++step)
        {
            if (auto* engine = core.getCurrentSetup()->getEngine())
                engine->setParameter ({ 0, "gain" }, 0, (float) (step % 7) * 0.01f);
            if (step % 40 == 0 && handOvers < 8)
            {
                core.getSetupPlayer()->handOver (core.newSetup (0.0f, 0.05f, std::make_shared<SetupRecord>()), 0, core);
                ++handOvers;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        host.stopThread (5000);
        pumpUntil ([&] { return core.getHostEvents().getNumQueued() == 0; });

        EXPECT_EQ (host.allocations.load(), 0) << c.name;
        EXPECT_EQ (host.frees.load(), 0) << c.name;
        EXPECT_EQ (host.waits.load(), 0) << c.name;
        EXPECT_EQ (host.midiLeft.load(), 0) << c.name;
        EXPECT_GT (core.installedOffMessageThread.load(), 0) << c.name << ": hand-overs served by the audio thread";
        if (c.midi)
        {
            // The one lock the core may take: the host-event queue's, once per block whose MIDI it queued.
            EXPECT_EQ (host.mutexLocks.load(), (long) core.midiTimes.size()) << c.name;
            EXPECT_GT (core.midiTimes.size(), 0u) << c.name;
        }
        else
        {
            EXPECT_EQ (host.mutexLocks.load(), 0) << c.name;
        }
        core.setPlayHead (nullptr);
    }
}

TEST (AudioThreadContract, RaisingANotifierThatWakesTheDispatcherNeitherAllocatesNorLocksNorWaits)
{
    struct Counted : RealtimeSafeNotifier
    {
        void handleNotification() override { ++handled; }
        std::atomic<int> handled { 0 };
    } notifier;

    // Each raise waits for the pass of the one before, so it finds the dispatcher asleep again and wakes it.
    constexpr int raises = 50;
    interposer::Counts counts;
    std::thread audio (
        [&]
        {
            for (int i = 0; i < raises; ++i)
            {
                interposer::arm();
                notifier.notify();
                const auto c = interposer::disarm();
                counts.allocations += c.allocations;
                counts.frees += c.frees;
                counts.mutexLocks += c.mutexLocks;
                counts.waits += c.waits;
                while (notifier.handled.load() <= i)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    EXPECT_TRUE (pumpUntil ([&] { return notifier.handled.load() == raises; }, 10000));
    audio.join();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    EXPECT_EQ (counts.mutexLocks, 0);
    EXPECT_EQ (counts.waits, 0);
}

TEST (AudioThreadContract, FullHostEventPoolsRefillWithoutAllocating)
{
    TestCore core;
    core.prepare (44100.0, 64);

    // While this thread (the message thread) does not dispatch, a worker fills the MIDI pool and then some; after
    // the queue drains it does so again, so storage given back by the first drain would show as allocations.
    for (int round = 0; round < 2; ++round)
    {
        interposer::Counts counts;
        int dropped = 0;
        runOnWorker (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, 64);
                juce::MidiBuffer midi;
                midi.ensureSize (64);
                for (int block = 0; block < HostEventsReceiver::midiPoolSize + 50; ++block)
                {
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
                    interposer::arm();
                    core.processBlock (buffer, midi);
                    const auto c = interposer::disarm();
                    counts.allocations += c.allocations;
                    counts.frees += c.frees;
                    counts.mutexLocks += c.mutexLocks;
                    dropped += core.getHostEvents().getNumQueued() == HostEventsReceiver::midiPoolSize ? 1 : 0;
                }
            });
        EXPECT_EQ (counts.allocations, 0) << round;
        EXPECT_EQ (counts.frees, 0) << round;
        EXPECT_EQ (counts.mutexLocks, HostEventsReceiver::midiPoolSize) << round << ": one queue lock per queued block";
        EXPECT_EQ (dropped, 51) << round;
        ASSERT_TRUE (pumpUntil ([&] { return core.getHostEvents().getNumQueued() == 0; }));
    }

    // State blobs keep their storage: large, then small, then large again into the same pooled events.
    for (const int size : { 100000, 10, 100000 })
    {
        const std::vector<char> blob ((size_t) size, 'x');
        interposer::Counts counts;
        runOnWorker (
            [&]
            {
                for (int i = 0; i < HostEventsReceiver::statePoolSize; ++i)
                {
                    interposer::arm();
                    core.setStateInformation (blob.data(), size);
                    counts.allocations += interposer::disarm().allocations;
                }
            });
        EXPECT_EQ (counts.allocations, 0) << size;
        ASSERT_TRUE (pumpUntil ([&] { return core.getHostEvents().getNumQueued() == 0; }));
    }
}

TEST (AudioThreadContract, BlocksLongerThanAnnouncedAndTheWidestLayoutPlayWithoutAllocating)
{
    TestCore probe;
    const int widest = probe.getBus (false, 0)->getMaxSupportedChannels();
    ASSERT_GT (widest, SetupPlayer::minimumBufferChannels);

    struct Case
    {
        int channels, samples;
    };
    // Every setup of these cores rings out for ever.
    setupFactory() = [] { return new TestSetup (1.0f, -1.0f); };
    const struct Restore
    {
        ~Restore() { setupFactory() = nullptr; }
    } restore;
    for (const auto c : { Case { 2, 50000 }, Case { widest, 512 }, Case { widest, 50000 } })
    {
        TestCore core;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (c.channels));
        layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (c.channels));
        ASSERT_TRUE (core.setBusesLayout (layout)) << c.channels;
        core.prepare (44100.0, 512); // announces 512 samples; the block below may be far longer

        // The setup the core started with rings out beside the new one: the current one plays input + 2, the
        // spillover silence + 1.
        core.getSetupPlayer()->handOver (core.newSetup (2.0f, -1.0f, std::make_shared<SetupRecord>()), 0, core);
        ASSERT_TRUE (core.getSetupPlayer()->getSpilloverSlot (0).isActive());

        juce::AudioBuffer<float> buffer (c.channels, c.samples);
        juce::MidiBuffer midi;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.samples; ++i)
                buffer.setSample (ch, i, (float) ((i + ch) % 101) * 0.01f);

        interposer::Counts counts;
        runOnWorker (
            [&]
            {
                const juce::ScopedLock hostLock (core.getCallbackLock());
                interposer::arm();
                core.processBlock (buffer, midi);
                counts = interposer::disarm();
            });
        EXPECT_EQ (counts.allocations, 0) << c.channels << " x " << c.samples;
        EXPECT_EQ (counts.frees, 0) << c.channels << " x " << c.samples;
        EXPECT_EQ (counts.mutexLocks, 0) << c.channels << " x " << c.samples;

        int wrong = 0;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.samples; ++i)
                wrong += std::abs (buffer.getSample (ch, i) - ((float) ((i + ch) % 101) * 0.01f + 3.0f)) > 1.0e-5f;
        EXPECT_EQ (wrong, 0) << c.channels << " x " << c.samples << ": every sample of every channel played";
    }
}
