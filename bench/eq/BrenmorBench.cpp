// Time per stereo sample of the equalizer model inside the host-buffer adapter at 48 kHz, with and without the
// oversampled saturation path, beside the bare cascade of six biquads that the engine-frame benchmark times.

#include "BenchSupport.h"

#include "dsp/Brenmor.h"
#include "dsp/TBiquadSection.h"
#include "dsp/TPublicEffect.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int framesPerRun = 48000; // one second of stereo audio
constexpr int hostBufferSize = 512;
constexpr const char* unit = "ns/stereo-sample";

std::vector<float> signal (int length, float frequency)
{
    std::vector<float> samples (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
        samples[n] = 0.5f * std::sin (6.2831855f * frequency * static_cast<float> (n) / sampleRate);
    return samples;
}

double brenmor (bool oversampling)
{
    TPublicEffect fx (createBrenmor());
    fx.prepare (2, 2, sampleRate);

    // Every band away from its flat position, both filters in.
    const float values[Brenmor::numParameters] = { 1, 7, 4, 8, 1, 1, 3, 1, 2, 2, -1, oversampling ? 1.0f : 0.0f };
    for (int i = 0; i < Brenmor::numParameters; ++i)
        fx.setParameter (i, false, values[i]);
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

// The same cascade, on the same blocks, as the engine-frame benchmark's.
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
    const double cascade = biquadCascade();
    const double off = brenmor (false);
    const double on = brenmor (true);

    bench::printFigure ("eq.brenmor_48k_oversampling_off", off, unit);
    bench::printFigure ("eq.brenmor_48k_oversampling_on", on, unit);
    bench::printFigure ("eq.biquad_cascade_6", cascade, unit);
    bench::printRatio ("eq.brenmor_off_vs_cascade", off, cascade);
    bench::printRatio ("eq.brenmor_on_vs_cascade", on, cascade);
    return 0;
}
