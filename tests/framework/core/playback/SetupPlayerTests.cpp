/*
 * Installs setups into a SetupPlayer and checks how they are mixed, replaced and deleted, partly
 * on the test thread and partly with a separate audio thread. An install makes the pending setup
 * current and moves the previous one to a spillover slot, where it plays on until its tail ends,
 * its slot is needed, or the rate or layout changes. Deletion belongs to the message thread, which
 * is the test thread here, so setups retired by another thread need a pump before they go. Each
 * shared SetupRecord outlives its setup and tells whether and on which thread it was deleted. The
 * last test covers the retry rule of AudioThreadCall by itself.
 */
#include "CoreTestSetups.h"

#include "framework/core/playback/SetupPlayer.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace
{
constexpr float rate = 44100.0f;
constexpr int blockSize = 512;

// Hands the setup over and installs it in one go on the calling thread. A failed ASSERT in a
// helper leaves only the helper, so the calling test carries on after it.
void install (SetupPlayer& player, std::unique_ptr<PluginSetup> setup)
{
    player.setPendingSetup (std::move (setup), 0);
    ASSERT_TRUE (player.installPendingSetup (nullptr));
}

struct Block
{
    // A new juce::AudioBuffer holds whatever the allocator left there.
    Block() { buffer.clear(); }

    juce::AudioBuffer<float> buffer { 2, blockSize };

    // Processes in place: the output overwrites the input, so a second run without a refill takes
    // the first run's output as its input.
    void run (SetupPlayer& player, const juce::AudioProcessor::BusesLayout& layout = stereoLayout(),
              float sampleRate = rate, int numSamples = blockSize)
    {
        player.processBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples, layout, sampleRate);
    }
};

} // namespace

TEST (SetupPlayer, MixesTheCurrentSetupWithSpilloversThatGetSilence)
{
    SetupPlayer player (4);
    // Adds 10 and has a tail of -1, which lasts until the ten-second limit, so this setup is still
    // sounding in the single block played below.
    install (player, preparedSetup (10.0f, -1.0f, std::make_shared<SetupRecord>()));
    install (player, preparedSetup (1.0f, -1.0f, std::make_shared<SetupRecord>()));
    ASSERT_TRUE (player.getSpilloverSlot (0).isActive());
    EXPECT_TRUE (player.getSpilloverSlot (0).getSetup()->retiring);
    EXPECT_EQ (player.getSpilloverSlot (0).getName(), "spilloverSlot0");

    Block block;
    for (int i = 0; i < blockSize; ++i)
        block.buffer.setSample (0, i, 0.5f);
    block.run (player);

    // current: input + 1; spillover: silence + 10
    EXPECT_FLOAT_EQ (block.buffer.getSample (0, 7), 11.5f);
    // Channel 1 had no input: 0 + 1 + 10 = 11. If the spillover were fed the input too, channel 0
    // would come to 1.5 + 10.5 = 12 instead of 11.5.
    EXPECT_FLOAT_EQ (block.buffer.getSample (1, 7), 11.0f);
    EXPECT_GT (player.getSpilloverSlot (0).getElapsedSeconds(), 0.0f);

    const auto elapsed = player.getSpilloverSlot (0).getElapsedSeconds();
    block.buffer.setSample (0, 0, 123.0f);
    // A block of zero samples must neither touch the buffer nor advance the spillover's clock,
    // which is why the elapsed time can be compared exactly.
    block.run (player, stereoLayout(), rate, 0);
    EXPECT_FLOAT_EQ (block.buffer.getSample (0, 0), 123.0f);
    EXPECT_EQ (player.getSpilloverSlot (0).getElapsedSeconds(), elapsed);
}

