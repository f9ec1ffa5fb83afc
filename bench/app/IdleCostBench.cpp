// What the running program costs while nothing happens: the staged program with its window shown, under a private X
// server, left alone for 10 s (KEST_BENCH_IDLE_SECONDS), once with no audio device and once on a private JACK server
// with the dummy backend. Prints the CPU time of the whole process as a share of one core, and the wakeups per second
// (voluntary context switches) of the process and of each of its threads, by thread name.

#include "AppBenchSupport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;

struct ThreadSample
{
    std::string name;
    long long cpuNs = 0;
    long long wakeups = 0;
};

using ProcessSample = std::map<int, ThreadSample>;

std::string readFirstLine (const fs::path& file)
{
    std::ifstream in (file);
    std::string line;
    std::getline (in, line);
    return line;
}

/** Every thread of the process: its name, its time on a CPU (schedstat) and its voluntary context switches. */
ProcessSample sample (pid_t pid)
{
    ProcessSample result;
    std::error_code error;
    for (const auto& task : fs::directory_iterator ("/proc/" + std::to_string (pid) + "/task", error))
    {
        ThreadSample t;
        t.name = readFirstLine (task.path() / "comm");
        std::istringstream (readFirstLine (task.path() / "schedstat")) >> t.cpuNs;
        std::ifstream status (task.path() / "status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                t.wakeups = std::atoll (line.c_str() + line.find (':') + 1);
        result[std::atoi (task.path().filename().c_str())] = t;
    }
    return result;
}

std::string figureName (std::string text)
{
    for (auto& c : text)
        c = std::isalnum ((unsigned char) c) ? (char) std::tolower ((unsigned char) c) : '_';
    while (! text.empty() && text.back() == '_')
        text.pop_back();
    return text;
}

bool windowShown()
{
    std::unique_ptr<FILE, int (*) (FILE*)> search (
        popen ("xdotool search --onlyvisible --name '^Kest Arvel$' 2>/dev/null", "r"), pclose);
    char line[64];
    return search != nullptr && std::fgets (line, sizeof line, search.get()) != nullptr;
}

/** One idle run of the program with its user folder in dataRoot; prints its figures under the given prefix. */
bool measureIdle (const std::string& prefix, const fs::path& dataRoot, int seconds)
{
    fs::create_directories (dataRoot);
    setenv ("KEST_DATA_ROOT", dataRoot.c_str(), 1);
    const pid_t app = bench::app::spawn ({ KEST_BENCH_APP });
    if (app <= 0)
    {
        std::fprintf (stderr, "idle bench: the program did not start\n");
        return false;
    }

    bool shown = false;
    for (int i = 0; i < 300 && ! shown; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        shown = windowShown();
    }
    if (! shown)
        std::fprintf (stderr, "idle bench: no window within 30 s\n");
    else
    {
        // Past the start-up work: the first paint, the device opening, the first hand-overs.
        std::this_thread::sleep_for (std::chrono::seconds (3));

        const auto before = sample (app);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for (std::chrono::seconds (seconds));
        const auto after = sample (app);
        const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        // Threads by name; the process's first thread is the message thread, whatever its name. Threads of the
        // same name (the audio library's, say) are summed.
        ThreadSample total;
        std::map<std::string, ThreadSample> byName;
        for (const auto& [tid, now] : after)
        {
            const auto then = before.find (tid);
            auto& named = byName[tid == app ? std::string ("message") : figureName (now.name)];
            const long long cpu = now.cpuNs - (then != before.end() ? then->second.cpuNs : 0);
            const long long woke = now.wakeups - (then != before.end() ? then->second.wakeups : 0);
            named.cpuNs += cpu;
            named.wakeups += woke;
            total.cpuNs += cpu;
            total.wakeups += woke;
        }

        auto percentOfACore = [elapsed] (long long ns) { return 100.0 * (double) ns * 1.0e-9 / elapsed; };
        std::printf ("%s_cpu %.3f %%core\n", prefix.c_str(), percentOfACore (total.cpuNs));
        std::printf ("%s_wakeups %.1f /s\n", prefix.c_str(), (double) total.wakeups / elapsed);
        for (const auto& [name, t] : byName)
        {
            std::printf ("%s_cpu_%s %.3f %%core\n", prefix.c_str(), name.c_str(), percentOfACore (t.cpuNs));
            std::printf ("%s_wakeups_%s %.1f /s\n", prefix.c_str(), name.c_str(), (double) t.wakeups / elapsed);
        }
        std::fflush (stdout);
    }

    kill (app, SIGINT);
    bench::app::waitFor (app, 20000);
    return shown;
}
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return bench::app::reexecUnderXvfb (argc, argv); // the program needs a display

    const int seconds = std::getenv ("KEST_BENCH_IDLE_SECONDS") != nullptr
                            ? std::max (1, std::atoi (std::getenv ("KEST_BENCH_IDLE_SECONDS")))
                            : 10;
    const auto root = fs::temp_directory_path() / ("kest-bench-idle-" + std::to_string (getpid()));
    fs::create_directories (root);
    unsetenv ("KEST_SYSTEM_ROOT");

    // No audio device: a JACK server name nobody serves, and an ALSA configuration that defines no device.
    const auto server = bench::app::usePrivateJackServerName ("kest-bench-idle-");
    const auto noAlsa = root / "no-devices.conf";
    std::ofstream (noAlsa).put ('\n');
    setenv ("ALSA_CONFIG_PATH", noAlsa.c_str(), 1);
    bool ok = measureIdle ("idle_no_device", root / "no-device", seconds);
    unsetenv ("ALSA_CONFIG_PATH");

    {
        bench::app::DummyJackServer jack (server);
        ok = jack.started() && measureIdle ("idle_jack_dummy", root / "jack", seconds) && ok;
    }

    fs::remove_all (root);
    return ok ? 0 : 1;
}
