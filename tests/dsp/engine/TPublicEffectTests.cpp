/*
 * Exercises the adapter that lets a host with buffers of any length drive an effect working on
 * blocks of 32 samples. Buffers that are multiples of 32 can go straight through; the first other
 * length moves the stream onto a FIFO path, which adds one block of latency and stays in use until
 * a reset finds no output pending. The helpers build a repeatable signal, push it through the
 * adapter in chosen buffer lengths and compute the expected result by running the effect directly.
 * Further tests cover channel routing, denormals, allocations and switching from another thread.
 */
#include "dsp/engine/TPublicEffect.h"

#include "AllocationCounter.h"
#include "TestEffects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = TAudioBlock::numSamples;
using Channels = std::vector<std::vector<float>>;

// Two channels of a sine plus noise, the second at twice the frequency. The seed is fixed and runs
// on from one channel to the next, so every run sees the same signal but the channels carry
// different noise.
Channels testSignal (int length)
{
    Channels signal (2, std::vector<float> (static_cast<std::size_t> (length)));
    std::uint32_t seed = 12345;
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < length; ++n)
        {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits of the seed fit a float exactly, so this lies from −0.5 to just
            // under 0.5.
            const float noise = static_cast<float> (seed >> 8) / 16777216.0f - 0.5f;
            signal[c][n] = 0.5f * std::sin (0.0131f * static_cast<float> ((c + 1) * n)) + 0.2f * noise;
        }
    return signal;
}

/** Feeds input through the adapter in host buffers whose lengths cycle through pattern; after each buffer calls
    check. */
template <typename Check>
Channels runInBuffers (TPublicEffect& fx, const Channels& input, const std::vector<int>& pattern, Check check)
{
    const int length = static_cast<int> (input[0].size());
    // 99 is far outside the test signal, so a sample the adapter fails to write stands out.
    Channels output (input.size(), std::vector<float> (input[0].size(), 99.0f));
    int offset = 0;
    for (std::size_t k = 0; offset < length; ++k)
    {
        // The last buffer is cut to what is left: pattern 100 over 6144 samples ends with one of
        // 44.
        const int n = std::min (pattern[k % pattern.size()], length - offset);
        std::vector<const float*> in;
        std::vector<float*> out;
        for (auto& channel : input)
            in.push_back (channel.data() + offset);
        for (auto& channel : output)
            out.push_back (channel.data() + offset);
        fx.process (out.data(), in.data(), n);
        check();
        offset += n;
    }
    return output;
}

Channels runInBuffers (TPublicEffect& fx, const Channels& input, const std::vector<int>& pattern)
{
    return runInBuffers (fx, input, pattern, [] {});
}

/** The effect run straight on 32-sample blocks of stream, with the adapter's noise added as it adds it. */
Channels processInBlocks (TEffect& fx, const Channels& stream)
{
    // The noise must be added here too, with the same value at the same place in each block, or
    // the exact comparison with the adapter's output would fail.
    const auto& noise = TPublicEffect::getAntiDenormalNoise();
    const int length = static_cast<int> (stream[0].size());
    Channels output (2, std::vector<float> (stream[0].size()));
    TAudioBlock outputs[8], inputs[4];
    for (int start = 0; start < length; start += blockSize)
    {
        // Beyond the end of the stream the block is filled up with zeros, and the matching outputs
        // are dropped below.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                inputs[c][i] = (start + i < length ? stream[c][start + i] : 0.0f) + noise[i];
        fx.processBlock (outputs, inputs);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize && start + i < length; ++i)
                output[c][start + i] = outputs[c][i];
    }
    return output;
}

// Where the first host buffer that is not a multiple of 32 begins, or −1 when every buffer is one.
int fifoStart (const std::vector<int>& pattern, int length)
{
    int offset = 0;
    for (std::size_t k = 0; offset < length; ++k)
    {
        const int n = pattern[k % pattern.size()];
        if (n % blockSize != 0)
            return offset;
        offset += n;
    }
    return -1;
}

std::string describe (const std::vector<int>& pattern)
{
    std::string text;
    for (int n : pattern)
        text += (text.empty() ? "" : "/") + std::to_string (n);
    return text;
}

// Index of the first sample where the two differ, or −1.
int firstDifference (const Channels& a, const Channels& b)
{
    for (std::size_t c = 0; c < a.size(); ++c)
        for (std::size_t n = 0; n < a[c].size(); ++n)
            if (a[c][n] != b[c][n])
                return static_cast<int> (n);
    return -1;
}
} // namespace