TEST (SetupPlayer, AFifthInstallOverFourSpilloversEvictsTheOldestStamp)
{
    SetupPlayer player (4);
    std::vector<std::shared_ptr<SetupRecord>> records;
    // The first install has no predecessor to move, so five installs leave setups 0 to 3 in the
    // four slots and setup 4 as the current one.
    for (int i = 0; i < 5; ++i)
    {
        records.push_back (std::make_shared<SetupRecord>());
        install (player, preparedSetup ((float) i, -1.0f, records.back()));
    }
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (player.getSpilloverSlot (i).isActive());
    // Stamps grow with each move into a slot, and the lowest stamp marks the slot to evict.
    EXPECT_LT (player.getSpilloverSlot (0).getStamp(), player.getSpilloverSlot (3).getStamp());

    const int oldestSlot = 0; // the first setup went there first
    const int newerStamp = player.getSpilloverSlot (1).getStamp();
    auto sixth = std::make_shared<SetupRecord>();
    // Setup 4 has to leave the current place and no slot is free, so setup 0 is retired from slot
    // 0 and setup 4 goes in there.
    install (player, preparedSetup (5.0f, -1.0f, sixth));

    // Retired on the message thread, which this test runs on, so it is gone already.
    EXPECT_TRUE (records[0]->deleted.load());
    EXPECT_EQ (records[0]->deleterThread.load(), juce::Thread::getCurrentThreadId());
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE (records[(size_t) i]->deleted.load()) << i;
    auto* replacement = static_cast<TestSetup*> (player.getSpilloverSlot (oldestSlot).getSetup());
    ASSERT_NE (replacement, nullptr);
    EXPECT_EQ (replacement->record, records[4]) << "the previous current setup took the evicted slot";
    // Reusing a slot gives it a fresh stamp. With the old one, slot 0 would be evicted again at
    // the next install, ahead of older spillovers.
    EXPECT_GT (player.getSpilloverSlot (oldestSlot).getStamp(), newerStamp);
    EXPECT_FALSE (sixth->deleted.load());
}

TEST (SetupPlayer, SpilloversRetireWhenTheirTailEndsOrAfterTenSeconds)
{
    // `tailSeconds` belongs to the spillover; `earliest` and `latest` bound the audio time played
    // until its slot becomes free.
    struct Case
    {
        float tailSeconds;
        double earliest, latest;
    };
    // 512 / 44100 is about 0.0116 s. Time is counted in whole blocks, so each upper bound allows
    // one extra block on top of its 0.1 s margin.
    const double block = blockSize / (double) rate;
    for (const auto& c :
         { Case { 0.0f, 0.0, 0.1 + block }, Case { 0.5f, 0.5, 0.6 + block }, Case { -1.0f, 10.0, 10.1 + block } })
    {
        SetupPlayer player (4);
        auto spillover = std::make_shared<SetupRecord>();
        install (player, preparedSetup (1.0f, c.tailSeconds, spillover));
        install (player, preparedSetup (2.0f, 0.0f, std::make_shared<SetupRecord>()));

        Block b;
        double seconds = 0.0;
        // The 12-second cap lies beyond the largest upper bound of about 10.11, so a spillover
        // that never retires fails the check below instead of hanging the test.
        while (player.getSpilloverSlot (0).isActive() && seconds < 12.0)
        {
            b.run (player);
            seconds += block;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        EXPECT_GE (seconds, c.earliest) << c.tailSeconds;
        EXPECT_LE (seconds, c.latest) << c.tailSeconds;
        EXPECT_TRUE (spillover->deleted.load()) << c.tailSeconds;
        EXPECT_NE (player.getCurrentSetup(), nullptr) << "the current setup never retires";
    }
}

TEST (SetupPlayer, ARateOrLayoutChangeRetiresSpilloversAtOnce)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());

    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        float sampleRate;
    };
    for (const auto& c : { Case { "rate", stereoLayout(), 48000.0f }, Case { "layout", mono, rate } })
    {
        SetupPlayer player (4);
        auto endless = std::make_shared<SetupRecord>();
        // A tail of -1 would keep this setup for ten seconds, so losing its slot in the second
        // block can only come from the changed rate or layout.
        install (player, preparedSetup (1.0f, -1.0f, endless));
        install (player, preparedSetup (2.0f, -1.0f, std::make_shared<SetupRecord>()));

        Block b;
        // This block sets the rate and layout that the next one is compared with, and shows that
        // the spillover survives a block without a change.
        b.run (player);
        ASSERT_TRUE (player.getSpilloverSlot (0).isActive()) << c.name;
        // In the mono case the buffer still has two channels; only the layout argument differs.
        // The test thread is the message thread, so the deletion needs no pump.
        b.run (player, c.layout, c.sampleRate);
        EXPECT_FALSE (player.getSpilloverSlot (0).isActive()) << c.name;
        EXPECT_TRUE (endless->deleted.load()) << c.name;
    }
}

