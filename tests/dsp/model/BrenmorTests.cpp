/*
 * Drives the model through its parameters and processBlock, and checks what comes out: returned
 * parameter values, latency, response, saturation, reset, bypass, gain glide and channel handling.
 * Setters act from the control side, and the gains move only as blocks are processed. Expected
 * values come from closed-form figures, from the analog reference, or from PlainChannel, which
 * runs the model's own coefficients through separate sections. Parameter 11 switches oversampling,
 * and several tests run once with it and once without.
 */
#include "BrenmorAnalogReference.h"
#include "BrenmorMeasurement.h"
#include "dsp/model/Brenmor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

using namespace brenmor_reference;
using namespace brenmor_measurement;

namespace
{
void fillNoise (TAudioBlock& block, std::mt19937& random, float level)
{
    std::uniform_real_distribution<float> dist (-level, level);
    for (int i = 0; i < TAudioBlock::numSamples; ++i)
        block[i] = dist (random);
}

// Runs a sine of the given amplitude through both channels and returns channel 0's output.
std::vector<double> sineResponse (Brenmor& model, double frequency, double sampleRate, float amplitude, int length)
{
    std::vector<double> out ((size_t) length);
    TAudioBlock inputs[2], outputs[2];
    for (int start = 0; start < length; start += TAudioBlock::numSamples)
    {
        // The phase counts from the start of the signal, not of the block, so the sine runs on
        // without a jump at block borders.
        for (int i = 0; i < TAudioBlock::numSamples; ++i)
            inputs[0][i] = inputs[1][i] =
                amplitude * float (std::sin (2.0 * pi * frequency * double (start + i) / sampleRate));
        model.processBlock (outputs, inputs);
        // The length need not be a multiple of the block size: for 44100 samples the last block
        // starts at 44096 and only its first 4 samples are kept.
        for (int i = 0; i < TAudioBlock::numSamples && start + i < length; ++i)
            out[(size_t) (start + i)] = outputs[0][i];
    }
    return out;
}

// The amplitude of one frequency in a stretch of signal holding a whole number of its periods.
double amplitudeAt (const std::vector<double>& signal, size_t start, size_t count, double frequency, double sampleRate)
{
    std::complex<double> sum = 0.0;
    for (size_t n = start; n < start + count; ++n)
        sum += signal[n] * std::polar (1.0, -2.0 * pi * frequency * double (n) / sampleRate);
    // A sine of amplitude A sums to A·count/2 here, hence the factor 2 / count. Over whole periods
    // the constant part and the other harmonics cancel.
    return 2.0 * std::abs (sum) / double (count);
}
} // namespace

TEST (Brenmor, ReportsItsTableAndTheLatencyOfTheOversampledPath)
{
    std::unique_ptr<TEffect> model (createBrenmor());

    for (const bool on : { false, true })
    {
        model->setParameter (11, false, on ? 1.0f : 0.0f);
        TEffectInfo info;
        model->getInfo (info);
        EXPECT_EQ (info.parameters, getEffectParameterDescriptors (405));
        EXPECT_EQ (info.numParameters, 12);
        EXPECT_EQ (info.latencySamples, on ? 3 : 0);
    }
}

TEST (Brenmor, ParametersAreClampedTruncatedAndOnlyAppliedWhenAsked)
{
    // The second argument of the setters decides whether the value is applied: true only asks what
    // it would become, false stores it and updates the design.
    Brenmor model;

    // Stepped: 0.55 of 0..10 is 6 (5.5 rounds away from zero); the real value comes back.
    EXPECT_EQ (model.setParameterNormalised (3, true, 0.55f), 6.0f);
    EXPECT_EQ (model.getDesign().mid.b0, 1.0f) << "a query must not redesign";
    EXPECT_EQ (model.setParameterNormalised (3, false, 0.55f), 6.0f);
    // The mid band started flat with b0 = 1, so a different b0 shows that this call did redesign
    // it.
    EXPECT_NE (model.getDesign().mid.b0, 1.0f);

    // Out of range values clamp before they index a component table; the normalised value comes back.
    EXPECT_FLOAT_EQ (model.setParameter (2, false, 25.0f), 1.0f);
    EXPECT_FLOAT_EQ (model.setParameter (9, false, -40.0f), 0.0f);
    EXPECT_FLOAT_EQ (model.setParameter (10, false, 5.0f), 0.75f);
    // The returned value keeps the fraction, 2.7 / 4 = 0.675, although the design uses the
    // truncated position.
    EXPECT_FLOAT_EQ (model.setParameter (8, false, 2.7f), 0.675f);

    // A fractional position truncates: 2.7 is position 2, the same design as 2.
    Brenmor other;
    // This model keeps its initial gains while the first one has had several changed, so equal
    // coefficients also show that the low-pass does not depend on those.
    other.setParameter (8, false, 2.0f);
    EXPECT_EQ (model.getDesign().lowPassSecond.b0, other.getDesign().lowPassSecond.b0);

    // With the mid gain centred the band is exactly flat, whatever its frequency and width.
    model.setParameter (3, false, 5.0f);
    model.setParameter (4, false, 0.0f);
    // Compared without tolerance: b0 = 1 with the other four at zero passes the samples through
    // unchanged, and a nearly flat design would not.
    const auto& mid = model.getDesign().mid;
    EXPECT_EQ (mid.b0, 1.0f);
    EXPECT_EQ (mid.b1, 0.0f);
    EXPECT_EQ (mid.b2, 0.0f);
    EXPECT_EQ (mid.na1, 0.0f);
    EXPECT_EQ (mid.na2, 0.0f);
}

