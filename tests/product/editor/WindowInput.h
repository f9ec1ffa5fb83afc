#pragma once

#include "MessageLoop.h"
#include "WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kest::test
{
/** Mouse input through the window's peer, so it takes the toolkit's whole path: hit tests, listeners, clicks. */
class WindowMouse
{
public:
    explicit WindowMouse (juce::Component& window)
        : peer (*window.getPeer())
    {
    }

    void click (juce::Point<float> at)
    {
        send (at, {});
        send (at, juce::ModifierKeys::leftButtonModifier);
        send (at, {});
        vx::test::pumpFor (20);
    }

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        send (from, {});
        send (from, juce::ModifierKeys::leftButtonModifier);
        for (int step = 1; step <= 10; ++step)
            send (from + (to - from) * (float) step / 10.0f, juce::ModifierKeys::leftButtonModifier);
        send (to, {});
        vx::test::pumpFor (20);
    }

private:
    void send (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        time += 20;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time);
    }

    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** The shell of an open editor as a window of its own on the test's X server. */
struct OnScreen
{
    explicit OnScreen (juce::Component& shell)
        : window (shell)
    {
        vx::test::announceWindowManagerAtoms();
        window.setTopLeftPosition (0, 0);
        window.addToDesktop (0);
        window.setVisible (true);
        vx::test::pumpFor (50);
    }
    ~OnScreen() { window.removeFromDesktop(); }

    juce::Component& window;
};
} // namespace kest::test
