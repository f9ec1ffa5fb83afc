#pragma once

// Workloads shared by the engine benchmarks: a stereo test signal, the host-buffer loop around a wrapped effect,
// and the bare cascade of six biquads per channel that the engine is measured against.

#include "BenchSupport.h"

#include "dsp/engine/TPublicEffect.h"
#include "dsp/filters/TBiquadSection.h"

#include <cmath>
#include <vector>

namespace bench
{
constexpr float engineSampleRate = 48000.0f;
constexpr int engineFramesPerRun = 48000; // one second of stereo audio
constexpr const char* stereoSampleUnit = "ns/stereo-sample";

inline std::vector<float> sine (int length, float frequency)
{
    std::vector<float> samples (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
        samples[n] = 0.5f * std::sin (6.2831855f * frequency * static_cast<float> (n) / engineSampleRate);
    return samples;
}

/** Nanoseconds per stereo sample of the wrapped effect, fed in host buffers of the given size. */
inline double timeWrappedEffect (TPublicEffect& fx, int hostBufferSize)
{
    const int buffers = (engineFramesPerRun + hostBufferSize - 1) / hostBufferSize;
    const int frames = buffers * hostBufferSize;
    auto left = sine (frames, 440.0f), right = sine (frames, 660.0f);
    std::vector<float> outLeft (left.size()), outRight (right.size());

    const auto work = [&]
    {
        for (int b = 0; b < buffers; ++b)
        {
            const int offset = b * hostBufferSize;
            const float* inputs[] = { left.data() + offset, right.data() + offset };
            float* outputs[] = { outLeft.data() + offset, outRight.data() + offset };
            fx.process (outputs, inputs, hostBufferSize);
        }
        keep (outLeft.back());
        keep (outRight.back());
    };
    return nanosecondsPerItem (work, frames);
}

/** Nanoseconds per stereo sample of six peak biquads per channel on 32-sample blocks. */
inline double timeBiquadCascade()
{
    constexpr int numSections = 6;
    const float frequencies[numSections] = { 80.0f, 250.0f, 900.0f, 2500.0f, 6000.0f, 12000.0f };
    TBiquadSection sections[2][numSections];
    for (auto& channel : sections)
        for (int s = 0; s < numSections; ++s)
        {
            channel[s].sampleRate = engineSampleRate;
            channel[s].designPeak (s % 2 == 0 ? 6.0f : -4.0f, frequencies[s], 1.0f);
        }

    constexpr int blocks = engineFramesPerRun / TAudioBlock::numSamples;
    const std::vector<float> input[2] = { sine (engineFramesPerRun, 440.0f), sine (engineFramesPerRun, 660.0f) };
    TAudioBlock block;

    const auto work = [&]
    {
        for (int b = 0; b < blocks; ++b)
            for (int c = 0; c < 2; ++c)
            {
                const float* source = input[c].data() + b * TAudioBlock::numSamples;
                for (int i = 0; i < TAudioBlock::numSamples; ++i)
                    block[i] = source[i];
                for (auto& section : sections[c])
                    section.process (block);
                keep (block[TAudioBlock::numSamples - 1]);
            }
    };
    return nanosecondsPerItem (work, engineFramesPerRun);
}
} // namespace bench
