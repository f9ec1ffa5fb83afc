/*
 * Turns switch positions into filter coefficients on the control thread and runs audio through
 * them on the audio thread. A switch change recomputes part of the design and publishes the whole
 * of it; process picks up the newest one before touching samples, so coefficients change only
 * between blocks. The signal passes the band sections, a low-passed and squared copy of it is
 * mixed back in, directly or by way of twice the rate, and the low-pass and high-pass sections
 * follow. The two gains are not part of the design: they travel as atomics and are smoothed once
 * per block.
 */
#include "dsp/model/Brenmor.h"

#include <cmath>
#include <initializer_list>

namespace
{
// Component values of the circuit per switch position: capacitances in farad, resistances in ohm.
constexpr float lowCapacitor[3] = { 1.17e-7f, 7.8e-8f, 4.7e-8f };
// lowRa and lowRb mirror each other: lowRa[i] equals lowRb[10 - i], and both are 1e6 at the
// centre, position 5.
constexpr float lowRa[11] = { 6490, 14700, 24300, 37400, 68100, 1e6f, 1e6f, 1e6f, 1e6f, 1e6f, 1e6f };
constexpr float lowRb[11] = { 1e6f, 1e6f, 1e6f, 1e6f, 1e6f, 1e6f, 68100, 37400, 24300, 14700, 6490 };

constexpr float midRq[3] = { 820, 2200, 1e6f };
constexpr float midRf[11] = { 90909, 63758, 45346, 32000, 23000, 16200, 11500, 8060, 5620, 3830, 2870 };
// Symmetric about position 5, so a cut and the boost opposite it share one Rg; designMidBand
// returns before the 0 is used.
constexpr float midRg[11] = { 2210, 3010, 4640, 7500, 17800, 0, 17800, 7500, 4640, 3010, 2210 };

// Each entry is about 25700 times its highCh neighbour (4.7e-9 * 25700 = 1.2079e-4), which gives
// the strongest boost the same height at every frequency position.
constexpr float highK1[3] = { 1.2079e-4f, 8.4809995e-5f, 6.0395e-5f };
constexpr float highCh[3] = { 4.7e-9f, 3.3e-9f, 2.35e-9f };
constexpr float highCutRa[5] = { 2570, 1820, 1390, 1030, 560 };
constexpr float highCutRb[5] = { 0, 750, 1180, 1540, 2010 };
constexpr float highBoostRx[4] = { 560, 1030, 1390, 1820 };
constexpr float highBoostRy[4] = { 2010, 1540, 1180, 750 };

constexpr float highPassRa[3] = { 4620, 3020, 2400 };
constexpr float highPassRb[3] = { 18400, 11600, 9200 };
constexpr float highPassT[3] = { 0.003999f, 0.00258f, 0.002021f };

constexpr float lowPassX[5] = { 6160, 4360, 3160, 2480, 680 };

constexpr float inputGainTrim = 0.892f;
constexpr float outputGainTrim = 1.122f;
constexpr float harmonicsMix = 0.2f;
// The share of the remaining distance covered per block: at 32 samples a block the time constant
// is about 12 blocks, or 8.7 ms at 44100 Hz.
constexpr float gainSmoothing = 0.08f;

// A first-order shelf carried by a biquad: the section keeps b2 = na2 = 0.
void designFirstOrderInto (TBiquadSection& section, float sampleRate, float a, float b, float c, float d) noexcept
{
    // The first-order design writes its result into a section of its own type, so a temporary
    // takes it and only the coefficients are copied. With b2 and na2 at zero the biquad's
    // recurrence reduces to the first-order one.
    TFirstOrderSection temporary;
    temporary.sampleRate = sampleRate;
    temporary.designCorrected (a, b, c, d);
    section.b0 = temporary.b0;
    section.b1 = temporary.b1;
    section.b2 = 0.0f;
    section.na1 = temporary.na1;
    section.na2 = 0.0f;
}

float smoothGain (float current, float target) noexcept
{
    current = current + (target - current) * gainSmoothing;
    // Snapping tiny values to zero ends a decay instead of letting it shrink through ever smaller
    // floats.
    return std::fabs (current) < 1e-6f ? 0.0f : current;
}

int position (float value) noexcept
{
    // The cast truncates toward zero, so 4.9 selects position 4.
    return static_cast<int> (value);
}
} // namespace

