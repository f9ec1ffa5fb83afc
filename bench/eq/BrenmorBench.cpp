// Time per stereo sample of the equalizer model inside the host-buffer adapter at 48 kHz, with and without the
// oversampled saturation path, beside the bare cascade of six biquads that the engine-frame benchmark times.

#include "EngineBench.h"

#include "dsp/model/Brenmor.h"

namespace
{
constexpr int hostBufferSize = 512;
constexpr const char* unit = bench::stereoSampleUnit;

double brenmor (bool oversampling)
{
    TPublicEffect fx (createBrenmor());
    fx.prepare (2, 2, bench::engineSampleRate);

    // Every band away from its flat position, both filters in.
    const float values[Brenmor::numParameters] = { 1, 7, 4, 8, 1, 1, 3, 1, 2, 2, -1, oversampling ? 1.0f : 0.0f };
    for (int i = 0; i < Brenmor::numParameters; ++i)
        fx.setParameter (i, false, values[i]);
    fx.reset();

    return bench::timeWrappedEffect (fx, hostBufferSize);
}

} // namespace

int main()
{
    const double cascade = bench::timeBiquadCascade();
    const double off = brenmor (false);
    const double on = brenmor (true);

    bench::printFigure ("eq.brenmor_48k_oversampling_off", off, unit);
    bench::printFigure ("eq.brenmor_48k_oversampling_on", on, unit);
    bench::printFigure ("eq.biquad_cascade_6", cascade, unit);
    bench::printRatio ("eq.brenmor_off_vs_cascade", off, cascade);
    bench::printRatio ("eq.brenmor_on_vs_cascade", on, cascade);
    return 0;
}