TEST (TPublicEffect, AnyBufferPatternEqualsThirtyTwoSampleProcessingDelayedByTheReportedLatency)
{
    // A cycle of host buffer lengths and the total number of samples to run through it.
    struct Case
    {
        std::vector<int> pattern;
        int length;
    };
    const Case cases[] = {
        { { 512 }, 6144 },
        { { 100 }, 6144 },
        { { 31, 33 }, 6144 },
        { { 512, 100 }, 6144 }, // switches to the FIFO path at the second buffer
        { { 1, 2, 3, 500, 64 }, 6144 },
        { { 30000 }, 61440 }, // longer than the FIFO storage
        { { 7, 49999 }, 61440 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.pattern));
        const auto input = testSignal (c.length);
        const int switchAt = fifoStart (c.pattern, c.length);

        // The effect sees the input with 32 samples of silence from the FIFO where the FIFO path takes over.
        Channels stream = input;
        // switchAt is a multiple of 32, so inserting one silent block keeps everything after it
        // aligned to the reference's blocks.
        if (switchAt >= 0)
            for (auto& channel : stream)
                channel.insert (channel.begin() + switchAt, blockSize, 0.0f);

        TPublicEffect fx (new ProbeEffect (3, true));
        fx.prepare (2, 2, 48000.0f);
        // The sum must hold after every buffer, on the direct path as well as through the FIFO.
        const auto output =
            runInBuffers (fx, input, c.pattern, [&] { ASSERT_EQ (fx.getFifoFill() + fx.getPending(), blockSize); });

        // A separate instance with the same settings, since the filter and delay carry state from
        // block to block.
        ProbeEffect reference (3, true);
        auto expected = processInBlocks (reference, stream);
        // The inserted silence made the stream 32 samples longer than the host's output; the tail
        // that has not come out yet is cut off.
        for (auto& channel : expected)
            channel.resize (static_cast<std::size_t> (c.length));
        EXPECT_EQ (firstDifference (output, expected), -1);

        // Asked with the first length on purpose: for 512/100 that is 512, which would add nothing
        // by itself, yet the answer is 3 + 32 because the FIFO is in use by now.
        const int latency = fx.getLatencySamples (c.pattern[0]);
        EXPECT_EQ (latency, switchAt >= 0 ? 3 + blockSize : 3);

        // Through a pure delay, the output is the input moved by exactly the reported latency.
        TPublicEffect delay (new ProbeEffect (3, false));
        delay.prepare (2, 2, 48000.0f);
        const auto delayed = runInBuffers (delay, input, c.pattern);
        EXPECT_EQ (delay.getLatencySamples (c.pattern[0]), latency);
        int mismatches = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = std::max (switchAt, 0) + latency; n < c.length; ++n)
                mismatches += std::abs (delayed[ch][n] - input[ch][n - latency]) > 1.0e-7f;
        EXPECT_EQ (mismatches, 0);
    }
}

TEST (TPublicEffect, FifoFillAndPendingAlwaysAddUpToOneBlock)
{
    // Each pair of 31 and 33 makes two whole blocks and so returns to zero pending. The later
    // lengths leave the FIFO partly used: 1 leaves 31 pending, 32 and 64 keep it there, and 95
    // completes the block. An empty buffer must not disturb the sum either.
    std::vector<int> lengths;
    for (int i = 0; i < 50; ++i)
        lengths.push_back (i % 2 == 0 ? 31 : 33);
    for (int n : { 0, 1, 32, 64, 95, 24543, 24544, 24545, 50000, 3, 29 })
        lengths.push_back (n);

    TPublicEffect fx (new ProbeEffect());
    std::vector<float> in (50000, 0.25f), outLeft (50000), outRight (50000);
    const float* inputs[] = { in.data(), in.data() };
    float* outputs[] = { outLeft.data(), outRight.data() };

    for (int n : lengths)
    {
        SCOPED_TRACE (n);
        fx.process (outputs, inputs, n);
        EXPECT_EQ (fx.getFifoFill() + fx.getPending(), blockSize);
        EXPECT_GE (fx.getPending(), 0);
        EXPECT_LT (fx.getPending(), blockSize);
    }
}

