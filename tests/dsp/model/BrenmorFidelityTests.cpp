#include "BrenmorAnalogReference.h"
#include "BrenmorMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace brenmor_reference;
using namespace brenmor_measurement;

namespace
{
struct Case
{
    std::string name;
    Switches switches;
};

// Every switch position of one band, the other controls at the catalog defaults.
std::vector<Case> casesOf (const std::string& band)
{
    std::vector<Case> cases;
    const auto add = [&] (std::string name, const std::function<void (Switches&)>& set)
    {
        Switches w;
        set (w);
        cases.push_back ({ band + " " + name, w });
    };

    if (band == "low")
        for (int f = 0; f <= 2; ++f)
            for (int g = 0; g <= 10; ++g)
                add ("freq " + std::to_string (f) + " gain " + std::to_string (g),
                     [=] (Switches& w)
                     {
                         w.lowFreq = f;
                         w.lowGain = g;
                     });
    // The mid band in three parts, one per width, to spread its 331 positions over several test runs.
    if (band.rfind ("mid q", 0) == 0)
    {
        const int q = band.back() - '0';
        for (int f = 0; f <= 10; ++f)
            for (int g = 0; g <= 10; ++g)
                if (g != 5 || (f == 0 && q == 0))
                    add ("freq " + std::to_string (f) + " gain " + std::to_string (g),
                         [=] (Switches& w)
                         {
                             w.midFreq = f;
                             w.midGain = g;
                             w.midQ = q;
                         });
    }
    if (band == "high")
        for (int f = 0; f <= 2; ++f)
            for (int g = 0; g <= 10; ++g)
                add ("freq " + std::to_string (f) + " gain " + std::to_string (g),
                     [=] (Switches& w)
                     {
                         w.highFreq = f;
                         w.highGain = g;
                     });
    if (band == "hpf")
        for (int p = 0; p <= 3; ++p)
            add ("position " + std::to_string (p), [=] (Switches& w) { w.hpf = p; });
    if (band == "lpf")
        for (int p = 0; p <= 4; ++p)
            add ("position " + std::to_string (p), [=] (Switches& w) { w.lpf = p; });
    return cases;
}

// Where the digital design cannot follow the circuit as closely as the rest, and why. Low-pass shapes with their
// corner within about two octaves of Nyquist: the first-order corrected design pulls a low-pass pole down by
// 1 − 0.13·p/(π·fs) to keep the Nyquist gain, which costs up to 1 dB between 10 kHz and Nyquist (0.5 dB at 96 kHz);
// the corrected second-order low-pass matches corner, damping and Nyquist gain but not every point in between.
// These positions get the wider limits measured for them; every other position holds the general ones.
struct Allowance
{
    const char* band;
    std::string prefix;
    double tight44, loose44, tight96;
};

const Allowance allowances[] = {
    { "high", "high freq 0 gain 0", 0.25, 1.1, 0.55 }, { "high", "high freq 1 gain 0", 0.25, 1.1, 0.55 },
    { "high", "high freq 2 gain 0", 0.25, 1.1, 0.55 }, { "high", "high freq 0 gain 10", 0.25, 1.0, 0.4 },
    { "high", "high freq 1 gain 10", 0.25, 1.0, 0.4 }, { "high", "high freq 2 gain 10", 0.25, 1.0, 0.4 },
    { "lpf", "lpf position 0", 0.25, 1.6, 0.5 },       { "lpf", "lpf position 1", 0.25, 1.5, 0.5 },
    { "lpf", "lpf position 2", 0.25, 1.3, 0.5 },       { "lpf", "lpf position 3", 0.25, 1.1, 0.5 },
};

struct Limits
{
    double tight, loose;
};

bool hasAllowance (const std::string& caseName)
{
    for (const auto& a : allowances)
        if (caseName.rfind (a.prefix, 0) == 0)
            return true;
    return false;
}

Limits limitsFor (const std::string& caseName, bool at96)
{
    for (const auto& a : allowances)
        if (caseName.rfind (a.prefix, 0) == 0)
            return at96 ? Limits { a.tight96, a.tight96 } : Limits { a.tight44, a.loose44 };
    return at96 ? Limits { 0.25, 0.25 } : Limits { 0.25, 1.0 };
}

struct Worst
{
    double error = 0.0, frequency = 0.0;
    std::string where;