// Before the setup pushes its defaults the low-pass sits at position 0 (about 6.2 kHz), not at the bypass position.
TEST (Brenmor, AFreshModelFollowsTheCircuitAtItsConstructionDefaults)
{
    Brenmor model;
    const float level = 0.001f;
    std::vector<double> response (32768);
    TAudioBlock inputs[2], outputs[2];
    for (size_t start = 0; start < response.size(); start += 32)
    {
        inputs[0].fill (TAudioBlock::fillZero);
        inputs[1].fill (TAudioBlock::fillZero);
        inputs[0][0] = start == 0 ? level : 0.0f;
        // The channels get opposite impulses so that the saturation's square drops out: (a·x +
        // q·x²) − (−a·x + q·x²) = 2·a·x. Dividing the difference by twice the level leaves the
        // linear response alone.
        inputs[1][0] = -inputs[0][0];
        model.processBlock (outputs, inputs);
        for (size_t i = 0; i < 32; ++i)
            response[start + i] = (double (outputs[0][i]) - double (outputs[1][i])) / (2.0 * level);
    }

    Switches atConstruction;
    atConstruction.lpf = 0;
    // The three frequencies stay below an eighth of the sample rate, 5512 Hz, where the digital
    // filters follow the circuit closely enough for 0.1 dB.
    for (double f : { 100.0, 1000.0, 4000.0 })
        EXPECT_NEAR (magnitudeDbAt (response, f, 44100.0), decibels (std::abs (chain (atConstruction, f))), 0.1) << f;
}

TEST (Brenmor, BothChannelsRunTheSameCoefficientsWithTheirOwnStates)
{
    Brenmor model;
    std::mt19937 random (7);
    TAudioBlock inputs[2], outputs[2];

    for (int block = 0; block < 400; ++block)
    {
        if (block % 50 == 0)
        {
            // Each control steps on its own cycle. Block 150 gives low gain 3, mid gain 6, high
            // gain 10, high-pass 3 and low-pass 3, with oversampling on.
            Switches w;
            w.lowGain = (block / 50) % 11;
            w.midGain = (block / 50 + 3) % 11;
            w.highGain = (block / 50 + 7) % 11;
            w.hpf = (block / 50) % 4;
            w.lpf = (block / 50) % 5;
            // The switches change without a reset, so the comparison also covers filter states
            // carried from one design into the next.
            applySwitches (model, w, (block / 50) % 2 == 1);
        }
        fillNoise (inputs[0], random, 0.5f);
        inputs[1] = inputs[0];
        model.processBlock (outputs, inputs);
        // Same input and same coefficients must give identical bits. A state shared by the
        // channels would already be advanced when the second one used it and would show up here.
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ (outputs[0][i], outputs[1][i]) << "block " << block << " sample " << i;
    }
}

TEST (Brenmor, SilenceIntoAFreshOrResetModelGivesSilence)
{
    Brenmor model;
    std::mt19937 random (3);
    TAudioBlock inputs[2], outputs[2];

    for (const bool oversampling : { false, true })
    {
        model.setParameter (11, false, oversampling ? 1.0f : 0.0f);
        // Full-scale noise fills the filter and oversampler memories, so that the reset has
        // something to clear. The second round goes on with the same model.
        for (int block = 0; block < 20; ++block)
        {
            fillNoise (inputs[0], random, 1.0f);
            fillNoise (inputs[1], random, 1.0f);
            model.processBlock (outputs, inputs);
        }
        // Requested from the control side, applied when the next block starts.
        model.reset();
        inputs[0].fill (TAudioBlock::fillZero);
        inputs[1].fill (TAudioBlock::fillZero);
        model.processBlock (outputs, inputs);
        // Exact zeros are required, because a state left over from the noise would ring on into
        // the silent block.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ (outputs[c][i], 0.0f) << "oversampling " << oversampling;
    }
}

