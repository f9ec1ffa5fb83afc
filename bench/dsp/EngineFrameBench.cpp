#include "BenchSupport.h"

#include "dsp/TBiquadSection.h"
#include "dsp/TPublicEffect.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int framesPerRun = 48000; // one second of stereo audio
constexpr const char* unit = "ns/stereo-sample";

class TrivialEffect : public TEffect
{
public:
    void reset() override {}
    float setParameterNormalised (int, bool, float normalised) override { return normalised; }
    void process (TAudioBlock* outputs, const TAudioBlock* inputs) override
    {
        outputs[0].copyFrom (inputs[0]);
        outputs[1].copyFrom (inputs[1]);
    }
};

std::vector<float> signal (int length, float frequency)
{
    std::vector<float> samples (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
        samples[n] = 0.5f * std::sin (6.2831855f * frequency * static_cast<float> (n) / sampleRate);
    return samples;
}

double publicEffect (int hostBufferSize)
{
    TPublicEffect fx (new TrivialEffect());
    fx.prepare (2, 2, sampleRate);
    fx.reset();

    const int buffers = (framesPerRun + hostBufferSize - 1) / hostBufferSize;
    const int frames = buffers * hostBufferSize;
    auto left = signal (frames, 440.0f), right = signal (frames, 660.0f);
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
        bench::keep (outLeft.back());
        bench::keep (outRight.back());
    };
    return bench::nanosecondsPerItem (work, frames);
}

double biquadCascade()
{
    constexpr int numSections = 6;
    const float frequencies[numSections] = { 80.0f, 250.0f, 900.0f, 2500.0f, 6000.0f, 12000.0f };
    TBiquadSection sections[2][numSections];
    for (auto& channel : sections)
        for (int s = 0; s < numSections; ++s)
        {
            channel[s].sampleRate = sampleRate;
            channel[s].designPeak (s % 2 == 0 ? 6.0f : -4.0f, frequencies[s], 1.0f);
        }

    constexpr int blocks = framesPerRun / TAudioBlock::numSamples;
    const std::vector<float> input[2] = { signal (framesPerRun, 440.0f), signal (framesPerRun, 660.0f) };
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
                bench::keep (block[TAudioBlock::numSamples - 1]);
            }
    };
    return bench::nanosecondsPerItem (work, framesPerRun);
}
} // namespace

int main()
{
    const double direct = publicEffect (512);
    const double fifo = publicEffect (100);
    const double cascade = biquadCascade();

    bench::printFigure ("dsp.public_effect_trivial_512", direct, unit);
    bench::printFigure ("dsp.public_effect_trivial_100", fifo, unit);
    bench::printFigure ("dsp.biquad_cascade_6", cascade, unit);
    bench::printRatio ("dsp.public_effect_fifo_vs_direct", fifo, direct);
    return 0;
}
