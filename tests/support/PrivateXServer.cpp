#include "PrivateXServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::test
{
namespace
{
constexpr int startTimeoutMs = 20000;
constexpr int firstDisplay = 200, displaysToSpreadOver = 3000, attempts = 200;

/** Reads the display number Xvfb writes, once it takes connections, as a line to the descriptor -displayfd names. */
std::string readDisplayNumber (int fd, std::string& reason)
{
    std::string line;
    for (;;)
    {
        pollfd p { fd, POLLIN, 0 };
        const int ready = poll (&p, 1, startTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
        {
            reason = "Xvfb named no display within " + std::to_string (startTimeoutMs / 1000) + " s";
            return {};
        }
        char c = 0;
        const auto n = read (fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            reason = "Xvfb ended before it named a display";
            return {};
        }
        if (c == '\n')
            return line;
        line += c;
    }
}
} // namespace

PrivateXServer::PrivateXServer()
{
    // Display 0 is left alone (the toolkit falls back to it when DISPLAY is unset, and a desktop has it), and so are
    // the numbers near 99, where xvfb-run starts. A number another server holds makes Xvfb end at once; the next is
    // tried, from a place that differs between processes.
    const int first = firstDisplay + (int) (getpid() % displaysToSpreadOver);
    for (int n = 0; n < attempts && pid <= 0; ++n)
        if (! start (first + n))
            return;
    if (pid <= 0)
    {
        reason = "no free display from :" + std::to_string (first) + " on: " + reason;
        return;
    }
    if (const char* old = std::getenv ("DISPLAY"))
        previousDisplay = old;
    setenv ("DISPLAY", (":" + std::to_string (display)).c_str(), 1);
}

bool PrivateXServer::start (int number)
{
    int fds[2];
    if (pipe2 (fds, O_CLOEXEC) != 0)
    {
        reason = std::string ("no pipe: ") + std::strerror (errno);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
    {
        // Ends with the test process, even when that one is killed.
        prctl (PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit (127);
        fcntl (fds[1], F_SETFD, 0);
        const int quiet = open ("/dev/null", O_WRONLY);
        dup2 (quiet, STDOUT_FILENO);
        dup2 (quiet, STDERR_FILENO);
        const auto name = ":" + std::to_string (number);
        const auto fd = std::to_string (fds[1]);
        execlp ("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
                "tcp", (char*) nullptr);
        _exit (127);
    }
    close (fds[1]);
    if (child < 0)
    {
        reason = std::string ("no fork: ") + std::strerror (errno);
        close (fds[0]);
        return false;
    }
    const auto named = readDisplayNumber (fds[0], reason);
    close (fds[0]);
    if (named != std::to_string (number))
    {
        kill (child, SIGKILL);
        waitpid (child, nullptr, 0);
        return true;
    }
    pid = child;
    display = number;
    return true;
}

PrivateXServer::~PrivateXServer()
{
    if (pid <= 0)
        return;
    kill (pid, SIGTERM);
    waitpid (pid, nullptr, 0);
    if (previousDisplay.empty())
        unsetenv ("DISPLAY");
    else
        setenv ("DISPLAY", previousDisplay.c_str(), 1);
}
} // namespace vx::test
