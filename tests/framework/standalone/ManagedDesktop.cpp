/*
 * Brings up a private X server and a window manager, then drives and inspects windows on them
 * through command line tools. The constructor works in a fixed order: server, display name, window
 * manager, check that it manages the screen; ready stays false if a step fails. From then on
 * nearly everything goes through run, which adds the variables from environment() to a command,
 * and the text it prints is parsed for ids, positions and states. The waits repeat such a query
 * through eventually until it holds or the time is up. Window ids are passed around as the decimal
 * strings xdotool prints.
 */
#include "ManagedDesktop.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vx::test
{
namespace
{

/** The number Xvfb writes into the pipe once it accepts connections; empty when it writes none in time. */
juce::String readDisplayNumber (int fd, int timeoutMs)
{
    juce::String text;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // A read may deliver only part of the number, so the line feed marks its end.
    while (! text.containsChar ('\n'))
    {
        // The time left is taken as a signed number and checked before poll is called, because
        // poll treats a negative timeout as no limit.
        const auto left = (int) end - (int) juce::Time::getMillisecondCounter();
        pollfd p { fd, POLLIN, 0 };
        if (left <= 0 || poll (&p, 1, left) <= 0)
            return {};
        char buffer[32];
        const auto got = read (fd, buffer, sizeof buffer);
        // Zero means that the writing end is closed, as when Xvfb exits without having written a
        // full line.
        if (got <= 0)
            return {};
        text += juce::String (buffer, (size_t) got);
    }
    return text.trim();
}

// Finds the first line that starts with label, leading spaces aside, and returns the rest: "
// Width: 680" with "Width:" gives "680". An empty result becomes 0 in clientArea.
juce::String valueAfter (const juce::String& text, const juce::String& label)
{
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.trim().startsWith (label))
            return line.fromFirstOccurrenceOf (label, false, false).trim();
    return {};
}
} // namespace

ManagedDesktop::ManagedDesktop (int width, int height)
    : scratch (juce::File::createTempFile ("kest-desktop"))
{
    scratch.createDirectory();

    // Xvfb picks a free display itself and writes its number into the pipe it is given.
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return;
    // Only the reading end is closed on exec. Xvfb has to inherit the writing end, whose number it
    // gets after -displayfd.
    fcntl (pipeEnds[0], F_SETFD, FD_CLOEXEC);
    const auto size = juce::String (width) + "x" + juce::String (height) + "x24";
    server = std::make_unique<Process> (juce::StringArray { "Xvfb", "-displayfd", juce::String (pipeEnds[1]), "-screen",
                                                            "0", size, "-nolisten", "tcp" },
                                        std::map<juce::String, juce::String> {});
    // This process gives up its own copy of the writing end; while it stayed open, an Xvfb that
    // exits early would not show as end of file and the wait would last its full time.
    close (pipeEnds[1]);
    const auto number = readDisplayNumber (pipeEnds[0], 20000 * sanitizerSlowdown());
    close (pipeEnds[0]);
    if (number.isEmpty() || ! number.containsOnly ("0123456789"))
        return;
    // Has to be set before environment() is called below, which puts it into DISPLAY: the number
    // 99 becomes ":99".
    displayName = ":" + number;

    // The window manager's own settings stay in the test's folder.
    auto env = environment();
    env["HOME"] = scratch.getFullPathName();
    env["XDG_CONFIG_HOME"] = scratch.getChildFile ("config").getFullPathName();
    windowManager = std::make_unique<Process> (juce::StringArray { "openbox" }, env);
    // A window manager that runs names its check window on the root window.
    ready = eventually (
        [this] {
            return run ({ "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }).contains ("window id");
        },
        20000);
}

ManagedDesktop::~ManagedDesktop()
{
    // The window manager is a client of the server, so it is ended first. Either pointer is null
    // when the constructor returned early. A process still running 5 seconds after SIGTERM is
    // killed, and the folder goes last because the window manager has its HOME there.
    for (auto* p : { windowManager.get(), server.get() })
        if (p != nullptr)
        {
            p->signal (SIGTERM);
            if (p->waitForExit (5000) == -1)
                p->signal (SIGKILL);
        }
    scratch.deleteRecursively();
}

std::map<juce::String, juce::String> ManagedDesktop::environment() const
{
    // The test's own X authority names the test's own display only; this server takes local clients without one.
    return { { "DISPLAY", displayName }, { "XAUTHORITY", {} } };
}

juce::String ManagedDesktop::run (const juce::StringArray& args, int timeoutMs) const
{
    return runCommand (args, environment(), timeoutMs);
}

// The title is a regular expression anchored at both ends, so a longer title that merely contains
// it does not match, and special characters in it keep their meaning. With several matches left
// after besides is taken out, the first one printed is returned.
juce::String ManagedDesktop::waitForWindow (const juce::String& title, int timeoutMs,
                                            const juce::StringArray& besides) const
{
    juce::String id;
    eventually (
        [&]
        {
            auto ids = juce::StringArray::fromLines (
                run ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }).trim());
            ids.removeEmptyStrings();
            for (const auto& other : besides)
                ids.removeString (other);
            // Assigned on each attempt, so that id is empty again when the wait runs out.
            id = ids.isEmpty() ? juce::String() : ids[0];
            return id.isNotEmpty();
        },
        timeoutMs);
    return id;
}