TEST (Brenmor, SaturationAddsTheBandLimitedSquareAtBothRates)
{
    for (const bool oversampling : { false, true })
    {
        Brenmor model;
        Switches defaults;
        applySwitches (model, defaults, oversampling);

        const double fs = 44100.0;
        const int length = 44100;
        const auto out = sineResponse (model, 1000.0, fs, 1.0f, length);

        // 0.2·0.892²/2 ≈ 0.080 before the output gain, which with its trim and the output filters at 2 kHz is
        // taken out here.
        const size_t start = 22050, count = 441 * 40;
        // 441 samples hold 10 periods of 1 kHz and 20 of 2 kHz, so the 40-fold stretch separates
        // the two tones. It starts half a second in, after the filters have settled, and ends at
        // 39690, inside the signal.
        const double fundamental = amplitudeAt (out, start, count, 1000.0, fs);
        const double second = amplitudeAt (out, start, count, 2000.0, fs);
        // The harmonic is added ahead of the output gain and the output filters, so dividing by
        // their gain at 2 kHz gives its size at the point where it is mixed in.
        const double outputPath = 1.122 * std::abs (lowPass (Complex (0, 2 * pi * 2000.0), 4)) *
                                  std::abs (highPass (Complex (0, 2 * pi * 2000.0), 0));
        std::printf ("saturation, oversampling %s: fundamental %.4f, 2 kHz %.4f before the output gain, %.4f of the "
                     "fundamental\n",
                     oversampling ? "on" : "off", fundamental, second / outputPath, second / fundamental);
        // The trims around the saturation nearly cancel, 0.892·1.122 ≈ 1.001, so the fundamental
        // keeps its amplitude.
        EXPECT_NEAR (fundamental, 1.0, 0.01) << "oversampling " << oversampling;
        // Since sin² = (1 − cos 2ωt)/2, the squared tone holds 0.796/2 = 0.398 at 2 kHz, and a
        // fifth of that is 0.080.
        EXPECT_NEAR (second / outputPath, 0.080, 0.003) << "oversampling " << oversampling;
        EXPECT_NEAR (second / fundamental, 0.080 * 1.122, 0.004) << "oversampling " << oversampling;
    }
}

// The oversampled path is 3 samples late, and the dry signal is delayed by the same 3 samples to stay aligned.
TEST (Brenmor, OversamplingDelaysTheWholeChainByThreeSamples)
{
    // Settings away from flat give the response a shape of its own, so a dry path and a harmonic
    // path out of step would not go unnoticed.
    Switches w;
    w.midGain = 8;
    w.lowGain = 2;
    w.hpf = 2;
    const auto direct = linearImpulseResponse (w, 48000.0f, 4096, false);
    const auto oversampled = linearImpulseResponse (w, 48000.0f, 4096, true);

    EXPECT_EQ (oversampled[0], 0.0);
    EXPECT_EQ (oversampled[1], 0.0);
    EXPECT_EQ (oversampled[2], 0.0);
    // The bound keeps n + 3 inside the oversampled response, so the last three direct samples have
    // no partner and are not compared.
    for (size_t n = 0; n + 3 < direct.size(); ++n)
        ASSERT_NEAR (oversampled[n + 3], direct[n], 1e-5) << n;
}

TEST (Brenmor, SwitchedOffItPassesTheInputWithTheSameLatency)
{
    std::mt19937 random (11);
    for (const bool oversampling : { false, true })
    {
        Brenmor model;
        model.setParameter (11, false, oversampling ? 1.0f : 0.0f);
        model.setActive (0);

        std::vector<float> in, out;
        TAudioBlock inputs[2], outputs[2];
        for (int block = 0; block < 8; ++block)
        {
            fillNoise (inputs[0], random, 1.0f);
            fillNoise (inputs[1], random, 1.0f);
            model.processBlock (outputs, inputs);
            for (int i = 0; i < 32; ++i)
            {
                in.push_back (inputs[0][i]);
                out.push_back (outputs[0][i]);
            }
        }
        // Without oversampling the output is the input itself; with it the first three samples
        // come from a delay that is still empty and must be zero.
        const size_t delay = oversampling ? 3 : 0;
        for (size_t n = 0; n < delay; ++n)
            EXPECT_EQ (out[n], 0.0f);
        // Equality is exact, since no filter or gain may touch the signal while the model is off.
        for (size_t n = delay; n < out.size(); ++n)
            ASSERT_EQ (out[n], in[n - delay]) << "oversampling " << oversampling << " sample " << n;
    }
}