Brenmor::Brenmor() noexcept
{
    // Designs and publishes everything, so the first block already finds a complete set of
    // coefficients.
    prepare (2, 2, 44100.0f);
    reset();
}

void Brenmor::reset()
{
    // Only raises a flag, because the audio thread owns the filter states. Several resets before
    // the next block merge into one clearing.
    resetPending.store (true, std::memory_order_release);
}

void Brenmor::prepare (int numInputs, int /*numOutputs*/, float newSampleRate)
{
    // Limited to 0 to 2: a request for 5 gives 2, and 0 makes process return without writing any
    // output.
    numChannels.store (numInputs < 0 ? 0 : (numInputs > maxChannels ? maxChannels : numInputs));

    // A rate that is not positive would turn every design into NaN; the previous designs stay instead.
    if (newSampleRate > 0.0f)
        sampleRate = newSampleRate;

    // The rates must be set before the designs below, since several design calls take no rate
    // argument. The harmonics section is absent from both lists because its rate may be doubled;
    // designHarmonicsLowPass sets it.
    for (auto* s : { &design.inputStage, &design.highPassFirst, &design.lowPassFirst, &design.dcBlocker })
        s->sampleRate = sampleRate;
    for (auto* s : { &design.low, &design.mid, &design.high, &design.highPassSecond, &design.lowPassSecond })
        s->sampleRate = sampleRate;

    design.inputStage.designCorrected (1.2139310e-5f, 1.0f, 1.5580206e-5f, 1.0f);
    design.dcBlocker.designHighPass (30.0f);
    designLowBand();
    designMidBand();
    designHighBand();
    designHighPass();
    designLowPass();
    designHarmonicsLowPass();
    // One publish after all the designs, so the audio thread never runs with some sections at the
    // old rate and others at the new.
    publishDesign();
}

void Brenmor::getInfo (TEffectInfo& info)
{
    info.parameters = getEffectParameterDescriptors (effectType);
    info.numParameters = numParameters;
    info.modelKind = 6;
    // Follows the control thread's switch at once, while the audio thread changes path at the
    // start of a later block.
    info.latencySamples = oversampling.load() ? THalfBandOversampler::latency : 0;
}

float Brenmor::setParameterNormalised (int index, bool queryOnly, float normalised)
{
    if (index < 0 || index >= numParameters)
        return -1000.0f;

    const float value = getEffectParameterDescriptors (effectType)[index].fromNormalised (normalised);
    // The setter's own return value, the normalised one, is dropped: this method reports the plain
    // value. With queryOnly it is a pure conversion.
    if (! queryOnly)
        setParameter (index, false, value);
    return value;
}

float Brenmor::setParameter (int index, bool queryOnly, float value)
{
    if (index < 0 || index >= numParameters)
        return -1.0f;

    const float normalised = getEffectParameterDescriptors (effectType)[index].toNormalised (value);
    if (queryOnly)
        return normalised;

    switch (index)
    {
        case highFreqIndex:
            highFreq = position (value);
            designHighBand();
            break;
        case highGainIndex:
            highGain = position (value);
            designHighBand();
            break;
        case midFreqIndex:
            midFreq = position (value);
            designMidBand();
            break;
        case midGainIndex:
            midGain = position (value);
            designMidBand();
            break;
        case midQIndex:
            midQ = position (value);
            designMidBand();
            break;
        case lowFreqIndex:
            lowFreq = position (value);
            designLowBand();
            break;
        case lowGainIndex:
            lowGain = position (value);
            designLowBand();
            break;
        case highPassIndex:
            hpf = position (value);
            designHighPass();
            break;
        case lowPassIndex:
            lpf = position (value);
            designLowPass();
            break;
        case inputGainIndex:
            // The value is in decibels: -20 gives 0.1 and 0 gives 1. The gain cases return early
            // because no section depends on them, so there is nothing to publish.
            inputGainLinear.store (std::pow (10.0f, value / 20.0f));
            inputGainTarget.store (inputGainLinear.load());
            return normalised;
        case outputGainIndex:
            outputGainLinear.store (std::pow (10.0f, value / 20.0f));
            outputGainTarget.store (outputGainLinear.load());
            return normalised;
        case oversamplingIndex:
            oversampling.store (value > 0.5f);
            // The harmonics filter depends on the rate it runs at, so it is redesigned with the
            // switch. Both travel in one Design and take effect in the same block.
            designHarmonicsLowPass();
            break;
        default:
            break;
    }

    publishDesign();
    return normalised;
}

