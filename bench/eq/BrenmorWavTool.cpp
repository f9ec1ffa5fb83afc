// Reads a WAV file, runs it through the equalizer model the way the product's host does (inside the host-buffer
// adapter, 512-sample buffers) and writes the result as 32-bit float WAV. Used to time the model as a whole process
// against other equalizers that work the same way.
//
//   kest_brenmor_wav <input.wav> <output.wav> [--oversampling] [index=value ...]

#include "dsp/engine/TPublicEffect.h"
#include "dsp/model/Brenmor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <memory>

int main (int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: kest_brenmor_wav <input.wav> <output.wav> [--oversampling] [index=value ...]\n");
        return 2;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (argv[1])));
    if (reader == nullptr)
    {
        std::fprintf (stderr, "kest_brenmor_wav: cannot read %s\n", argv[1]);
        return 1;
    }

    const int numChannels = juce::jlimit (1, 2, (int) reader->numChannels);
    const int length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> buffer (numChannels, length);
    reader->read (&buffer, 0, length, 0, true, numChannels > 1);

    TPublicEffect effect (createBrenmor());
    effect.prepare (numChannels, numChannels, (float) reader->sampleRate);
    for (int i = 3; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--oversampling")
            effect.setParameter (11, false, 1.0f);
        else if (argument.containsChar ('='))
            effect.setParameter (argument.upToFirstOccurrenceOf ("=", false, false).getIntValue(), false,
                                 argument.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }

    constexpr int hostBlock = 512;
    for (int start = 0; start < length; start += hostBlock)
    {
        const int n = juce::jmin (hostBlock, length - start);
        float* channels[2] = { buffer.getWritePointer (0, start), buffer.getWritePointer (numChannels - 1, start) };
        const float* inputs[2] = { channels[0], channels[1] };
        effect.process (channels, inputs, n);
    }

    juce::File output (argv[2]);
    output.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (output.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), reader->sampleRate, (unsigned int) numChannels, 32, {}, 0));
    if (writer == nullptr)
    {
        std::fprintf (stderr, "kest_brenmor_wav: cannot write %s\n", argv[2]);
        return 1;
    }
    stream.release(); // the writer owns the stream now
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, length))
    {
        std::fprintf (stderr, "kest_brenmor_wav: writing %s failed\n", argv[2]);
        return 1;
    }
    return 0;
}