TEST (Brenmor, GainsGlideToTheirTargetsBlockByBlock)
{
    Brenmor model;
    TAudioBlock inputs[2], outputs[2];

    model.setParameter (9, false, -10.0f);
    EXPECT_EQ (model.getInputGainCurrent(), 1.0f) << "the gain follows in process, not at once";

    // −10 dB as a factor, 10^(−10/20).
    const float target = 0.31622776f;
    float previous = model.getInputGainCurrent();
    for (int block = 1; block <= 80; ++block)
    {
        model.processBlock (outputs, inputs);
        const float current = model.getInputGainCurrent();
        // 1 − 0.08·(1 − 0.3162278) = 0.9452982.
        if (block == 1)
            EXPECT_FLOAT_EQ (current, 0.9452982f);

        // Every step moves 8 % of the remaining distance: no jump, no overshoot.
        EXPECT_LT (current, previous);
        EXPECT_GT (current, target);
        // The small constant only absorbs float rounding.
        EXPECT_LE (previous - current, 0.08f * (previous - target) + 1e-6f);

        // After n blocks the distance is 0.6838·0.92^n. It first drops below 1 % of the target,
        // 0.00316, at block 65: 0.00329 after 64 blocks, 0.00303 after 65.
        const bool within = std::fabs (current - target) <= 0.01f * target;
        if (block == 64)
            EXPECT_FALSE (within);
        if (block == 65)
            EXPECT_TRUE (within);
        previous = current;
    }
    // The output gain was never set, so it must not drift from 1 at all.
    EXPECT_EQ (model.getOutputGainCurrent(), 1.0f);
}

namespace
{
// The chain written the plain way, one building block after another on one channel's blocks, with the model's own
// coefficients and gains: the model's side-by-side kernel must give exactly the same samples.
struct PlainChannel
{
    TFirstOrderSection inputStage, highPassFirst, lowPassFirst, dcBlocker;
    TBiquadSection low, mid, high, highPassSecond, lowPassSecond, harmonics;
    THalfBandOversampler oversampler;

    // Takes over the coefficients of a design but keeps this channel's own past samples. It can
    // therefore run before each block, whether or not the design changed, without breaking the
    // signal.
    void take (const Brenmor::Design& d)
    {
        const auto copy = [] (auto& to, const auto& from)
        {
            // Assigning a section overwrites its states along with its coefficients, so they are
            // saved first and put back afterwards.
            auto state = to;
            to = from;
            to.x1 = state.x1;
            to.y1 = state.y1;
            // First-order sections have no second pair of states, so these lines must not be
            // compiled for them.
            if constexpr (std::is_same_v<std::decay_t<decltype (to)>, TBiquadSection>)
            {
                to.x2 = state.x2;
                to.y2 = state.y2;
            }
        };
        copy (inputStage, d.inputStage);
        copy (low, d.low);
        copy (mid, d.mid);
        copy (high, d.high);
        copy (highPassFirst, d.highPassFirst);
        copy (highPassSecond, d.highPassSecond);
        copy (lowPassFirst, d.lowPassFirst);
        copy (lowPassSecond, d.lowPassSecond);
        copy (harmonics, d.harmonics);
        copy (dcBlocker, d.dcBlocker);
    }

    void reset()
    {
        for (auto* s : { &inputStage, &highPassFirst, &lowPassFirst, &dcBlocker })
            s->clearState();
        for (auto* s : { &low, &mid, &high, &highPassSecond, &lowPassSecond, &harmonics })
            s->clearState();
        oversampler.reset();
    }