    void take (double e, double f, const std::string& name)
    {
        if (std::fabs (e) > std::fabs (error))
        {
            error = e;
            frequency = f;
            where = name;
        }
    }
};

struct Fidelity
{
    const char* band;
    float sampleRate;
};

class BrenmorFidelity : public testing::TestWithParam<Fidelity>
{
};

// The whole chain, measured on its impulse response, against the analog circuit at every bin from 20 Hz to 20 kHz:
// within 0.25 dB below fs/8 (to 20 kHz at 96 kHz) and within 1 dB above, but for the allowances above.
TEST_P (BrenmorFidelity, MatchesTheAnalogCircuitAtEverySwitchPosition)
{
    const auto [band, sampleRate] = GetParam();
    const int length = 32768;
    const double tightLimit = sampleRate > 50000.0f ? 20000.0 : sampleRate / 8.0;

    Worst tight, loose, generalTight, generalLoose;
    std::string misses;
    for (const auto& c : casesOf (band))
    {
        Worst beyond;
        const Limits limits = limitsFor (c.name, sampleRate > 50000.0f);
        const auto measured = spectrumDb (linearImpulseResponse (c.switches, sampleRate, length));
        for (size_t k = 1; k < measured.size(); ++k)
        {
            const double f = double (k) * sampleRate / length;
            if (f < 20.0 || f > 20000.0)
                continue;
            const double error = measured[k] - decibels (std::abs (chain (c.switches, f)));
            (f <= tightLimit ? tight : loose).take (error, f, c.name);
            if (! hasAllowance (c.name))
                (f <= tightLimit ? generalTight : generalLoose).take (error, f, c.name);
            if (std::fabs (error) > (f <= tightLimit ? limits.tight : limits.loose))
                beyond.take (error, f, c.name);
        }
        if (! beyond.where.empty())
            misses += beyond.where + " (" + std::to_string (beyond.error) + " dB at " +
                      std::to_string (int (beyond.frequency)) + " Hz); ";
    }
    EXPECT_EQ (misses, "");

    std::printf ("fidelity %s at %.0f Hz: worst %+.3f dB at %.0f Hz (%s) below %.0f Hz", band, double (sampleRate),
                 tight.error, tight.frequency, tight.where.c_str(), tightLimit);
    if (! loose.where.empty())
        std::printf ("; worst %+.3f dB at %.0f Hz (%s) above", loose.error, loose.frequency, loose.where.c_str());
    if (generalTight.where != tight.where || generalLoose.where != loose.where)
    {
        std::printf ("; without the allowances: %+.3f dB at %.0f Hz (%s) below", generalTight.error,
                     generalTight.frequency, generalTight.where.c_str());
        if (! generalLoose.where.empty())
            std::printf (", %+.3f dB at %.0f Hz (%s) above", generalLoose.error, generalLoose.frequency,
                         generalLoose.where.c_str());
    }
    std::printf ("\n");
}

INSTANTIATE_TEST_SUITE_P (
    AllBands, BrenmorFidelity,
    testing::Values (Fidelity { "low", 44100 }, Fidelity { "low", 48000 }, Fidelity { "low", 96000 },
                     Fidelity { "mid q0", 44100 }, Fidelity { "mid q0", 48000 }, Fidelity { "mid q0", 96000 },
                     Fidelity { "mid q1", 44100 }, Fidelity { "mid q1", 48000 }, Fidelity { "mid q1", 96000 },
                     Fidelity { "mid q2", 44100 }, Fidelity { "mid q2", 48000 }, Fidelity { "mid q2", 96000 },
                     Fidelity { "high", 44100 }, Fidelity { "high", 48000 }, Fidelity { "high", 96000 },
                     Fidelity { "hpf", 44100 }, Fidelity { "hpf", 48000 }, Fidelity { "hpf", 96000 },
                     Fidelity { "lpf", 44100 }, Fidelity { "lpf", 48000 }, Fidelity { "lpf", 96000 }),
    [] (const testing::TestParamInfo<Fidelity>& info)
    {
        std::string name = std::string (info.param.band) + "_" + std::to_string (int (info.param.sampleRate));
        std::replace (name.begin(), name.end(), ' ', '_');
        return name;
    });

// The reference itself reproduces the circuit's known figures, and the engine follows it for the default chain.
TEST (BrenmorFidelity, DefaultChainAndMidPeaksHitTheKnownFigures)
{
    const Switches defaults;
    EXPECT_NEAR (decibels (std::abs (chain (defaults, 20.0))), -0.53, 0.01);
    EXPECT_NEAR (decibels (std::abs (chain (defaults, 1000.0))), -0.01, 0.005);
    EXPECT_NEAR (decibels (std::abs (chain (defaults, 20000.0))), -1.6, 0.05);

    const int length = 32768;
    for (float sampleRate : { 44100.0f, 48000.0f })
    {
        const auto response = linearImpulseResponse (defaults, sampleRate, length);
        const auto at = [&] (double f) { return magnitudeDbAt (response, f, sampleRate); };
        std::printf ("default chain at %.0f Hz: %+.3f dB at 20 Hz, %+.3f dB at 1 kHz, %+.3f dB at 20 kHz\n",
                     double (sampleRate), at (20.0), at (1000.0), at (20000.0));
        EXPECT_NEAR (at (20.0), -0.53, 0.02) << sampleRate;
        EXPECT_NEAR (at (1000.0), -0.01, 0.02) << sampleRate;
        EXPECT_NEAR (at (20000.0), -1.6, 0.3) << sampleRate;
    }

    // The mid band alone (measured against the flat mid band, which divides out the rest of the chain) peaks at
    // ±(10.07, 8.32, 6.20, 4.32, 2.09) dB at its natural frequency 1e8/Rf rad/s.
    const double peaks[] = { 10.07, 8.32, 6.20, 4.32, 2.09 };
    const float sampleRate = 48000.0f;
    const auto flat = spectrumDb (linearImpulseResponse (defaults, sampleRate, length));
    for (int step = 0; step < 5; ++step)
        for (const bool boost : { true, false })
        {
            Switches w;
            w.midFreq = 3;
            w.midGain = boost ? 10 - step : step;
            const auto measured = spectrumDb (linearImpulseResponse (w, sampleRate, length));
            const double naturalFrequency = 1e8 / 32000.0 / (2.0 * pi);
            double peak = 0.0;
            for (size_t k = 1; k < measured.size(); ++k)
                if (std::fabs (double (k) * sampleRate / length / naturalFrequency - 1.0) < 0.5 &&
                    std::fabs (measured[k] - flat[k]) > std::fabs (peak))
                    peak = measured[k] - flat[k];
            std::printf ("mid gain %d: peak %+.3f dB\n", w.midGain, peak);
            EXPECT_NEAR (peak, boost ? peaks[step] : -peaks[step], 0.02) << "mid gain " << w.midGain;
        }
}
} // namespace