TEST (SetupPlayer, ALayoutWiderThanThePreparedBuffersPlaysSilenceUntilTheyArePrepared)
{
    // Four channels more than the minimum the player reserves, so the layout cannot fit until
    // prepareBuffers is called.
    const int wide = SetupPlayer::minimumBufferChannels + 4;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (wide));
    layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (wide));
    SetupPlayer player (0);
    install (player, preparedSetup (1.0f, -1.0f, std::make_shared<SetupRecord>(), layout));

    juce::AudioBuffer<float> buffer (wide, blockSize);
    // Refills the buffer before each block because processing is in place. Without the refill, the
    // second call would start from the silence of the first and give 1.0 instead of 1.5.
    auto play = [&]
    {
        for (int ch = 0; ch < wide; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, blockSize);
        player.processBlock (buffer.getArrayOfWritePointers(), wide, blockSize, layout, rate);
    };

    play();
    // The input was 0.5, so a magnitude of 0 means the output was cleared and not merely left
    // alone.
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f) << "the engine would write past the buffers";

    player.prepareBuffers (wide);
    play();
    // The last sample of the last channel is 0.5 + 1 = 1.5, so the block was processed over its
    // full width and length.
    EXPECT_FLOAT_EQ (buffer.getSample (wide - 1, blockSize - 1), 1.5f);
}

TEST (SetupPlayer, WithoutSpilloverSlotsTheOldSetupIsDeletedOnTheMessageThread)
{
    TestCore core (TestCore::activeStereo (0));
    core.prepare();
    // Copies the shared pointer, so the record can still be read after the setup that holds it has
    // been deleted.
    auto first = core.setup().record;

    AudioThreadHost host (core);
    host.startThread();
    // Waits until blocks are really being played; otherwise the hand-over could take the path for
    // a core without audio.
    host.waitForBlocks (3);

    // Returns only once the setup is installed, so the install thread can be checked straight
    // away. With no spillover slots, the old setup goes directly to deletion.
    core.getSetupPlayer()->handOver (core.newSetup (2.0f, 0.0f, std::make_shared<SetupRecord>()), 0, core);
    EXPECT_EQ (core.installThread.load(), host.threadId.load()) << "served by the audio thread";
    EXPECT_EQ (core.aboutToInstall.load(), 1);

    // The audio thread only queues the old setup. The deletion needs this thread to handle
    // messages.
    ASSERT_TRUE (pumpUntil ([&] { return first->deleted.load(); }));
    EXPECT_EQ (first->deleterThread.load(), juce::Thread::getCurrentThreadId());
    host.stopThread (5000);
}

TEST (SetupPlayer, AHandOverIsServedAtTheNextBlockOrByTheMessageThreadWithoutAudio)
{
    TestCore core;
    core.prepare();

    {
        // The inner scope ends the audio thread's life before the second half, which needs a core
        // that gets no blocks.
        AudioThreadHost host (core);
        host.startThread();
        host.waitForBlocks (2);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        core.getSetupPlayer()->handOver (core.newSetup (2.0f, 0.0f, std::make_shared<SetupRecord>()), 0, core);
        // Well under the 250 ms that a hand-over without audio takes, so a pass also rules out
        // that the wait ran out.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 200.0);
        EXPECT_EQ (core.installThread.load(), host.threadId.load());
        host.stopThread (5000);
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // No block arrives to serve this one, so the call waits at least 250 ms and then installs on
    // the calling message thread.
    core.getSetupPlayer()->handOver (core.newSetup (3.0f, 0.0f, std::make_shared<SetupRecord>()), 0, core);
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 250.0);
    EXPECT_EQ (core.installThread.load(), juce::Thread::getCurrentThreadId());
    EXPECT_FLOAT_EQ (core.setup().engine.marker.load(), 3.0f);

    const auto again = juce::Time::getMillisecondCounterHiRes();
    // The wait that ran out is remembered until audio plays again, so a series of hand-overs
    // without audio does not block the message thread each time.
    core.getSetupPlayer()->handOver (core.newSetup (4.0f, 0.0f, std::make_shared<SetupRecord>()), 0, core);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - again, 100.0) << "no audio: no second wait";
    // The three hand-overs, with markers 2, 3 and 4. The setup the core started with is not
    // counted.
    EXPECT_EQ (core.installed.load(), 3);
}