void Brenmor::designLowBand() noexcept
{
    const float Cl = lowCapacitor[lowFreq];
    const float Ra = lowRa[lowGain];
    const float Rb = lowRb[lowGain];

    // The powers of Cl show the layout: a and d carry its square, b and e the first power, c and f
    // none. The ratio c / f is about 0.079 at position 0 and 12.6 at position 10. At position 5 it
    // is about 0.9998, so the centre is close to flat without being exactly flat.
    const float a = 6.724e9f * (Cl * Cl) * Ra * Rb;
    const float b = 6.724e9f * Cl * Ra + 164000.0f * Cl * Ra * Rb;
    const float c = 82000.0f * Ra + Ra * Rb;
    const float d = 1.47928e12f * (Cl * Cl) * Rb + a;
    const float e = 6.76008e9f * Cl * Rb + 164000.0f * Cl * Ra * Rb;
    const float f = 82220.0f * Rb + Ra * Rb;

    design.low.design (a, b, c, d, e, f);
}

void Brenmor::designMidBand() noexcept
{
    // Rg is 0 at the centre, which would make P zero and cancel a middle term completely instead
    // of leaving the band flat.
    if (midGain == 5)
    {
        design.mid.makeFlat();
        return;
    }

    const double Rq = midRq[midQ];
    const double Rf = midRf[midFreq];
    const double Rg = midRg[midGain];

    // The outer terms A and C0 are the same above and below, so the response is 1 far from the
    // centre frequency. At the centre it is the ratio of the middle terms, W / P = 1 + 4837 / Rg
    // whatever Rq and Rf are: about 3.19 (10 dB) for Rg = 2210 and 1.27 (2 dB) for 17800.
    const double A = 0.007188885 * Rf * Rf * Rq + 0.007188885 * Rf * Rf * Rg + 1.52955e-6 * Rq * Rf * Rf * Rg;
    const double C0 = 1.52955e10 * Rq * Rg + 7.188885e13 * Rq + 7.188885e13 * Rg;
    const double P = 305.91 * Rq * Rf * Rg;
    const double W = 1479654.0 * Rq * Rf + P;

    const auto f = [] (double v) { return static_cast<float> (v); };
    // Swapping P and W turns a cut into the exact inverse boost, so positions 4 and 6 mirror each
    // other.
    if (midGain < 5)
        design.mid.designCorrected (sampleRate, f (A), f (P), f (C0), f (A), f (W), f (C0));
    else
        design.mid.designCorrected (sampleRate, f (A), f (W), f (C0), f (A), f (P), f (C0));
}

