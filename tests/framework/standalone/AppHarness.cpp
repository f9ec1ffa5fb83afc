/*
 * Starts child processes with a controlled environment and observes them from outside, through
 * their exit codes, captured output, X windows and settings files. Process is the base: JackServer
 * runs jackd in one, runCommand runs short shell tools in one, and AppRun launches the program in
 * one with data folders below its own temporary root. A JackServer must exist before AppRun can
 * start a program, because the program's environment begins as a copy of the server's. Waiting is
 * done by polling against a millisecond deadline.
 */
#include "AppHarness.h"

#include <X11/Xlib.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vx::test
{
// Builds the child's environment from this process's own, then lays the given map over it. An
// empty value removes the variable instead of setting it to nothing. args needs at least the
// program name, as argv[0] is what gets launched.
Process::Process (const juce::StringArray& args, const std::map<juce::String, juce::String>& environment)
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        const auto eq = entry.find ('=');
        if (eq != std::string::npos)
            env[entry.substr (0, eq)] = entry.substr (eq + 1);
    }
    for (const auto& [k, v] : environment)
        if (v.isEmpty())
            env.erase (k.toStdString());
        else
            env[k.toStdString()] = v.toStdString();

    std::vector<std::string> envStrings, argStrings;
    for (const auto& [k, v] : env)
        envStrings.push_back (k + "=" + v);
    for (const auto& a : args)
        argStrings.push_back (a.toStdString());
    // These hold bare pointers into envStrings and argStrings, so both string vectors must be
    // complete first: a later push_back could move the strings and leave the pointers dangling.
    // Each array ends with a null pointer, as posix_spawnp expects.
    std::vector<char*> envp, argv;
    for (auto& s : envStrings)
        envp.push_back (s.data());
    envp.push_back (nullptr);
    for (auto& s : argStrings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    // posix_spawnp returns an error number rather than -1. After a failure pid stays at -1, so
    // isRunning is false, signal sends nothing and waitForExit returns -1.
    if (posix_spawnp (&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
}

Process::~Process()
{
    if (isRunning())
    {
        signal (SIGKILL);
        waitForExit (5000);
    }
}

// Also collects the exit status, which the system hands out once. exited remembers that, so that
// neither waitpid nor kill is used later on a pid the system may have given to another process.
bool Process::isRunning()
{
    if (pid <= 0 || exited)
        return false;
    int status = 0;
    if (waitpid (pid, &status, WNOHANG) == pid)
    {
        exited = true;
        // A child that calls exit (3) gives 3; one ended by SIGKILL has no exit code and gives -1.
        exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        return false;
    }
    return true;
}

void Process::signal (int sig)
{
    if (isRunning())
        ::kill (pid, sig);
}

// Looks at the child every 10 ms and at least once, even with a timeout of 0. A timeout leaves the
// child running; stopping it is up to the caller or the destructor.
int Process::waitForExit (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return -1;
        juce::Thread::sleep (10);
    }
    return exited ? exitCode : -1;
}

JackServer::JackServer()
{
    static int counter = 0;
    // The pid separates test processes running at once and the counter separates servers within
    // one: process 4321 names its first server "kest-test-4321-1".
    name = "kest-test-" + juce::String ((int) getpid()) + "-" + juce::String (++counter);
    // The server finds the dummy driver alone: it loads every driver it finds, and the ALSA ones look through the
    // machine's sound cards as they load.
    drivers = juce::File::createTempFile ("jack-drivers");
    drivers.createDirectory();
    juce::File (KEST_TEST_JACK_DUMMY_DRIVER).createSymbolicLink (drivers.getChildFile ("jack_dummy.so"), true);
    // Only the server's copy gets the driver folder; clients use environment() without it.
    auto serverEnvironment = environment();
    serverEnvironment["JACK_DRIVER_DIR"] = drivers.getFullPathName();
    process = std::make_unique<Process> (
        juce::StringArray { "jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "44100", "-p", "512" },
        serverEnvironment);
    // Up to 100 tries, each a 50 ms pause and a jack_lsp call of at most 2 s. The server counts as
    // ready once its "system:" ports are listed. If they never are, the constructor still returns,
    // so callers must ask isReady.
    for (int i = 0; i < 100 && ! ready; ++i)
    {
        juce::Thread::sleep (50);
        ready = runCommand ({ "jack_lsp" }, environment(), 2000).contains ("system:");
    }
}

JackServer::~JackServer()
{
    process->signal (SIGTERM);
    // -1 also stands for a death by signal; the SIGKILL is then not sent, since signal checks
    // isRunning first.
    if (process->waitForExit (5000) == -1)
        process->signal (SIGKILL);
    drivers.deleteRecursively();
}

std::map<juce::String, juce::String> JackServer::environment() const
{
    return { { "JACK_DEFAULT_SERVER", name }, { "JACK_NO_AUDIO_RESERVATION", "1" }, { "JACK_NO_START_SERVER", "1" } };
}

juce::String runCommand (const juce::StringArray& args, const std::map<juce::String, juce::String>& environment,
                         int timeoutMs)
{
    const auto out = juce::File::createTempFile ("out");
    // The shell takes the output path as $0 and the command as "$@", so arguments with spaces
    // arrive whole. exec puts the command in the shell's place under the same pid, so a kill after
    // a timeout reaches the command itself.
    juce::StringArray shellArgs { "sh", "-c", "exec \"$@\" > \"$0\" 2>/dev/null", out.getFullPathName() };
    shellArgs.addArray (args);
    Process p (shellArgs, environment);
    // The exit code is dropped. After a timeout the text written so far is returned, and p's
    // destructor kills the command on the way out.
    p.waitForExit (timeoutMs);
    const auto text = out.loadFileAsString();
    out.deleteFile();
    return text;
}

int sanitizerSlowdown()
{
    const auto sanitizer = juce::SystemStats::getEnvironmentVariable ("KEST_SANITIZE", {});
    // A timeout of 5000 ms becomes 30000 under "thread" and 10000 under "address".
    return sanitizer == "thread" ? 6 : sanitizer == "address" ? 2 : 1;
}

juce::StringArray findWindows (const juce::String& title, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) (timeoutMs * sanitizerSlowdown());
    for (;;)
    {
        // xdotool reads the name as a regular expression; the anchors keep out windows whose title
        // merely contains this one. The deadline is checked after the search, so at least one
        // search is made, and a timeout returns an empty list.
        auto ids = juce::StringArray::fromLines (
            runCommand ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }).trim());
        ids.removeEmptyStrings();
        if (! ids.isEmpty() || juce::Time::getMillisecondCounter() > end)
            return ids;
        juce::Thread::sleep (50);
    }
}

