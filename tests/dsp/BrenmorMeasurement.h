#pragma once

// Drives the model the way a host does and measures what comes out: impulse responses and their spectra.

#include "BrenmorAnalogReference.h"
#include "dsp/model/Brenmor.h"

#include <complex>
#include <vector>

namespace brenmor_measurement
{
inline void applySwitches (Brenmor& model, const brenmor_reference::Switches& w, bool oversampling = false)
{
    const float values[] = { float (w.highFreq), float (w.highGain), float (w.midFreq),    float (w.midGain),
                             float (w.midQ),     float (w.lowFreq),  float (w.lowGain),    float (w.hpf),
                             float (w.lpf),      float (w.inGainDb), float (w.outLevelDb), oversampling ? 1.0f : 0.0f };
    for (int i = 0; i < Brenmor::numParameters; ++i)
        model.setParameter (i, false, values[i]);
}

/** The linear part of the model's impulse response. Channel 0 gets a positive and channel 1 a negative impulse at
    −60 dBFS; half their difference cancels the squared saturation path exactly and leaves the linear chain. */
inline std::vector<double> linearImpulseResponse (const brenmor_reference::Switches& w, float sampleRate, int length,
                                                  bool oversampling = false)
{
    Brenmor model;
    model.prepare (2, 2, sampleRate);
    applySwitches (model, w, oversampling);

    constexpr float level = 0.001f;
    std::vector<double> response ((size_t) length);
    TAudioBlock inputs[2], outputs[2];

    for (int start = 0; start < length; start += TAudioBlock::numSamples)
    {
        inputs[0].fill (TAudioBlock::fillZero);
        inputs[1].fill (TAudioBlock::fillZero);
        if (start == 0)
        {
            inputs[0][0] = level;
            inputs[1][0] = -level;
        }
        model.processBlock (outputs, inputs);
        for (int i = 0; i < TAudioBlock::numSamples && start + i < length; ++i)
            response[(size_t) (start + i)] = (double (outputs[0][i]) - double (outputs[1][i])) / (2.0 * level);
    }
    return response;
}

/** In-place radix-2 FFT; the size must be a power of two. */
inline void fft (std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> step = std::polar (1.0, -2.0 * brenmor_reference::pi / double (len));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

/** The magnitude in dB of a signal's spectrum at one frequency, summed directly. */
inline double magnitudeDbAt (const std::vector<double>& signal, double frequency, double sampleRate)
{
    const std::complex<double> step = std::polar (1.0, -2.0 * brenmor_reference::pi * frequency / sampleRate);
    std::complex<double> sum = 0.0, w = 1.0;
    for (double v : signal)
    {
        sum += v * w;
        w *= step;
    }
    return brenmor_reference::decibels (std::abs (sum));
}

/** Magnitudes in dB at every bin of a signal's spectrum up to half the size. */
inline std::vector<double> spectrumDb (const std::vector<double>& signal)
{
    std::vector<std::complex<double>> x (signal.begin(), signal.end());
    fft (x);
    std::vector<double> db (x.size() / 2 + 1);
    for (size_t k = 0; k < db.size(); ++k)
        db[k] = brenmor_reference::decibels (std::abs (x[k]));
    return db;
}
} // namespace brenmor_measurement