void Brenmor::designHighBand() noexcept
{
    const float K1 = highK1[highFreq];
    const float Ch = highCh[highFreq];

    if (highGain == 5)
    {
        design.high.makeFlat();
    }
    else if (highGain < 5)
    {
        const float Ra = highCutRa[highGain];
        const float Rb = highCutRb[highGain];
        // Ra + Rb is 2570 at every cut position, so low frequencies pass unchanged and high ones
        // approach Rb / 2570: about 0.78 at position 4 and 0.29 at position 1. At position 0 Rb is
        // zero and the shelf becomes a plain low-pass.
        designFirstOrderInto (design.high, sampleRate, K1 * Rb, Rb + 2570.0f, K1 * (Ra + Rb), Rb + 2570.0f);
    }
    else if (highGain < 10)
    {
        const float Rx = highBoostRx[highGain - 6];
        const float Ry = highBoostRy[highGain - 6];
        // The circuit's top frequency position needs a slightly stronger numerator on the two gentlest boosts.
        const float factor = (highFreq == 2 && (highGain == 6 || highGain == 7)) ? 1.1885022f : 1.0f;

        // Rx + Ry is 2570 in each pair. Numerator and denominator share n2 and n0, so only the
        // middle terms shape this boost.
        const float n2 = Ch * K1 * Rx * Ry;
        const float n1 = factor * (K1 * (Rx + Ry) + Ch * Rx * (Ry + 2570.0f));
        const float d1 = K1 * Ry + Ch * Rx * (Ry + 2570.0f);
        const float n0 = Ry + 2570.0f;
        design.high.designCorrected (sampleRate, n2, n1, n0, n2, d1, n0);
    }
    else
    {
        // With Ry at zero the second-order term Ch * K1 * Rx * Ry vanishes, so a first-order shelf
        // is enough. Its high-frequency gain is 1 + K1 / (Ch * 2570), about 11.
        const float Rx = 2570.0f, Ry = 0.0f;
        designFirstOrderInto (design.high, sampleRate, K1 * (Rx + Ry) + Ch * Rx * (Ry + 2570.0f), Ry + 2570.0f,
                              K1 * Ry + Ch * Rx * (Ry + 2570.0f), Ry + 2570.0f);
    }
}

void Brenmor::designHighPass() noexcept
{
    // Position 0 has no table entry, hence the hpf - 1 below; only a first-order high-pass at 7.23
    // Hz remains.
    if (hpf == 0)
    {
        design.highPassSecond.makeFlat();
        design.highPassFirst.designHighPass (7.23f);
        return;
    }

    const float Ra = highPassRa[hpf - 1];
    const float Rb = highPassRb[hpf - 1];
    const float T = highPassT[hpf - 1];
    const float k = 1.849e-10f * Ra * Rb;

    // The two sections share nearly the same corner and together make a third-order high-pass. At
    // position 1, k is about 0.0157, so sqrt(1000 / k) is about 252 rad/s or 40 Hz, and 1 / T
    // gives about 250 rad/s.
    design.highPassSecond.designCorrected (sampleRate, k, 0.0f, 0.0f, k, 0.00086f * Ra, 1000.0f);
    design.highPassFirst.designCorrected (T, 0.0f, T, 1.0f);
}

void Brenmor::designLowPass() noexcept
{
    const float X = lowPassX[lpf];

    // A smaller X raises the corner of both sections: X = 6160 puts it near 6.2 kHz and X = 680
    // near 57 kHz. Every position keeps both sections in use.
    design.lowPassSecond.designCorrected (sampleRate, 0.0f, 0.0f, 1000.0f, 1.71396e-14f * X * X,
                                          2.07e-6f * X + 2.07e-6f * X, 1000.0f);
    design.lowPassFirst.designCorrected (0.0f, 1.0f, 4.13e-9f * X, 1.0f);
}

void Brenmor::designHarmonicsLowPass() noexcept
{
    const bool on = oversampling.load();
    design.oversampling = on;
    // In the oversampled path this section ticks twice per base-rate sample, so it must be
    // designed for the doubled rate.
    design.harmonics.sampleRate = on ? sampleRate * 2.0f : sampleRate;
    design.harmonics.designLowPass (on ? 8500.0f : 5000.0f, 1.42f);
}

void Brenmor::publishDesign() noexcept
{
    // The slot obtained after a publish may hold an older design, so the whole struct is written
    // each time. Designs published between two blocks replace one another and only the newest is
    // picked up.
    designs.writeSlot() = design;
    designs.publish();
}

