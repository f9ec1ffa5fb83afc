#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx::test
{
/** Sends mouse, wheel and key input through the peer of a component on the desktop, the way the windowing system's
    events arrive, with real time stamps, so the toolkit's own click counting and dispatch run. Positions are in the
    component's coordinates. */
class SyntheticInput
{
public:
    explicit SyntheticInput (juce::Component& componentOnDesktop)
        : component (componentOnDesktop)
    {
        jassert (component.getPeer() != nullptr);
    }

    void move (juce::Point<int> p) { send (p, {}); }
    void press (juce::Point<int> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        send (p, {});
        send (p, buttons);
    }
    void dragTo (juce::Point<int> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        send (p, buttons);
    }
    void release (juce::Point<int> p) { send (p, {}); }

    void click (juce::Point<int> p, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        press (p, buttons);
        release (p);
    }

    void wheel (juce::Point<int> p, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        getPeer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (p),
                                    juce::Time::currentTimeMillis(), details);
    }

    bool key (const juce::KeyPress& keyPress) { return getPeer().handleKeyPress (keyPress); }

private:
    juce::ComponentPeer& getPeer() const { return *component.getPeer(); }

    juce::Point<float> toPeer (juce::Point<int> p) const
    {
        return getPeer().getComponent().getLocalPoint (&component, p).toFloat();
    }

    void send (juce::Point<int> p, juce::ModifierKeys buttons)
    {
        getPeer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (p), buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    juce::Component& component;
};
} // namespace vx::test
