#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

/** What the benchmarks that run the staged program share: starting processes quietly, waiting for them, a private
    X server and a private JACK server with the dummy backend. */
namespace bench::app
{
/** Starts args[0] from PATH with this process's environment and its output discarded; -1 when it cannot start. */
inline pid_t spawn (std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
    return pid;
}

/** Waits for the process to end; kills it when it has not ended in time. */
inline bool waitFor (pid_t pid, int timeoutMs)
{
    for (int i = 0; i < timeoutMs / 10; ++i)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
    return false;
}

/** Without a display, runs this program again under a private X server and returns only when that fails. */
inline int reexecUnderXvfb (int argc, char** argv)
{
    std::vector<char*> args { (char*) "xvfb-run", (char*) "-a", (char*) "-s",
                              (char*) "-screen 0 1920x1080x24 -nolisten tcp" };
    for (int i = 0; i < argc; ++i)
        args.push_back (argv[i]);
    args.push_back (nullptr);
    execvp ("xvfb-run", args.data());
    std::perror ("xvfb-run");
    return 1;
}

/** Points this process and its children at a JACK server of their own name, which is never started on demand. */
inline std::string usePrivateJackServerName (const std::string& prefix)
{
    const std::string server = prefix + std::to_string (getpid());
    setenv ("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);
    return server;
}

/** A JACK server with the dummy backend at 44100 Hz and 512 samples under the given name, stopped when dropped. */
class DummyJackServer
{
public:
    explicit DummyJackServer (const std::string& server)
        : pid (spawn ({ "jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "44100", "-p", "512" }))
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (1500));
    }

    ~DummyJackServer()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitFor (pid, 5000);
        }
    }

    bool started() const noexcept { return pid > 0; }

private:
    pid_t pid;
};
} // namespace bench::app
