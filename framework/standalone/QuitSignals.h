#pragma once

#include <juce_events/juce_events.h>

#include <csignal>

namespace vx
{
/** While it lives, SIGTERM and SIGHUP (a logout, a kill, a closed terminal) quit the application as Ctrl+C and the
    close button do: on the message thread, through juce::JUCEApplicationBase::quit, so the window writes its files.
    The handler only writes a byte to a pipe that the message loop watches.
    Threads: made and destroyed on the message thread; the signals may come on any thread. */
class QuitSignals
{
public:
    QuitSignals();
    /** Puts the previous handlers back. */
    ~QuitSignals();

    bool isInstalled() const noexcept { return installed; }

private:
    int pipeEnds[2] = { -1, -1 };
    struct sigaction previousTerm
    {
    }, previousHangUp {};
    bool installed = false;

    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};
} // namespace vx
