/*
 * Plays a test signal through a JACK client into a target program and captures what comes back,
 * both indexed by one sample position. The constructor opens and activates the client; connectTo
 * wires it to the target, waitForCycles lets the graph catch up, and playAndRecord hands its
 * buffers to the JACK thread and polls until process reports the end. The atomic flags running and
 * done tell the two threads whose turn it is.
 */
#include "JackLoopClient.h"

#include <cstring>

namespace vx::test
{
JackLoopClient::JackLoopClient()
{
    client = jack_client_open ("kest-test-loop", JackNoStartServer, nullptr);
    if (client == nullptr)
        return;
    for (int ch = 0; ch < 2; ++ch)
    {
        outs[ch] = jack_port_register (client, ("src_" + std::to_string (ch + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                       JackPortIsOutput, 0);
        ins[ch] = jack_port_register (client, ("rec_" + std::to_string (ch + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                      JackPortIsInput, 0);
    }
    // The callback is set while the client is still inactive, as JACK requires, and after the
    // ports exist, because process asks for their buffers from the first cycle on.
    jack_set_process_callback (client, processCallback, this);
    jack_activate (client);
}

JackLoopClient::~JackLoopClient()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackLoopClient::connectTo (const juce::String& target)
{
    bool ok = true;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto n = juce::String (ch + 1);
        const auto src = juce::String (jack_port_name (outs[ch])), rec = juce::String (jack_port_name (ins[ch]));
        // The connect call stands left of "&& ok", so the remaining pairs are still tried after
        // one has failed.
        ok = jack_connect (client, src.toRawUTF8(), (target + ":in_" + n).toRawUTF8()) == 0 && ok;
        ok = jack_connect (client, (target + ":out_" + n).toRawUTF8(), rec.toRawUTF8()) == 0 && ok;
        // The dummy backend's capture is silent, but the program's input should hold the test signal only.
        jack_disconnect (client, ("system:capture_" + n).toRawUTF8(), (target + ":in_" + n).toRawUTF8());
    }
    return ok;
}

bool JackLoopClient::waitForCycles (int count, int timeoutMs)
{
    const int target = cycles.load() + count;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (cycles.load() < target)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}

bool JackLoopClient::playAndRecord (const std::vector<float>& signal, int recordLength, int timeoutMs)
{
    toPlay = signal;
    for (auto& r : recorded)
        r.assign ((size_t) recordLength, 0.0f);
    position = 0;
    done = false;
    // Set last: process leaves the buffers and position alone until it sees running, and by then
    // they are sized and reset.
    running = true;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);
    running = false;
    return done;
}

int JackLoopClient::processCallback (jack_nframes_t n, void* arg)
{
    return static_cast<JackLoopClient*> (arg)->process (n);
}

int JackLoopClient::process (jack_nframes_t n)
{
    float* out[2] = { static_cast<float*> (jack_port_get_buffer (outs[0], n)),
                      static_cast<float*> (jack_port_get_buffer (outs[1], n)) };
    const float* in[2] = { static_cast<const float*> (jack_port_get_buffer (ins[0], n)),
                           static_cast<const float*> (jack_port_get_buffer (ins[1], n)) };
    // JACK does not clear output buffers, so silence goes in first, for idle cycles and for the
    // samples past the signal's end.
    std::memset (out[0], 0, n * sizeof (float));
    std::memset (out[1], 0, n * sizeof (float));
    // Counted ahead of the early return, so waitForCycles also works while nothing is played.
    ++cycles;
    if (! running || done)
        return 0;

    for (jack_nframes_t i = 0; i < n; ++i, ++position)
    {
        if (position < toPlay.size())
        {
            out[0][i] = toPlay[position];
            out[1][i] = -toPlay[position];
        }
        if (position < recorded[0].size())
        {
            recorded[0][position] = in[0][i];
            recorded[1][position] = in[1][i];
        }
    }
    // The recording's length ends the run, not the signal's, and only in whole cycles: with 300
    // samples to record and cycles of 128, done is set after the third, at position 384.
    if (position >= recorded[0].size())
        done = true;
    return 0;
}
} // namespace vx::test
