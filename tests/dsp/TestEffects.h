#pragma once

#include "dsp/engine/TEffect.h"
#include "dsp/filters/TBiquadSection.h"

#include <atomic>
#include <cmath>
#include <thread>

/** A two-channel effect for adapter tests: an optional resonant two-pole filter followed by a delay of `latency`
    samples; it reports that latency and records what the adapter asked of it. */
class ProbeEffect : public TEffect
{
public:
    explicit ProbeEffect (int latencyToReport = 0, bool resonant = false)
        : latency (latencyToReport)
    {
        for (auto& f : filters)
        {
            if (resonant)
            {
                // Poles at radius 0.9995 near 1 kHz (48 kHz): rings for seconds, decaying into the denormal range.
                const double r = 0.9995, theta = 2.0 * 3.14159265358979 * 1000.0 / 48000.0;
                f.b0 = static_cast<float> (1.0 - r);
                f.na1 = static_cast<float> (2.0 * r * std::cos (theta));
                f.na2 = static_cast<float> (-r * r);
            }
        }
    }

    void reset() override
    {
        ++resets;
        resetThreadMatchesAudio =
            resetThreadMatchesAudio && (audioThread == std::thread::id() || audioThread == std::this_thread::get_id());
        for (auto& f : filters)
            f.clearState();
        for (auto& d : delay)
            for (auto& s : d)
                s = 0.0f;
    }

    void prepare (int numInputs, int numOutputs, float sampleRate) override
    {
        preparedInputs = numInputs;
        preparedOutputs = numOutputs;
        preparedRate = sampleRate;
    }

    void getInfo (TEffectInfo& info) override { info.latencySamples = latency; }

    float setParameterNormalised (int, bool, float normalised) override { return normalised; }

    void process (TAudioBlock* outputs, const TAudioBlock* inputs) override
    {
        ++blocks;
        activeSeen = active.load();
        resetsBeforeLastBlock = resets;
        for (int c = 0; c < 2; ++c)
        {
            TAudioBlock block (inputs[c]);
            filters[c].process (block);
            for (int i = 0; i < TAudioBlock::numSamples; ++i)
            {
                delay[c][position[c]] = block[i];
                position[c] = (position[c] + 1) % ringSize;
                outputs[c][i] = delay[c][(position[c] + ringSize - 1 - latency) % ringSize];
            }
        }
    }

    static constexpr int ringSize = 64;
    int latency;
    TBiquadSection filters[2];
    float delay[2][ringSize] {};
    int position[2] {};

    std::thread::id audioThread;
    bool resetThreadMatchesAudio = true;
    int resets = 0;
    int resetsBeforeLastBlock = 0;
    int blocks = 0;
    int activeSeen = -1;
    int preparedInputs = -1;
    int preparedOutputs = -1;
    float preparedRate = 0.0f;
};

/** Copies input block c to output c for the four input blocks and fills output c (4..7) with the value c. */
class RoutingEffect : public TEffect
{
public:
    void reset() override {}
    void prepare (int numInputs, int numOutputs, float) override
    {
        preparedInputs = numInputs;
        preparedOutputs = numOutputs;
    }
    float setParameterNormalised (int, bool, float normalised) override { return normalised; }
    void process (TAudioBlock* outputs, const TAudioBlock* inputs) override
    {
        for (int c = 0; c < 4; ++c)
            outputs[c].copyFrom (inputs[c]);
        for (int c = 4; c < 8; ++c)
            for (int i = 0; i < TAudioBlock::numSamples; ++i)
                outputs[c][i] = static_cast<float> (c);
    }

    int preparedInputs = -1;
    int preparedOutputs = -1;
};
