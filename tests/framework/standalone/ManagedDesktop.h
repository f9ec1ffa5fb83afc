#pragma once

#include "AppHarness.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace vx::test
{
/** A desktop of the test's own, as a user meets it: a private X server (Xvfb, which names its display itself) with a
    real window manager (openbox) on it. Programs and commands started through it run on that display; the test's
    own process and display are left alone. Nothing here gives any window the focus: the window manager does, as
    on a desktop. Every wait is for what the display shows, bounded by a timeout (longer under the sanitizers). */
class ManagedDesktop
{
public:
    ManagedDesktop (int width = 1920, int height = 1200);
    ~ManagedDesktop();

    /** The server runs and the window manager manages its screen. */
    bool isReady() const noexcept { return ready; }
    const juce::String& getDisplayName() const noexcept { return displayName; }

    /** The variables a program needs to run on this desktop. */
    std::map<juce::String, juce::String> environment() const;

    /** Runs a command on this desktop and returns what it printed. */
    juce::String run (const juce::StringArray& args, int timeoutMs = 10000) const;

    /** A visible window of that title other than those given, once one shows; empty when none did within the
        time. */
    juce::String waitForWindow (const juce::String& title, int timeoutMs = 20000,
                                const juce::StringArray& besides = {}) const;
    /** Whether no visible window of that title is left within the time. */
    bool waitUntilGone (const juce::String& title, int timeoutMs = 10000) const;
    /** Whether that window is unmapped or gone within the time. */
    bool waitUntilHidden (const juce::String& windowId, int timeoutMs = 10000) const;
    /** Whether the window manager makes that window the active one within the time. */
    bool waitUntilActive (const juce::String& windowId, int timeoutMs = 10000) const;

    /** The client area's place on the screen and its size, as xwininfo reports them (not the frame's). */
    juce::Rectangle<int> clientArea (const juce::String& windowId) const;
    /** The window manager's frame around the window: left, right, top and bottom, as it announces them. */
    juce::Array<int> frameExtents (const juce::String& windowId) const;

    /** What the window shows; a null image when it cannot be read. */
    juce::Image capture (const juce::String& windowId) const;
    /** Whether the pixel at a point of the window comes to match within the time. */
    bool waitForPixel (const juce::String& windowId, juce::Point<int> at,
                       const std::function<bool (juce::Colour)>& matches, int timeoutMs = 20000) const;

    /** Moves the pointer to a point of the window's client area. */
    void pointAt (const juce::String& windowId, juce::Point<int> at) const;
    /** Moves the pointer to a point of the window's client area and clicks there, count times. */
    void click (const juce::String& windowId, juce::Point<int> at, int count = 1) const;
    /** Types the text into whatever window has the keyboard focus, as a user does. */
    void type (const juce::String& text) const;
    /** Presses and releases a key (an X key name: "Return", "Down") in whatever window has the focus. */
    void key (const juce::String& keyName) const;

    /** Starts the staged program on this desktop, with app's data folders, against server, and with the update
        check pointed at a closed loopback port. */
    std::unique_ptr<Process> startProgram (const AppRun& app, const JackServer& server) const;

private:
    juce::File scratch;
    std::unique_ptr<Process> server, windowManager;
    juce::String displayName;
    bool ready = false;
};
} // namespace vx::test
