/*
 * Turns SIGTERM and SIGHUP into an ordinary quit on the message loop. The constructor opens a
 * pipe, watches its read end, publishes the write end in one process-wide atomic and only then
 * installs the handlers; the destructor restores the handlers before it takes the pipe down.
 */
#include "framework/standalone/QuitSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vx
{
namespace
{
std::atomic<int> wakeUpEnd { -1 };
// A lock here could deadlock when the signal interrupts the thread that holds it.
static_assert (std::atomic<int>::is_always_lock_free, "the handler reads it");

void onQuitSignal (int)
{
    // Async-signal-safe: one write to a non-blocking pipe; a full pipe already holds a quit request.
    const int savedErrno = errno;
    const char byte = 1;
    if (const int end = wakeUpEnd.load(); end >= 0 && ::write (end, &byte, 1) < 0)
        errno = savedErrno;
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals()
{
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0],
                                              [] (int fd)
                                              {
                                                  char bytes[64];
                                                  // Empties the pipe, or the loop would find it
                                                  // readable again; three waiting bytes make one quit.
                                                  // The non-blocking read ends the loop once nothing
                                                  // is left.
                                                  while (::read (fd, bytes, sizeof (bytes)) > 0)
                                                  {
                                                  }
                                                  juce::JUCEApplicationBase::quit();
                                              });
    wakeUpEnd = pipeEnds[1];

    struct sigaction action
    {
    };
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    // System calls that a signal interrupts resume where they can, instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction (SIGTERM, &action, &previousTerm);
    ::sigaction (SIGHUP, &action, &previousHangUp);
    installed = true;
}

QuitSignals::~QuitSignals()
{
    if (! installed)
    {
        for (const int end : pipeEnds)
            if (end >= 0)
                ::close (end);
        return;
    }

    ::sigaction (SIGTERM, &previousTerm, nullptr);
    ::sigaction (SIGHUP, &previousHangUp, nullptr);
    // Cleared before the close, so a handler starting now cannot write to a reused descriptor
    // number.
    wakeUpEnd = -1;
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}
} // namespace vx
