/*
 * Posts MIDI and state blobs from a worker and from the test's own thread, then checks the order,
 * number and thread of the deliveries. One test drives a bare receiver with a recording delegate;
 * the others go through a TestCore and read what its setup recorded. The test body runs on the
 * message thread, so what a worker queues in real time stays queued until pumpUntil lets messages
 * through. A post made on the message thread, or during offline rendering, is expected to be
 * finished as soon as the call returns.
 */
#include "CoreTestSetups.h"

#include "framework/core/playback/HostEventsReceiver.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace
{
/** Records what reaches it: note numbers for MIDI, the first byte for state blobs (as 1000 + byte). */
struct RecordingDelegate : HostEventsReceiver::Delegate
{
    void handleHostMidiMessage (const juce::MidiMessage& m) override
    {
        // Note numbers end at 127 and blob entries start at 999 (1000 - 1 for an empty blob), so
        // one list can hold both kinds without a clash.
        order.push_back (m.getNoteNumber());
        threads.push_back (juce::Thread::getCurrentThreadId());
    }
    void handleHostSetStateInformation (const void* data, int size) override
    {
        order.push_back (1000 + (size > 0 ? (int) static_cast<const unsigned char*> (data)[0] : -1));
        threads.push_back (juce::Thread::getCurrentThreadId());
    }
    std::vector<int> order;
    // Parallel to `order`: entry i is the thread that delivered entry i there. Neither vector is
    // locked, so read them only while no worker is posting.
    std::vector<juce::Thread::ThreadID> threads;
};

juce::MidiBuffer noteOn (int note, int samplePosition = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), samplePosition);
    return midi;
}
} // namespace

TEST (HostEventsReceiver, DispatchesOnTheMessageThreadOldestFirst)
{
    HostEventsReceiver receiver;
    RecordingDelegate delegate;
    receiver.setDelegate (&delegate, nullptr);

    runOnWorker (
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                auto midi = noteOn (60 + i);
                EXPECT_TRUE (receiver.postMidi (midi));
                EXPECT_TRUE (midi.isEmpty());
                const unsigned char byte = (unsigned char) (10 + i);
                // `byte` is gone by the time the message thread delivers it, so the expected 1010,
                // 1011 and 1012 depend on the receiver holding its own copy.
                EXPECT_TRUE (receiver.postState (&byte, 1));
            }
        });
    EXPECT_TRUE (delegate.order.empty()) << "nothing runs on the posting thread";

    ASSERT_TRUE (pumpUntil ([&] { return delegate.order.size() == 6; }));
    // Pass 0 gives note 60 and blob 1000 + 10 = 1010. The alternation shows that both kinds share
    // one order, instead of all MIDI coming before all state.
    EXPECT_EQ (delegate.order, (std::vector<int> { 60, 1010, 61, 1011, 62, 1012 }));
    for (auto t : delegate.threads)
        EXPECT_EQ (t, juce::Thread::getCurrentThreadId());

    // On the message thread, or while the processor renders offline, a post is handled before it returns.
    auto midi = noteOn (70);
    // There is no pump between this post and the check, so 70 can only be there if it was
    // delivered inside the call.
    receiver.postMidi (midi);
    EXPECT_EQ (delegate.order.back(), 70);

    juce::AudioProcessorGraph offline;
    offline.setNonRealtime (true);
    // With nullptr as the second argument, the worker's posts above were queued. With a
    // non-realtime processor in its place, the same kind of post runs directly on the worker.
    receiver.setDelegate (&delegate, &offline);
    juce::Thread::ThreadID worker = nullptr;
    runOnWorker (
        [&]
        {
            worker = juce::Thread::getCurrentThreadId();
            auto m = noteOn (71);
            receiver.postMidi (m);
        });
    EXPECT_EQ (delegate.order.back(), 71);
    EXPECT_EQ (delegate.threads.back(), worker);
}

TEST (HostEventsReceiver, FullPoolsDropTheExtraEventsAndRecover)
{
    TestCore core;
    core.prepare();

    // The message thread is held by this test while the worker plays 2049 blocks with MIDI and sends 17 blobs.
    int midiLeftInHostBuffer = 0;
    runOnWorker (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            // One block more than the pool holds. Each note sits at block % 64, which stays inside
            // the 64-sample buffer and lets the order be checked after delivery.
            for (int block = 0; block < HostEventsReceiver::midiPoolSize + 1; ++block)
            {
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), block % 64);
                const juce::ScopedLock lock (core.getCallbackLock());
                core.processBlock (buffer, midi);
                // Counted after each call, so the sum stays 0 only if the block whose event was
                // dropped had its buffer emptied as well.
                midiLeftInHostBuffer += midi.getNumEvents();
            }
            for (int i = 0; i < HostEventsReceiver::statePoolSize + 1; ++i)
            {
                const auto blob = stateWithValue (i);
                core.setStateInformation (blob.getData(), (int) blob.getSize());
            }
        });
    EXPECT_EQ (midiLeftInHostBuffer, 0) << "the host's MIDI buffer is always emptied";
    // 2048 MIDI entries plus 16 blobs: the extra one of each kind was refused without using up
    // room of the other kind.
    EXPECT_EQ (core.getHostEvents().getNumQueued(),
               HostEventsReceiver::midiPoolSize + HostEventsReceiver::statePoolSize);

    auto& record = *core.setup().record;
    ASSERT_TRUE (pumpUntil ([&] { return core.getHostEvents().getNumQueued() == 0; }));
    ASSERT_EQ ((int) core.midiTimes.size(), HostEventsReceiver::midiPoolSize);
    for (int i = 0; i < HostEventsReceiver::midiPoolSize; ++i)
        ASSERT_EQ (core.midiTimes[(size_t) i], i % 64) << "oldest first";
    std::vector<int> expected;
    for (int i = 0; i < HostEventsReceiver::statePoolSize; ++i)
        expected.push_back (i);
    EXPECT_EQ (record.restoredValues, expected) << "16 blobs applied in order, the 17th ignored";

    // After the queue drains, new MIDI is accepted again.
    runOnWorker (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            auto midi = noteOn (60, 5);
            const juce::ScopedLock lock (core.getCallbackLock());
            core.processBlock (buffer, midi);
        });
    ASSERT_TRUE (pumpUntil ([&] { return core.midiTimes.size() == (size_t) HostEventsReceiver::midiPoolSize + 1; }));
}

TEST (HostEventsReceiver, StateFromTheMessageThreadIsRestoredBeforeTheCallReturns)
{
    TestCore core;
    auto& record = *core.setup().record;

    const auto blob = stateWithValue (42);
    core.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (record.restoredValue.load(), 42);

    // The pointer is valid and only the size is 0, so the size decides. The single recorded
    // restore is still the 42 from before.
    core.setStateInformation (blob.getData(), 0);
    EXPECT_EQ (record.restoredValues.size(), 1u) << "an empty blob does nothing";
    EXPECT_EQ (core.getHostEvents().getNumQueued(), 0);

    // A blob larger than the reserve is still taken whole.
    juce::XmlElement big ("setup");
    big.setAttribute ("value", 7);
    // The padding takes the XML text past 200000 characters. Only `value` is checked, but reading
    // 7 back needs the packed document to arrive intact.
    big.setAttribute ("padding", juce::String::repeatedString ("x", 200000));
    juce::MemoryBlock bigBlob;
    StateDocument::pack (big, bigBlob);
    core.setStateInformation (bigBlob.getData(), (int) bigBlob.getSize());
    EXPECT_EQ (record.restoredValue.load(), 7);
}