TEST (SetupPlayer, AFullGarbageQueueKeepsSetupsUntilThereIsRoom)
{
    // The test thread is the message thread and stays busy, so what the worker retires waits in the queue.
    SetupPlayer player (1);
    auto current = std::make_shared<SetupRecord>();
    auto spillover = std::make_shared<SetupRecord>();
    install (player, preparedSetup (1.0f, -1.0f, spillover));
    // Fills the only slot: setup 1 becomes the spillover and setup 2 the current one. Installing
    // setup 3 must therefore evict setup 1, which needs a free garbage entry.
    install (player, preparedSetup (2.0f, -1.0f, current));
    auto incoming = std::make_shared<SetupRecord>();
    auto fillers = std::make_shared<SetupRecord>();
    // Left pending on purpose, so that the worker does the install and has to go through the
    // garbage queue.
    player.setPendingSetup (preparedSetup (3.0f, -1.0f, incoming), 0);

    bool firstTry = true, secondTry = false;
    int fillersQueued = 0;
    juce::Thread::ThreadID worker = nullptr;
    runOnWorker (
        [&]
        {
            worker = juce::Thread::getCurrentThreadId();
            // A null result means the queue took the setup. The free-entry check comes first, so
            // no filler is even built once the queue is full.
            while (player.getGarbage().hasFreeEntry() &&
                   player.getGarbage().addGarbage (std::make_unique<TestSetup> (0.0f, 0.0f, fillers)) == nullptr)
                ++fillersQueued;
            firstTry = player.installPendingSetup (nullptr);
        });
    EXPECT_EQ (fillersQueued, 63);
    EXPECT_FALSE (firstTry) << "no room: the install waits for the next block";
    // A refused install changes nothing: the new setup is still pending and the spillover keeps
    // its slot, so the same call can simply be made again.
    EXPECT_NE (player.getPendingSetup(), nullptr);
    EXPECT_FALSE (spillover->deleted.load());
    // The fillers share one record, so false here means that not one of them has been deleted.
    EXPECT_FALSE (fillers->deleted.load());

    ASSERT_TRUE (pumpUntil ([&] { return player.getGarbage().getNumWaiting() == 0; }));
    EXPECT_EQ (fillers->deleterThread.load(), juce::Thread::getCurrentThreadId());

    // Retries with the setup that is still pending; it does not have to be set again.
    runOnWorker ([&] { secondTry = player.installPendingSetup (nullptr); });
    EXPECT_TRUE (secondTry);
    EXPECT_EQ (player.getPendingSetup(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return spillover->deleted.load(); }));
    EXPECT_EQ (spillover->deleterThread.load(), juce::Thread::getCurrentThreadId());
    EXPECT_NE (spillover->deleterThread.load(), worker);
}

TEST (AudioThreadCall, ACallThatCannotRunYetIsServedAgainAtALaterBlock)
{
    TestCore processor;
    AudioThreadCall call;
    std::atomic<int> attempts { 0 };
    std::atomic<juce::Thread::ThreadID> ranOn { nullptr };
    // Returning false means "not yet" and true means done. Attempts 1 and 2 give false and attempt
    // 3 gives true, so three blocks are needed.
    call.setFunction (
        [&]
        {
            ranOn = juce::Thread::getCurrentThreadId();
            return ++attempts >= 3;
        });

    std::atomic<bool> stop { false };
    juce::Thread::ThreadID audio = nullptr;
    struct Blocks : juce::Thread
    {
        explicit Blocks (std::function<void()> f)
            : juce::Thread ("blocks")
            , body (std::move (f))
        {
        }
        void run() override { body(); }
        std::function<void()> body;
    } blocks (
        [&]
        {
            audio = juce::Thread::getCurrentThreadId();
            while (! stop)
            {
                {
                    // Held only while serving and released before the sleep, so other threads get
                    // a chance to take the callback lock between blocks.
                    const juce::ScopedLock lock (processor.getCallbackLock());
                    call.serve (processor, true);
                }
                juce::Thread::sleep (1);
            }
        });
    blocks.startThread();
    // Blocks until the function has returned true, so the loop must be running before this call
    // and may be stopped only after it.
    call.requestAndWait (processor);
    stop = true;
    blocks.stopThread (2000);

    // The loop goes on serving until `stop` is seen, so exactly 3 also shows that a finished call
    // is not run again.
    EXPECT_EQ (attempts.load(), 3);
    // `audio` is a plain variable, read only after stopThread. Equal ids show that the waiting
    // thread did not run the function itself.
    EXPECT_EQ (ranOn.load(), audio);
}