void Brenmor::takeNewDesign() noexcept
{
    if (! designs.pickUp())
        return;

    const Design& d = designs.readSlot();
    // Only coefficients are copied; each section keeps its past samples, so the signal carries on
    // across a design change.
    sections.inputStage.setCoefficients (d.inputStage);
    sections.low.setCoefficients (d.low);
    sections.mid.setCoefficients (d.mid);
    sections.high.setCoefficients (d.high);
    sections.highPassFirst.setCoefficients (d.highPassFirst);
    sections.highPassSecond.setCoefficients (d.highPassSecond);
    sections.lowPassFirst.setCoefficients (d.lowPassFirst);
    sections.lowPassSecond.setCoefficients (d.lowPassSecond);
    sections.harmonics.setCoefficients (d.harmonics);
    sections.dcBlocker.setCoefficients (d.dcBlocker);
    oversampledPath = d.oversampling;
}

void Brenmor::clearStates() noexcept
{
    auto& s = sections;
    for (auto* f : { &s.inputStage, &s.highPassFirst, &s.lowPassFirst, &s.dcBlocker })
        f->clearState();
    for (auto* b : { &s.low, &s.mid, &s.high, &s.highPassSecond, &s.lowPassSecond, &s.harmonics })
        b->clearState();
    // This also zeroes the bypass memory, which the oversampler's own bypass preserves.
    oversampler.reset();
}

void Brenmor::process (TAudioBlock* outputs, const TAudioBlock* inputs)
{
    takeNewDesign();
    // The exchange reads and lowers the flag in one step, so a reset requested after it stays
    // pending for the next block.
    if (resetPending.exchange (false, std::memory_order_acquire))
        clearStates();

    // Smoothed ahead of the early returns, so the gains keep moving toward their targets even
    // while the model is inactive.
    inputGainCurrent = smoothGain (inputGainCurrent, inputGainTarget.load (std::memory_order_relaxed));
    outputGainCurrent = smoothGain (outputGainCurrent, outputGainTarget.load (std::memory_order_relaxed));

    const int count = numChannels.load (std::memory_order_relaxed);

    if (count == 0)
        return;

    // A mono model runs the second lane on silence and throws its result away.
    const TAudioBlock& inRight = count > 1 ? inputs[1] : silence;
    TAudioBlock& right = count > 1 ? outputs[1] : unusedOutput;

    if (active.load (std::memory_order_acquire) == 0)
    {
        // The oversampled path is 3 samples late, so its bypass is too; the direct path has no
        // such delay and copies straight across.
        if (oversampledPath)
            oversampler.bypass (outputs[0], right, inputs[0], inRight);
        else
            for (int c = 0; c < count; ++c)
                outputs[c].copyFrom (inputs[c]);
        return;
    }
    const float inputGain = inputGainCurrent * inputGainTrim;
    const float outputGain = outputGainCurrent * outputGainTrim;

    if (! oversampledPath)
    {
        processDirect (outputs[0], right, inputs[0], inRight, inputGain, outputGain);
    }
    else
    {
        processOversampled (outputs[0], right, inputs[0], inRight, inputGain, outputGain);
    }
}

// The chain runs in three stretches of one block each, a sample at a time on both channels: within a stretch the
// recurrences of its sections overlap, and each stretch keeps few enough values live to stay in registers.
void Brenmor::processBands (TStereoLanes* mains, const TAudioBlock& inLeft, const TAudioBlock& inRight,
                            float inputGain) noexcept
{
    // The loop works on local copies of the sections, which must be stored back afterwards or the
    // next block would resume from stale history.
    auto inputStage = sections.inputStage;
    auto low = sections.low, mid = sections.mid, high = sections.high;
    const TStereoLanes gain = stereoLanes (inputGain);

    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        TStereoLanes main = inputStage.tick (stereoLanes (inLeft[i], inRight[i]));
        main = low.tick (main);
        main = mid.tick (main);
        main = high.tick (main);
        // The input gain comes after the bands and before the squarer, so it sets the drive:
        // doubling it quadruples the squared signal.
        mains[i] = main * gain;
    }

    sections.inputStage = inputStage;
    sections.low = low;
    sections.mid = mid;
    sections.high = high;
}

