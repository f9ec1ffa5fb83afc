/*
 * Times one stereo signal by two routes, through a prepared BenchCore and through a Setup called
 * directly, and prints each cost per block, their difference and their ratio. Both routes share
 * one buffer and process it in place, so each refills it before every block. That refill is timed
 * on both sides: it cancels in the difference but stays in both terms of the ratio.
 */
#include "BenchSupport.h"

#include "framework/core/processor/PluginCore.h"
#include "product/core/processor/Setup.h"
#include "product/core/resources/Catalog.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The framework's cost around the equalizer: a 512-sample stereo block through PluginCore::processBlock (hand-over
// poll, latency and tempo checks, input copy, the setup player's render and mix) against the product's setup engine
// called directly.

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;
constexpr int blocksPerRun = 400;

class BenchCore : public vx::PluginCore
{
public:
    BenchCore()
        : PluginCore (settings())
    {
    }

    // Static because the constructor calls it for the base class's argument, before this object's
    // own part exists.
    static Settings settings()
    {
        Settings s;
        s.busesProperties = BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
        return s.withFollowHostPosition (false).withUndoOnGestureEnd (false).withReportsLatency (true);
    }
};

// The phase counts on from block to block: block 1 starts at sample 512, so the sines run through
// a whole run without a jump.
void fill (juce::AudioBuffer<float>& buffer, int block)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.5f * std::sin ((float) (block * blockSize + i) * (c == 0 ? 0.057f : 0.086f)));
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bench::Runs runs { 5, 21 };

    BenchCore core;
    // prepareToPlay does not store the rate and block size in the JUCE base class, so they are set
    // first, as a host would.
    core.setRateAndBufferSizeDetails (sampleRate, blockSize);
    core.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    const auto throughCoreOnce = [&]
    {
        return bench::nanosecondsPerItem (
            [&]
            {
                for (int b = 0; b < blocksPerRun; ++b)
                {
                    fill (buffer, b);
                    // Taken for each block as a JUCE host wrapper does, so the lock's cost counts
                    // towards the core's figure.
                    const juce::ScopedLock lock (core.getCallbackLock());
                    core.processBlock (buffer, midi);
                }
                bench::keep (buffer.getSample (1, blockSize - 1));
            },
            blocksPerRun, runs);
    };

    const Catalog catalog;
    Setup direct (catalog, nullptr);
    direct.prepare (2, 2, sampleRate);
    const auto engineAloneOnce = [&]
    {
        return bench::nanosecondsPerItem (
            [&]
            {
                for (int b = 0; b < blocksPerRun; ++b)
                {
                    fill (buffer, b);
                    direct.process (buffer.getArrayOfWritePointers(), buffer.getArrayOfReadPointers(), blockSize);
                }
                bench::keep (buffer.getSample (1, blockSize - 1));
            },
            blocksPerRun, runs);
    };

    // The machine is shared: alternate the two measurements and keep each one's best median.
    double throughCore = 1.0e300, engineAlone = 1.0e300;
    // The starting 1.0e300 loses to any real median, so round one always sets both figures. Each
    // round takes the middle of 21 timed runs per route.
    for (int round = 0; round < 7; ++round)
    {
        throughCore = std::min (throughCore, throughCoreOnce());
        engineAlone = std::min (engineAlone, engineAloneOnce());
    }

    bench::printFigure ("core_process_block_512_stereo", throughCore, "ns/block");
    bench::printFigure ("engine_direct_512_stereo", engineAlone, "ns/block");
    bench::printFigure ("core_overhead_per_block", throughCore - engineAlone, "ns/block");
    bench::printRatio ("core_over_engine", throughCore, engineAlone);
    return 0;
}
