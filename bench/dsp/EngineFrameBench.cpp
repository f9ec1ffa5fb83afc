/*
 * Times TPublicEffect around an effect that only copies two channels, so the figures carry almost
 * no signal processing, and sets them beside a bare biquad cascade.
 */
#include "EngineBench.h"

namespace
{
constexpr const char* unit = bench::stereoSampleUnit;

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

double publicEffect (int hostBufferSize)
{
    TPublicEffect fx (new TrivialEffect());
    fx.prepare (2, 2, bench::engineSampleRate);
    fx.reset();
    return bench::timeWrappedEffect (fx, hostBufferSize);
}
} // namespace

int main()
{
    // 512 is 16 whole blocks of 32 samples, while 100 is three blocks and 4 samples over, so the
    // second run cannot map each host buffer onto whole blocks.
    const double direct = publicEffect (512);
    const double fifo = publicEffect (100);
    const double cascade = bench::timeBiquadCascade();

    bench::printFigure ("dsp.public_effect_trivial_512", direct, unit);
    bench::printFigure ("dsp.public_effect_trivial_100", fifo, unit);
    bench::printFigure ("dsp.biquad_cascade_6", cascade, unit);
    bench::printRatio ("dsp.public_effect_fifo_vs_direct", fifo, direct);
    return 0;
}
