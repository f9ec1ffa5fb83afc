#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <jack/jack.h>
#include <vector>

namespace vx::test
{
/** A JACK client of the tests that plays a stereo signal into another client's inputs and records that client's
    outputs in the same process cycles, so input and recording share one clock.
    Set up on the test's thread; the JACK thread only copies into buffers sized beforehand. */
class JackLoopClient
{
public:
    JackLoopClient();
    ~JackLoopClient();

    bool isOpen() const noexcept { return client != nullptr; }

    /** Connects its outputs to target:in_1/2 and target's out_1/2 to its inputs; false when a port is missing. */
    bool connectTo (const juce::String& targetClient);

    /** Waits until the client has run count more process cycles, so that connections made before are in the graph;
        false when timeoutMs pass first. */
    bool waitForCycles (int count, int timeoutMs);

    /** Plays signal (same on both channels: left as given, right negated) and records recordLength samples per
        channel; returns when the recording is complete or timeoutMs pass. */
    bool playAndRecord (const std::vector<float>& signal, int recordLength, int timeoutMs);

    std::vector<float> recorded[2];
    int firstRecordedPeriodSamples = 0;

private:
    static int processCallback (jack_nframes_t n, void* arg);
    int process (jack_nframes_t n);

    jack_client_t* client = nullptr;
    jack_port_t* outs[2] {};
    jack_port_t* ins[2] {};
    std::vector<float> toPlay;
    std::atomic<bool> running { false };
    std::atomic<bool> done { false };
    std::atomic<int> cycles { 0 };
    size_t position = 0;
};
} // namespace vx::test
