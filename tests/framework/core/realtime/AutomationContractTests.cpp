/*
 * Sends a thousand host values to an automation from a worker thread, counting allocations, locks
 * and waits around each call, and then lets the message loop deliver the resulting action.
 */
#include "../CoreTestParameters.h"
#include "AllocationInterposer.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

TEST (AutomationContract, HostValuesOnTheAudioThreadNeitherAllocateNorLock)
{
    TestCore core;
    auto* automation = new TestAutomation (core, "mode");
    core.addAutomation (automation);

    interposer::Counts counts;
    runOnWorker (
        [&]
        {
            for (int i = 0; i < 1000; ++i)
            {
                // Only setValue() lies between arm() and disarm(), so the bookkeeping below is not
                // measured.
                interposer::arm();
                automation->setValue ((float) (i % 10) / 10.0f);
                const auto c = interposer::disarm();
                counts.allocations += c.allocations;
                counts.frees += c.frees;
                counts.mutexLocks += c.mutexLocks;
                counts.waits += c.waits;
            }
        });
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    EXPECT_EQ (counts.mutexLocks, 0);
    EXPECT_EQ (counts.waits, 0);

    EXPECT_TRUE (pumpUntil ([&] { return ! automation->actions.empty(); }));
    // The last value sent is that of i = 999, and 999 % 10 = 9 gives 0.9.
    EXPECT_FLOAT_EQ (automation->actions.back().first, 0.9f);
}