bool ManagedDesktop::waitUntilGone (const juce::String& title, int timeoutMs) const
{
    return eventually (
        [&] {
            return run ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }).trim().isEmpty();
        },
        timeoutMs);
}

bool ManagedDesktop::waitUntilHidden (const juce::String& windowId, int timeoutMs) const
{
    // Looks for the absence of "IsViewable", so a window that no longer exists, for which no map
    // state is printed, counts as hidden too.
    return eventually ([&] { return ! run ({ "xwininfo", "-id", windowId }).contains ("IsViewable"); }, timeoutMs);
}

bool ManagedDesktop::waitUntilActive (const juce::String& windowId, int timeoutMs) const
{
    // Compares text, so windowId must be in decimal as waitForWindow returns it; a hexadecimal id
    // of the same window would not match.
    return eventually ([&] { return run ({ "xdotool", "getactivewindow" }).trim() == windowId; }, timeoutMs);
}

juce::Rectangle<int> ManagedDesktop::clientArea (const juce::String& windowId) const
{
    const auto info = run ({ "xwininfo", "-id", windowId });
    return { valueAfter (info, "Absolute upper-left X:").getIntValue(),
             valueAfter (info, "Absolute upper-left Y:").getIntValue(), valueAfter (info, "Width:").getIntValue(),
             valueAfter (info, "Height:").getIntValue() };
}

juce::Array<int> ManagedDesktop::frameExtents (const juce::String& windowId) const
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 1"
    const auto line = run ({ "xprop", "-id", windowId, "_NET_FRAME_EXTENTS" });
    juce::Array<int> extents;
    // Without the property the line has no "=", which leaves nothing to split and gives an empty
    // array. Callers check for four entries before using them.
    for (const auto& v : juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("=", false, false), ",", {}))
        extents.add (v.trim().getIntValue());
    return extents;
}

juce::Image ManagedDesktop::capture (const juce::String& windowId) const
{
    const auto png = scratch.getNonexistentChildFile ("capture", ".png");
    run ({ "import", "-window", windowId, png.getFullPathName() });
    auto image = juce::ImageFileFormat::loadFrom (png);
    png.deleteFile();
    return image;
}

bool ManagedDesktop::waitForPixel (const juce::String& windowId, juce::Point<int> at,
                                   const std::function<bool (juce::Colour)>& matches, int timeoutMs) const
{
    return eventually (
        [&]
        {
            const auto image = capture (windowId);
            // The order matters: the pixel is read and matches is called only for a valid image
            // that contains the point.
            return image.isValid() && image.getBounds().contains (at) && matches (image.getPixelAt (at.x, at.y));
        },
        timeoutMs);
}

void ManagedDesktop::pointAt (const juce::String& windowId, juce::Point<int> at) const
{
    run ({ "xdotool", "mousemove", "--window", windowId, juce::String (at.x), juce::String (at.y) });
}

void ManagedDesktop::click (const juce::String& windowId, juce::Point<int> at, int count) const
{
    // Move and click are one xdotool command, so no other command of the test comes between them.
    // Button 1 is the left one.
    run ({ "xdotool", "mousemove", "--window", windowId, juce::String (at.x), juce::String (at.y), "click", "--repeat",
           juce::String (count), "1" });
}

void ManagedDesktop::type (const juce::String& text) const
{
    run ({ "xdotool", "type", "--delay", "30", text });
}

void ManagedDesktop::key (const juce::String& keyName) const
{
    run ({ "xdotool", "key", keyName });
}

std::unique_ptr<Process> ManagedDesktop::startProgram (const AppRun& app, const JackServer& jack) const
{
    auto env = jack.environment();
    // The desktop's variables are laid over the JACK server's and win where both set one; those
    // set below win over both.
    for (const auto& [k, v] : environment())
        env[k] = v;
    env["KEST_DATA_ROOT"] = app.root.getChildFile ("data").getFullPathName();
    env["HOME"] = app.root.getChildFile ("home").getFullPathName();
    env["XDG_CONFIG_HOME"] = app.root.getChildFile ("home/.config").getFullPathName();
    // The staged system folder beside the program.
    env["KEST_SYSTEM_ROOT"] = {};
    // Port 1 on the loopback interface: nothing listens, so the check fails at once and shows nothing.
    env["KEST_UPDATE_SERVICE_ORIGIN"] = "http://127.0.0.1:1";
    const auto sanitizer = juce::SystemStats::getEnvironmentVariable ("KEST_SANITIZE", {});
    // The option is appended to whatever the test run was given, so the caller's other options
    // still reach the program.
    if (sanitizer == "address")
        env["ASAN_OPTIONS"] = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {}) + ":detect_leaks=0";
    if (sanitizer == "thread")
        env["TSAN_OPTIONS"] =
            juce::SystemStats::getEnvironmentVariable ("TSAN_OPTIONS", {}) + ":suppressions=" KEST_TEST_TOOLKIT_RACES;
    return std::make_unique<Process> (juce::StringArray { KEST_TEST_APP }, env);
}
} // namespace vx::test