juce::Rectangle<int> windowGeometry (const juce::String& windowId)
{
    const auto lines =
        juce::StringArray::fromLines (runCommand ({ "xdotool", "getwindowgeometry", "--shell", windowId }));
    std::map<juce::String, int> v;
    // Each line has the form KEY=VALUE, so "WIDTH=680" stores 680 under "WIDTH". A key that is
    // absent reads as 0, which makes a failed query an empty rectangle.
    for (const auto& l : lines)
        v[l.upToFirstOccurrenceOf ("=", false, false)] = l.fromFirstOccurrenceOf ("=", false, false).getIntValue();
    return { v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] };
}

bool captureWindow (const juce::String& windowId, const juce::File& png)
{
    // An older file at this path would make the check below report success for a capture that
    // failed.
    png.deleteFile();
    runCommand ({ "import", "-window", windowId, png.getFullPathName() });
    return png.existsAsFile();
}

juce::Image captureImage (const juce::String& windowId)
{
    const auto png = juce::File::createTempFile (".png");
    auto image = captureWindow (windowId, png) ? juce::ImageFileFormat::loadFrom (png) : juce::Image();
    png.deleteFile();
    return image;
}

bool eventually (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) (timeoutMs * sanitizerSlowdown());
    // The condition is tested before the clock, so it runs at least once. A slow condition can
    // overrun the deadline, as the time is only read between calls.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (20);
    }
    return true;
}