void Brenmor::processOutput (TAudioBlock& left, TAudioBlock& right, const TStereoLanes* mains,
                             const TStereoLanes* harms, float outputGain) noexcept
{
    auto lowPassFirst = sections.lowPassFirst, highPassFirst = sections.highPassFirst;
    auto lowPassSecond = sections.lowPassSecond, highPassSecond = sections.highPassSecond;
    const TStereoLanes gain = stereoLanes (outputGain), mix = stereoLanes (harmonicsMix);

    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        // The output gain follows the mix, so it scales the dry signal and the harmonics alike and
        // leaves their balance unchanged.
        TStereoLanes main = mains[i] + harms[i] * mix;
        main = main * gain;
        main = lowPassFirst.tick (main);
        main = lowPassSecond.tick (main);
        main = highPassFirst.tick (main);
        main = highPassSecond.tick (main);
        left[i] = main[0];
        right[i] = main[1];
    }

    sections.lowPassFirst = lowPassFirst;
    sections.lowPassSecond = lowPassSecond;
    sections.highPassFirst = highPassFirst;
    sections.highPassSecond = highPassSecond;
}

void Brenmor::processDirect (TAudioBlock& left, TAudioBlock& right, const TAudioBlock& inLeft,
                             const TAudioBlock& inRight, float inputGain, float outputGain) noexcept
{
    alignas (16) TStereoLanes mains[TAudioBlock::numSamples];
    alignas (16) TStereoLanes harms[TAudioBlock::numSamples];
    // All input is read into mains before processOutput writes a sample, so input and output
    // blocks may be the same.
    processBands (mains, inLeft, inRight, inputGain);

    auto harmonics = sections.harmonics;
    auto dcBlocker = sections.dcBlocker;
    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        TStereoLanes harm = harmonics.tick (mains[i]);
        // Squaring a sine of amplitude 1 gives 0.5 - 0.5 cos(2wt): the doubled frequency plus a
        // constant, which the DC blocker then removes.
        harm = harm * harm;
        harms[i] = dcBlocker.tick (harm);
    }
    sections.harmonics = harmonics;
    sections.dcBlocker = dcBlocker;

    processOutput (left, right, mains, harms, outputGain);
}

void Brenmor::processOversampled (TAudioBlock& left, TAudioBlock& right, const TAudioBlock& inLeft,
                                  const TAudioBlock& inRight, float inputGain, float outputGain) noexcept
{
    alignas (16) TStereoLanes mains[TAudioBlock::numSamples];
    alignas (16) TStereoLanes harms[TAudioBlock::numSamples];
    processBands (mains, inLeft, inRight, inputGain);

    // The square is formed at twice the rate, so that its harmonics above the base Nyquist frequency are filtered
    // away instead of folding back; the dry signal waits for the oversampler's 3 samples.
    auto harmonics = sections.harmonics;
    auto dcBlocker = sections.dcBlocker;
    auto o = oversampler;
    for (int i = 0; i < TAudioBlock::numSamples; ++i)
    {
        TStereoLanes first, second;
        o.upsample (mains[i], first, second);
        // One filter state serves both half-steps, so first must be ticked before second to keep
        // the samples in time order.
        first = harmonics.tick (first);
        first = first * first;
        second = harmonics.tick (second);
        second = second * second;
        // The DC blocker runs after the return to the base rate, so the same coefficients suit
        // both paths.
        harms[i] = dcBlocker.tick (o.downsample (first, second));
    }
    // Must come before the loop below overwrites mains with delayed samples: a bypass in the next
    // block starts with these three undelayed values.
    for (int i = TAudioBlock::numSamples - TStereoHalfBandOversampler::latency; i < TAudioBlock::numSamples; ++i)
        o.keepForBypass (i, mains[i]);
    for (int i = 0; i < TAudioBlock::numSamples; ++i)
        mains[i] = o.delayDry (mains[i]);
    sections.harmonics = harmonics;
    sections.dcBlocker = dcBlocker;
    oversampler = o;

    processOutput (left, right, mains, harms, outputGain);
}

TEffect* createBrenmor()
{
    return new Brenmor();
}