    // The order of the steps is part of the check: floats round differently when sections are
    // swapped or gains merged, and the test compares exactly.
    void process (TAudioBlock& main, const TAudioBlock& input, bool oversampling, float inGain, float outGain)
    {
        inputStage.process (main, input);
        low.process (main);
        mid.process (main);
        high.process (main);
        main.scale (inGain * 0.892f);
        // The harmonic path branches off after the input gain, so that gain also sets how strongly
        // the signal saturates: half the gain gives a quarter of the square.
        TAudioBlock harm (main);
        if (! oversampling)
        {
            harmonics.process (harm);
            harm.setProduct (harm, harm);
        }
        else
        {
            float scratch[64];
            oversampler.setBypassMemory (harm);
            oversampler.upsample2x (scratch, harm);
            // The sections work on blocks of 32, so the 64 samples at the doubled rate go through
            // in two halves, earlier half first, with the state of harmonics running from one into
            // the next.
            for (int part = 0; part < 2; ++part)
            {
                TAudioBlock half;
                for (int i = 0; i < 32; ++i)
                    half[i] = scratch[32 * part + i];
                harmonics.process (half);
                // Squaring doubles frequencies: 15 kHz becomes 30 kHz, which would fold back at
                // 44.1 kHz but still fits at the doubled rate, where downsampling can filter it
                // out.
                half.setProduct (half, half);
                for (int i = 0; i < 32; ++i)
                    scratch[32 * part + i] = half[i];
            }
            oversampler.downsample2x (harm, scratch);
            oversampler.delayDry (main);
        }
        // A square has a constant part, which is removed before the harmonics join the main
        // signal.
        dcBlocker.process (harm);
        main.addScaled (harm, 0.2f);
        main.scale (outGain * 1.122f);
        lowPassFirst.process (main);
        lowPassSecond.process (main);
        highPassFirst.process (main);
        highPassSecond.process (main);
    }
};
} // namespace

TEST (Brenmor, SideBySideKernelEqualsThePlainChainSampleForSample)
{
    Brenmor model;
    PlainChannel plain[2];
    std::mt19937 random (21);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    TAudioBlock inputs[2], outputs[2], expected[2];
    bool active = true, pendingReset = false;

    for (int block = 0; block < 3000; ++block)
    {
        if (block % 7 == 0)
            model.setParameterNormalised (int (unit (random) * 12.0f) % 12, false, unit (random));
        // Toggles at 250, 750, 1250 and so on, starting with off, so switched-off stretches
        // alternate with active ones.
        if (block % 500 == 250)
        {
            active = ! active;
            model.setActive (active ? 1 : 0);
            // The model clears its states when it is switched on again, so the plain channels must
            // do so for that block; switching off asks for no reset.
            pendingReset = active;
        }

        fillNoise (inputs[0], random, 0.7f);
        fillNoise (inputs[1], random, 0.7f);
        model.processBlock (outputs, inputs);

        // Design and gains are read after the call because the model brings them up to date while
        // processing. Read earlier, they could belong to the previous block.
        const auto& design = model.getDesign();
        for (int c = 0; c < 2; ++c)
        {
            // Coefficients are taken before any reset and also while switched off, so the plain
            // sections stay in step with the design.
            plain[c].take (design);
            if (pendingReset)
                plain[c].reset();
            if (! active)
            {
                // With oversampling on, even the switched-off path goes through the oversampler's
                // delay, which keeps the latency and the delay's memory in line with the model.
                if (design.oversampling)
                    plain[c].oversampler.bypass (expected[c], inputs[c]);
                else
                    expected[c] = inputs[c];
            }
            else
            {
                plain[c].process (expected[c], inputs[c], design.oversampling, model.getInputGainCurrent(),
                                  model.getOutputGainCurrent());
            }
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ (outputs[c][i], expected[c][i]) << "block " << block << " channel " << c << " sample " << i;
        }
        // Cleared only after both channels have seen it.
        pendingReset = false;
    }
}

TEST (Brenmor, AMonoModelRunsChannelZeroAloneAndExtraChannelsAreLeftAlone)
{
    Brenmor stereo, mono, wide;
    // The stereo model is left as constructed, so the comparison also relies on its starting out
    // with two channels at 44100 Hz.
    mono.prepare (1, 1, 44100.0f);
    wide.prepare (3, 3, 44100.0f);
    std::mt19937 random (4);
    TAudioBlock inputs[3], stereoOut[2], monoOut[2], wideOut[3];

    for (int block = 0; block < 50; ++block)
    {
        // Blocks 0 to 19 run directly and the rest oversampled, so both paths are compared for
        // each channel count.
        if (block == 20)
            for (auto* model : { &stereo, &mono, &wide })
                model->setParameter (11, false, 1.0f);
        for (auto& b : inputs)
            fillNoise (b, random, 0.5f);
        // The outputs that must stay untouched are filled with ones before each block, so that any
        // write to them shows, even one of silence.
        monoOut[1].fill (TAudioBlock::fillOne);
        wideOut[2].fill (TAudioBlock::fillOne);

        stereo.processBlock (stereoOut, inputs);
        mono.processBlock (monoOut, inputs);
        wide.processBlock (wideOut, inputs);
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_EQ (monoOut[0][i], stereoOut[0][i]);
            ASSERT_EQ (monoOut[1][i], 1.0f) << "a mono model writes one output";
            ASSERT_EQ (wideOut[1][i], stereoOut[1][i]);
            ASSERT_EQ (wideOut[2][i], 1.0f) << "the model holds two channels";
        }
    }
}
