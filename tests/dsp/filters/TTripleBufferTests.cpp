/*
 * Stress-tests the hand-over between one writing and one reading thread. The writer stamps a
 * counter over a whole slot and publishes it, while the reader checks each value it picks up for
 * mixed stamps and for stamps that fail to rise. The reader's pick-up count tells the writer when
 * to stop, and the writer's last stamp tells the reader when it is done.
 */
#include "dsp/filters/TTripleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct Stamped
{
    long sequence;
    long copies[31];
};
} // namespace

TEST (TTripleBuffer, TheReaderOnlyEverSeesWholeValuesInPublishingOrder)
{
    TTripleBuffer<Stamped> buffer;
    // The writer publishes until the reader has picked up this many values, so reading and writing overlap
    // however the threads are scheduled; lastWritten tells the reader where the writer stopped.
    constexpr long wantedPickUps = 20000;
    std::atomic<long> pickUps { 0 }, lastWritten { 0 };
    std::atomic<bool> readerGaveUp { false };

    std::thread writer (
        [&]
        {
            long k = 0;
            while (pickUps.load() < wantedPickUps && ! readerGaveUp.load() && k < 100000000)
            {
                Stamped& slot = buffer.writeSlot();
                slot.sequence = ++k;
                for (auto& c : slot.copies)
                    c = k;
                buffer.publish();
            }
            lastWritten = k;
        });

    long seen = 0, torn = 0, backwards = 0;
    // Stamps start at 1, so a lastWritten of 0 means the writer is still running.
    while ((lastWritten.load() == 0 || seen < lastWritten.load()) && torn + backwards == 0)
    {
        if (! buffer.pickUp())
            continue;
        const Stamped& value = buffer.readSlot();
        for (auto c : value.copies)
            torn += c != value.sequence ? 1 : 0;
        // Skipped values are fine, repeats are not: 3 then 7 passes, 7 then 7 counts.
        backwards += value.sequence <= seen ? 1 : 0;
        seen = value.sequence;
        ++pickUps;
    }
    readerGaveUp = true;
    writer.join();
    EXPECT_EQ (torn, 0) << "a torn value";
    EXPECT_EQ (backwards, 0) << "an old value came back";
    EXPECT_EQ (seen, lastWritten.load()) << "the last value arrives";
    EXPECT_FALSE (buffer.pickUp()) << "nothing new after the last value";
}
