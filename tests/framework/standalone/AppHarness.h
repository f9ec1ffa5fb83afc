#pragma once

#include "WindowManagerAtoms.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace vx::test
{
/** A child process started from an argument vector with extra environment variables; killed when dropped. */
class Process
{
public:
    Process (const juce::StringArray& args, const std::map<juce::String, juce::String>& environment);
    ~Process();

    bool isRunning();
    void signal (int sig);
    /** Waits for the exit; the exit code, or -1 on a timeout or a death by signal. */
    int waitForExit (int timeoutMs);
    pid_t getPid() const noexcept { return pid; }

private:
    pid_t pid = -1;
    int exitCode = -1;
    bool exited = false;
};

/** A private JACK server with the dummy backend at 44100 Hz and 512 samples, named uniquely. */
class JackServer
{
public:
    JackServer();
    ~JackServer();

    bool isReady() const noexcept { return ready; }
    const juce::String& getName() const noexcept { return name; }
    /** The variables a client of this server needs. */
    std::map<juce::String, juce::String> environment() const;

private:
    juce::String name;
    juce::File drivers;
    std::unique_ptr<Process> process;
    bool ready = false;
};

/** Runs a command and returns what it printed on stdout. */
juce::String runCommand (const juce::StringArray& args, const std::map<juce::String, juce::String>& environment = {},
                         int timeoutMs = 10000);

/** How many times longer the program takes in this build: the sanitizers slow it down (KEST_SANITIZE). */
int sanitizerSlowdown();

/** The visible windows of that title, waiting up to timeoutMs (scaled by sanitizerSlowdown) for one to appear. */
juce::StringArray findWindows (const juce::String& title, int timeoutMs);
juce::Rectangle<int> windowGeometry (const juce::String& windowId);

/** Writes a PNG of what the window shows; false when that fails. */
bool captureWindow (const juce::String& windowId, const juce::File& png);

/** What the window shows now; a null image when it cannot be captured. */
juce::Image captureImage (const juce::String& windowId);

/** Polls condition until it holds or timeoutMs (scaled by sanitizerSlowdown) pass; whether it held. Cases wait so
    for what the program shows in answer to their input, never for a fixed time. */
bool eventually (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Where the X pointer is on the screen. */
juce::Point<int> pointerPosition();

/** Asks the window to close as the window manager's close button does (WM_DELETE_WINDOW). */
bool sendCloseRequest (const juce::String& windowId);

/** The application as staged by the build, with its data folders in a temporary folder of the test. */
class AppRun
{
public:
    AppRun();
    ~AppRun();

    juce::File getUserFolder() const;
    juce::File getSettingsFile() const { return getUserFolder().getChildFile ("standalone.xml"); }

    /** Starts the program against server; without a system folder when withSystemFolder is false. */
    std::unique_ptr<Process> start (const JackServer& server, bool withSystemFolder = true) const;

    /** Starts the program against server with the system folder below systemRoot ("Vantorel/Kest Arvel"). */
    std::unique_ptr<Process> start (const JackServer& server, const juce::File& systemRoot) const;

    juce::File root;

private:
    std::unique_ptr<Process> startWithSystemRoot (const JackServer& server, const juce::String& systemRoot) const;
};

/** The properties of a "standalone.xml" file. */
std::unique_ptr<juce::XmlElement> readSettings (const juce::File& file);
juce::String settingsValue (const juce::XmlElement& settings, const juce::String& key);
} // namespace vx::test
