#include "dsp/filters/TTripleBuffer.h"

#include <gtest/gtest.h>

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
    constexpr long last = 200000;

    std::thread writer (
        [&]
        {
            for (long k = 1; k <= last; ++k)
            {
                Stamped& slot = buffer.writeSlot();
                slot.sequence = k;
                for (auto& c : slot.copies)
                    c = k;
                buffer.publish();
            }
        });

    long seen = 0, pickUps = 0;
    while (seen < last)
    {
        if (! buffer.pickUp())
            continue;
        const Stamped& value = buffer.readSlot();
        for (auto c : value.copies)
            ASSERT_EQ (c, value.sequence) << "a torn value";
        ASSERT_GT (value.sequence, seen) << "an old value came back";
        seen = value.sequence;
        ++pickUps;
    }
    writer.join();
    EXPECT_FALSE (buffer.pickUp()) << "nothing new after the last value";
    EXPECT_GT (pickUps, 0);
}
