#pragma once

#include "AppHarness.h"
#include "JackLoopClient.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace vx
{
class PluginCore;
}

namespace vx::test
{
/** How long a quitting program may take. */
inline const int quitTimeoutMs = 15000 * sanitizerSlowdown();

/** The state XML of a "filterState" value; null when it does not decode. */
std::unique_ptr<juce::XmlElement> decodeState (const juce::String& base64);

/** An attribute of the state in a "filterState" value, or "<undecodable>". */
juce::String stateAttribute (const juce::String& base64, const juce::String& name);

/** Writes a "standalone.xml" as the program would, with the given values. */
void writeSettings (const juce::File& file, const std::map<juce::String, juce::String>& values);

/** Writes the run's "preferences.xml" with the zoom given. */
void writeZoom (const AppRun& app, int percent);

/** Offline twin of the program's processor: a Core built in this process in its own data folder, over the staged
    system folder. The binary defines KEST_TEST_STAGE_SHARE. */
class OfflineCore
{
public:
    OfflineCore();
    ~OfflineCore();

    PluginCore* core() const;
    juce::String stateAsBase64();

    /** Runs one second of silence (so parameter smoothing has settled, as in the running program), then signal
        (left as given, right negated) and enough silence to cover length, in blocks of 512; returns the output
        after the silence. */
    std::array<std::vector<float>, 2> process (const std::vector<float>& signal, int length);

    juce::File folder = juce::File::createTempFile ("kest-offline");
    std::unique_ptr<juce::AudioProcessor> processor;
};

/** Uniform noise of ±0.25 from a seed. */
std::vector<float> noise (int length, unsigned seed);

/** The JACK graph may hand the program's output over whole periods later; the delay that matches best and the
    largest difference from expected once it is taken out. */
struct Alignment
{
    int lag = -1;
    float maxError = 1.0e9f;
};

Alignment align (const std::vector<float>& recorded, const std::vector<float>& expected, int compareLength);

/** The energy of the first difference over length samples from start: a measure of the high band. */
double highBandEnergy (const std::vector<float>& v, int start, int length);

/** Plays signal through the running program on server with the tests' own JACK client and returns the client with
    its recording of recordLength samples; null when it cannot connect or the recording does not complete. The
    signal starts after a second of the server's audio, as OfflineCore::process gives its twin a second of silence
    first: what the program smooths after a change has settled by then, however slow the machine. */
std::unique_ptr<JackLoopClient> recordThroughProgram (const JackServer& server, const std::vector<float>& signal,
                                                      int recordLength);

/** Whether a capture of the program's window shows its toolbar drawn. */
bool showsToolbar (const juce::Image& window);

/** Starts the program, waits for its window and, with the system folder, for its panel to be drawn or a message
    over it; quits it with SIGINT. */
struct Session
{
    Session (const AppRun& app, const JackServer& server, bool withSystemFolder = true);

    int quit();

    std::unique_ptr<Process> process;
    juce::StringArray windows;
    bool panelShown = false;
};
} // namespace vx::test