TEST (TPublicEffect, LatencyAddsOneBlockOnTheFifoPathUntilAReset)
{
    TPublicEffect fx (new ProbeEffect (3));
    fx.prepare (2, 2, 44100.0f);
    std::vector<float> a (512), b (512);
    // Inputs and outputs are the same memory, so this also runs the adapter in place.
    const float* inputs[] = { a.data(), b.data() };
    float* outputs[] = { a.data(), b.data() };

    EXPECT_EQ (fx.getLatencySamples (512), 3);
    EXPECT_EQ (fx.getLatencySamples (0), 3);
    EXPECT_EQ (fx.getLatencySamples (-5), 3); // negative sizes count as 0
    // The size alone decides as long as the FIFO has not been used; merely asking about 100 does
    // not switch paths.
    EXPECT_EQ (fx.getLatencySamples (100), 35);

    fx.process (outputs, inputs, 512);
    EXPECT_EQ (fx.getLatencySamples (512), 3);

    fx.process (outputs, inputs, 100);
    // After one odd buffer even a multiple of 32 reports the extra block.
    EXPECT_EQ (fx.getLatencySamples (512), 35);
    // The FIFO starts with 32 silent samples, so 32 + 100 = 132 makes four blocks with 4 samples
    // left over. Of the 128 samples produced, 100 went out and 28 wait.
    EXPECT_EQ (fx.getPending(), 28);

    // A reset keeps the FIFO; while output is still pending the next buffer takes the FIFO path again.
    fx.reset();
    EXPECT_EQ (fx.getLatencySamples (512), 3);
    EXPECT_EQ (fx.getPending(), 28);
    fx.process (outputs, inputs, 512);
    EXPECT_EQ (fx.getLatencySamples (512), 35);

    // Exactly the 28 waiting samples bring the stream back to a block boundary. The reset after it
    // is what allows the direct path again.
    fx.process (outputs, inputs, 28);
    ASSERT_EQ (fx.getPending(), 0);
    fx.reset();
    fx.process (outputs, inputs, 512);
    EXPECT_EQ (fx.getLatencySamples (512), 3);
    EXPECT_EQ (fx.getFifoFill(), 32);
}

TEST (TPublicEffect, ChannelCountsAreClampedAndExtraOutputsAreSilent)
{
    // Kept as a plain pointer so the test can read what the effect was prepared with; the adapter
    // works on the same object, and the test never deletes it.
    auto* routing = new RoutingEffect();
    TPublicEffect fx (routing);
    fx.prepare (3, 10, 48000.0f);
    fx.setNumSideInputs (5);
    EXPECT_EQ (fx.getNumInputs(), 2);
    EXPECT_EQ (fx.getNumOutputs(), 8);
    EXPECT_EQ (fx.getNumSideInputs(), 2);
    EXPECT_EQ (routing->preparedInputs, 2);
    EXPECT_EQ (routing->preparedOutputs, 8);

    // Three main inputs (the third is ignored), then the two side inputs.
    const float values[] = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f };
    Channels in (5, std::vector<float> (100)), out (10, std::vector<float> (100));
    // Each input holds its own constant, so an output's value tells which input it came from.
    for (int c = 0; c < 5; ++c)
        std::fill (in[c].begin(), in[c].end(), values[c]);
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    for (auto& channel : in)
        inputs.push_back (channel.data());
    for (auto& channel : out)
        outputs.push_back (channel.data());

    // The outputs are overwritten with 9 before each run, so silence must have been written and is
    // not left over.
    auto run = [&] (int n)
    {
        for (auto& channel : out)
            std::fill (channel.begin(), channel.end(), 9.0f);
        fx.process (outputs.data(), inputs.data(), n);
    };

    struct Expected
    {
        int channel;
        float value;
        float tolerance;
    };
    // Looks at samples from up to but not including to. The assertion leaves just this lambda, so
    // later checks still run.
    auto check = [&] (int from, int to, std::initializer_list<Expected> expected)
    {
        for (const auto& e : expected)
            for (int n = from; n < to; ++n)
                ASSERT_NEAR (out[e.channel][n], e.value, e.tolerance) << "channel " << e.channel << ", sample " << n;
    };

    run (64);
    // The main channels carry the added noise and need a small tolerance; the side inputs must
    // arrive unchanged. They are the host's fourth and fifth channels, because they follow all
    // three main inputs it announced, including the ignored one. Outputs 8 and 9 lie past the
    // effect's eight and must be cleared by the adapter.
    check (0, 64,
           { { 0, 0.1f, 1e-9f },
             { 1, 0.2f, 1e-9f },
             { 2, 0.4f, 0.0f },
             { 3, 0.5f, 0.0f },
             { 4, 4.0f, 0.0f },
             { 7, 7.0f, 0.0f },
             { 8, 0.0f, 0.0f },
             { 9, 0.0f, 0.0f } });

    // One side input: the second side block must not keep its last samples.
    fx.setNumSideInputs (1);
    run (64);
    check (0, 64, { { 2, 0.4f, 0.0f }, { 3, 0.0f, 0.0f }, { 9, 0.0f, 0.0f } });

    // The FIFO path: the first 32 samples come from the FIFO's initial silence.
    run (100);
    // The side input is held back by the same 32 samples as the main one, which keeps the two in
    // step.
    check (0, 32, { { 0, 0.0f, 1e-9f }, { 2, 0.0f, 0.0f } });
    check (32, 100, { { 0, 0.1f, 1e-9f }, { 2, 0.4f, 0.0f }, { 3, 0.0f, 0.0f }, { 8, 0.0f, 0.0f }, { 9, 0.0f, 0.0f } });

    fx.setNumSideInputs (-3);
    EXPECT_EQ (fx.getNumSideInputs(), 0);

    // One main input: its side input follows it directly, in the host's array and in the effect's input blocks.
    TPublicEffect mono (new RoutingEffect());
    mono.prepare (1, 3, 48000.0f);
    mono.setNumSideInputs (1);
    const float* monoInputs[] = { in[0].data(), in[3].data() };
    float* monoOutputs[] = { out[0].data(), out[1].data(), out[2].data() };
    mono.process (monoOutputs, monoInputs, 64);
    check (0, 64, { { 0, 0.1f, 1e-9f }, { 1, 0.4f, 0.0f }, { 2, 0.0f, 0.0f } });
}