juce::Point<int> pointerPosition()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return { -1, -1 };
    Window root = 0, child = 0;
    int x = -1, y = -1, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer (display, DefaultRootWindow (display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    XCloseDisplay (display);
    return { x, y };
}

bool sendCloseRequest (const juce::String& windowId)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const auto window = (Window) windowId.getLargeIntValue();
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // True means the event could be sent, not that the window has closed; the caller has to watch
    // for that.
    const bool sent = XSendEvent (display, window, False, NoEventMask, &event) != 0;
    XFlush (display);
    XCloseDisplay (display);
    return sent;
}

AppRun::AppRun()
    : root (juce::File::createTempFile ("kest-app"))
{
    root.createDirectory();
}

AppRun::~AppRun()
{
    root.deleteRecursively();
}

juce::File AppRun::getUserFolder() const
{
    // Must match KEST_DATA_ROOT in startWithSystemRoot, which points the program at "data" below
    // the same root.
    return root.getChildFile ("data/Vantorel/Kest Arvel");
}

std::unique_ptr<Process> AppRun::start (const JackServer& server, bool withSystemFolder) const
{
    // An empty root is the staged share folder beside the program.
    return startWithSystemRoot (server,
                                withSystemFolder ? juce::String() : root.getChildFile ("no-system").getFullPathName());
}

std::unique_ptr<Process> AppRun::start (const JackServer& server, const juce::File& systemRoot) const
{
    return startWithSystemRoot (server, systemRoot.getFullPathName());
}

// Both start overloads end here. HOME and the config folder are moved below root too, which keeps
// the user's own settings out of the run.
std::unique_ptr<Process> AppRun::startWithSystemRoot (const JackServer& server, const juce::String& systemRoot) const
{
    auto env = server.environment();
    // The program plays on the test's JACK server alone, never on a sound card of the machine.
    env["KEST_AUDIO_DEVICE_TYPE"] = "JACK";
    env["KEST_DATA_ROOT"] = root.getChildFile ("data").getFullPathName();
    env["HOME"] = root.getChildFile ("home").getFullPathName();
    env["XDG_CONFIG_HOME"] = root.getChildFile ("home/.config").getFullPathName();
    // Under AddressSanitizer the system's audio and X libraries, loaded at run time and gone by the exit, leave
    // unattributable leaks; the program's own objects are still counted by the toolkit's leak detector.
    if (juce::SystemStats::getEnvironmentVariable ("KEST_SANITIZE", {}) == "address")
        env["ASAN_OPTIONS"] = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {}) + ":detect_leaks=0";
    // Options are joined with colons after those inherited, so a caller's settings stay in force.
    // The suppressions path is a string literal joined at compile time.
    if (juce::SystemStats::getEnvironmentVariable ("KEST_SANITIZE", {}) == "thread")
        env["TSAN_OPTIONS"] =
            juce::SystemStats::getEnvironmentVariable ("TSAN_OPTIONS", {}) + ":suppressions=" KEST_TEST_TOOLKIT_RACES;
    // When systemRoot is empty, Process removes this variable from the child, even if the test
    // itself inherited one.
    env["KEST_SYSTEM_ROOT"] = systemRoot;
    return std::make_unique<Process> (juce::StringArray { KEST_TEST_APP }, env);
}

std::unique_ptr<juce::XmlElement> readSettings (const juce::File& file)
{
    // Null when the file is missing or is not valid XML; check it before passing the element to
    // settingsValue.
    return juce::parseXML (file.loadFileAsString());
}

juce::String settingsValue (const juce::XmlElement& settings, const juce::String& key)
{
    // A property is stored either as a "val" attribute or, when its value is itself XML, as a
    // child element, which is returned as text. A missing key and an empty value both give an
    // empty string.
    for (auto* v : settings.getChildWithTagNameIterator ("VALUE"))
        if (v->getStringAttribute ("name") == key)
            return v->hasAttribute ("val")
                       ? v->getStringAttribute ("val")
                       : (v->getFirstChildElement() != nullptr ? v->getFirstChildElement()->toString()
                                                               : juce::String());
    return {};
}
} // namespace vx::test
