// Time from starting the program to its first audio block that carries processed input, on a private JACK server
// with the dummy backend. The bench's own JACK client plays noise and connects to the program's inputs the moment
// they appear; the first non-silent sample on the program's outputs ends the measurement.

#include "AppBenchSupport.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using bench::app::spawn;
using bench::app::waitFor;

struct Probe
{
    jack_client_t* client = nullptr;
    jack_port_t* outs[2] {};
    jack_port_t* ins[2] {};
    std::vector<float> noise;
    size_t position = 0;
    std::atomic<bool> heard { false };
    std::atomic<Clock::rep> heardAt { 0 };

    static int process (jack_nframes_t n, void* arg)
    {
        auto& p = *static_cast<Probe*> (arg);
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (p.outs[ch], n));
            for (jack_nframes_t i = 0; i < n; ++i)
                out[i] = p.noise[(p.position + i) % p.noise.size()];
        }
        p.position += n;
        if (! p.heard.load())
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto* in = static_cast<const float*> (jack_port_get_buffer (p.ins[ch], n));
                if (std::any_of (in, in + n, [] (float x) { return x != 0.0f; }))
                {
                    p.heardAt = Clock::now().time_since_epoch().count();
                    p.heard = true;
                    break;
                }
            }
        return 0;
    }

    bool open()
    {
        client = jack_client_open ("kest-bench-probe", JackNoStartServer, nullptr);
        if (client == nullptr)
            return false;
        std::mt19937 random (3);
        std::uniform_real_distribution<float> uniform (-0.25f, 0.25f);
        noise.resize (4096);
        for (auto& x : noise)
            x = uniform (random);
        for (int ch = 0; ch < 2; ++ch)
        {
            outs[ch] = jack_port_register (client, ("src_" + std::to_string (ch + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                           JackPortIsOutput, 0);
            ins[ch] = jack_port_register (client, ("rec_" + std::to_string (ch + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                          JackPortIsInput, 0);
        }
        jack_set_process_callback (client, process, this);
        return jack_activate (client) == 0;
    }

    ~Probe()
    {
        if (client != nullptr)
        {
            jack_deactivate (client);
            jack_client_close (client);
        }
    }

    /** Keeps connecting to the program's ports until its processed output is heard (the device may be opened more
        than once while the program starts); false when nothing is heard in time. */
    bool connectAndListen (int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
        while (! heard && Clock::now() < end)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                // The program's JACK client is named after it.
                const std::string program = "Kest Arvel";
                const auto n = std::to_string (ch + 1);
                if (jack_port_by_name (client, (program + ":in_" + n).c_str()) != nullptr)
                    jack_connect (client, jack_port_name (outs[ch]), (program + ":in_" + n).c_str());
                if (jack_port_by_name (client, (program + ":out_" + n).c_str()) != nullptr)
                    jack_connect (client, (program + ":out_" + n).c_str(), jack_port_name (ins[ch]));
            }
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
        return heard;
    }
};

/** One start of the program with its user folder in dataRoot; milliseconds to the first processed block. */
double measureStart (const std::string& dataRoot)
{
    Probe probe;
    if (! probe.open())
    {
        std::fprintf (stderr, "app bench: no JACK server\n");
        return -1.0;
    }
    setenv ("KEST_DATA_ROOT", dataRoot.c_str(), 1);
    const auto start = Clock::now();
    const pid_t app = spawn ({ KEST_BENCH_APP });
    double ms = -1.0;
    if (app > 0 && probe.connectAndListen (30000))
        ms = std::chrono::duration<double, std::milli> (Clock::duration (probe.heardAt.load()) -
                                                        start.time_since_epoch())
                 .count();
    else
        std::fprintf (stderr, "app bench: no processed audio within 30 s\n");
    if (app > 0)
    {
        kill (app, SIGINT);
        waitFor (app, 20000);
    }
    return ms;
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? -1.0 : v[v.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return bench::app::reexecUnderXvfb (argc, argv); // the program needs a display

    const auto server = bench::app::usePrivateJackServerName ("kest-bench-");
    unsetenv ("KEST_SYSTEM_ROOT");
    bench::app::DummyJackServer jack (server);

    const auto root = std::filesystem::temp_directory_path() / ("kest-bench-app-" + std::to_string (getpid()));
    const int runs =
        std::getenv ("KEST_BENCH_APP_RUNS") != nullptr ? std::atoi (std::getenv ("KEST_BENCH_APP_RUNS")) : 5;
    std::vector<double> first, again;
    for (int i = 0; i < runs; ++i)
    {
        const auto folder = (root / std::to_string (i)).string();
        std::filesystem::create_directories (folder);
        first.push_back (measureStart (folder)); // nothing in the user folder yet
        again.push_back (measureStart (folder)); // the files of the first start in place
    }
    std::filesystem::remove_all (root);

    std::printf ("app_first_start_to_first_block %.1f ms\n", median (first));
    std::printf ("app_start_to_first_block %.1f ms\n", median (again));
    return 0;
}