TEST (TPublicEffect, NoInputsGiveSilenceOnEveryOutput)
{
    // One length for each path.
    for (int n : { 512, 100 })
    {
        SCOPED_TRACE (n);
        auto* probe = new ProbeEffect();
        TPublicEffect fx (probe);
        fx.prepare (0, 2, 48000.0f);
        // One sample more than the largest buffer, as a guard: the element at index n must keep
        // its 9.
        std::vector<float> a (513, 9.0f), b (513, 9.0f);
        float* outputs[] = { a.data(), b.data() };
        fx.process (outputs, nullptr, n);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (a[i] == 0.0f && b[i] == 0.0f) << i;
        EXPECT_EQ (a[n], 9.0f);
        // Without inputs the effect is not run at all; the adapter writes the silence itself.
        EXPECT_EQ (probe->blocks, 0);
    }
}

TEST (TPublicEffect, SilenceInGivesOnlyTheFixedNoiseBlockOut)
{
    const auto& noise = TPublicEffect::getAntiDenormalNoise();
    bool anyNonZero = false;
    for (int i = 0; i < blockSize; ++i)
    {
        EXPECT_GE (noise[i], -1.0e-10f);
        EXPECT_LT (noise[i], 1.0e-10f);
        anyNonZero = anyNonZero || noise[i] != 0.0f;
    }
    EXPECT_TRUE (anyNonZero);

    for (int n : { 512, 100 })
    {
        SCOPED_TRACE (n);
        TPublicEffect fx (new ProbeEffect());
        fx.prepare (2, 2, 48000.0f);
        const auto output = runInBuffers (fx, Channels (2, std::vector<float> (4096)), { n });
        int wrong = 0;
        // The noise repeats every 32 samples from the very first output on. That holds on the FIFO
        // path too, since its initial silence passes through the effect as a block of its own and
        // gets the same noise.
        for (const auto& channel : output)
            for (int i = 0; i < 4096; ++i)
                wrong += channel[i] != noise[i % blockSize];
        EXPECT_EQ (wrong, 0);
    }
}

