#include "../CoreTestSetups.h"
#include "AllocationInterposer.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

vx::PluginSetup* createPluginSetup()
{
    return new TestSetup();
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

/** Plays blocks as the standalone player does and counts what the core itself does inside processBlock. */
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
        for (int block = 0; block < numBlocks && ! threadShouldExit(); ++block)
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
        }
    }

    PluginCore& core;
    const int numBlocks;
    const bool withMidi;
    std::atomic<long> allocations { 0 }, frees { 0 }, mutexLocks { 0 }, waits { 0 }, midiBlocks { 0 }, midiLeft { 0 };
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
        // as a spillover and is retired on the audio thread) and drains the host events.
        int handOvers = 0;
        int step = 0;
        while (host.isThreadRunning())
        {
            if (auto* engine = core.getCurrentSetup()->getEngine())
                engine->setParameter ({ 0, "gain" }, 0, (float) (step % 7) * 0.01f);
            if (++step % 40 == 0 && handOvers < 8)
            {
                core.getSetupPlayer()->handOver (core.newSetup (0.0f, 0.05f, std::make_shared<SetupRecord>()), 0, core);
                ++handOvers;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        pumpUntil ([&] { return core.getHostEvents().getNumQueued() == 0; });

        EXPECT_EQ (host.allocations.load(), 0) << c.name;
        EXPECT_EQ (host.frees.load(), 0) << c.name;
        EXPECT_EQ (host.waits.load(), 0) << c.name;
        EXPECT_EQ (host.midiLeft.load(), 0) << c.name;
        EXPECT_GT (handOvers, 0) << c.name;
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