TEST (TPublicEffect, NoDenormalsAfterLongSilenceThroughAResonantFilter)
{
    constexpr int rate = 48000, seconds = 10;
    auto isSubnormal = [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; };

    // Without the noise the ringing filter does decay into the denormal range.
    {
        ProbeEffect bare (0, true);
        TAudioBlock outputs[8], inputs[4];
        inputs[0][0] = inputs[1][0] = 1.0f;
        bool sawSubnormal = false;
        for (int n = 0; n < rate * seconds && ! sawSubnormal; n += blockSize)
        {
            bare.processBlock (outputs, inputs);
            inputs[0][0] = inputs[1][0] = 0.0f;
            for (int i = 0; i < blockSize; ++i)
                sawSubnormal = sawSubnormal || isSubnormal (outputs[0][i]);
        }
        // Stops here if the bare filter never reached the subnormal range, because the rest would
        // then prove nothing.
        ASSERT_TRUE (sawSubnormal);
    }

    auto* probe = new ProbeEffect (0, true);
    TPublicEffect fx (probe);
    fx.prepare (2, 2, static_cast<float> (rate));
    std::vector<float> a (512), b (512), outA (512), outB (512);
    a[0] = b[0] = 1.0f;
    const float* inputs[] = { a.data(), b.data() };
    float* outputs[] = { outA.data(), outB.data() };
    int subnormals = 0;
    for (int n = 0; n < rate * seconds; n += 512)
    {
        fx.process (outputs, inputs, 512);
        // Makes the input a single impulse: only the first buffer starts with 1.
        a[0] = b[0] = 0.0f;
        for (int i = 0; i < 512; ++i)
            subnormals += isSubnormal (outA[i]) + isSubnormal (outB[i]);
    }
    EXPECT_EQ (subnormals, 0);
    // The filter memory is checked as well, since subnormal values there would slow down
    // processing even if the output looked normal.
    for (const auto& f : probe->filters)
        for (float state : { f.x1, f.x2, f.y1, f.y2 })
            EXPECT_FALSE (isSubnormal (state));
}

TEST (TPublicEffect, ProcessingAndControlAllocateNothing)
{
    TPublicEffect fx (new ProbeEffect (3, true));
    fx.prepare (2, 2, 48000.0f);
    std::vector<float> a (30000, 0.5f), b (30000, -0.5f);
    const float* inputs[] = { a.data(), b.data() };
    float* outputs[] = { a.data(), b.data() };

    // All buffers exist by now, and the expectations wait until after stop, so that nothing but
    // the adapter and the effect can be counted.
    vx::test::AllocationCounter::start();
    fx.process (outputs, inputs, 512);
    // Off and on again leaves a reset waiting, so the next process call carries it out inside the
    // counted stretch.
    fx.setActive (false);
    fx.setActive (true);
    fx.setParameter (0, false, 1.0f);
    fx.setTempo (100.0f);
    fx.process (outputs, inputs, 100);
    fx.process (outputs, inputs, 30000);
    const int latency = fx.getLatencySamples (512);
    const int allocations = vx::test::AllocationCounter::stop();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (latency, 35);

    // The counter does see allocations when armed.
    vx::test::AllocationCounter::start();
    auto probe = std::make_unique<int> (1);
    EXPECT_EQ (vx::test::AllocationCounter::stop(), 1);
}

TEST (TPublicEffect, SwitchingOnFromAnotherThreadResetsOnTheAudioThread)
{
    auto* probe = new ProbeEffect (0, true);
    TPublicEffect fx (probe);
    fx.prepare (2, 2, 48000.0f);
    fx.reset();
    probe->audioThread = std::this_thread::get_id();
    // Taken after the explicit reset, so the final comparison sees just the resets caused by
    // switching.
    const int resetsBefore = probe->resets;

    std::vector<float> a (100, 0.1f), b (100, 0.2f);
    const float* inputs[] = { a.data(), b.data() };
    float* outputs[] = { a.data(), b.data() };
    // Lets the effect process while off, so that a later switch-on is a real transition.
    fx.setActive (false);
    fx.process (outputs, inputs, 100);

    std::atomic<bool> done { false };
    std::thread control (
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                // Even rounds switch off and odd ones on; the last, 1999, leaves the effect on.
                fx.setActive (i % 2 == 1);
                fx.setParameter (0, false, 1.0f);
                fx.getLatencySamples (100);
            }
            done = true;
        });
    while (! done)
        fx.process (outputs, inputs, 100);
    control.join();
    // The loop may end before the last switch-on has been seen. One more buffer after the join
    // makes sure it is applied.
    fx.process (outputs, inputs, 100);

    EXPECT_TRUE (probe->resetThreadMatchesAudio);
    // How many switches fall between two blocks depends on thread timing, so the exact number of
    // resets cannot be known, just that there is at least one.
    EXPECT_GT (probe->resets, resetsBefore);
    EXPECT_EQ (probe->activeSeen, 1);
}
