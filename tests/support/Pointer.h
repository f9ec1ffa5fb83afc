#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace vx::test
{
/** Sends synthetic mouse events to a widget and then to a listener on it, in the order the toolkit delivers them:
    the widget's own handler first. */
class Pointer
{
public:
    Pointer (juce::Component& w, juce::MouseListener& l)
        : widget (w)
        , listener (l)
    {
    }
    /** Events for the widget alone. */
    explicit Pointer (juce::Component& w)
        : Pointer (w, nobody)
    {
    }

    /** Keyboard modifiers held for the events that follow (ctrl, alt, shift as juce::ModifierKeys flags). */
    void hold (int keyboardModifiers) { keys = keyboardModifiers; }

    void press() { press (widget.getLocalBounds().getCentre().toFloat()); }
    void press (juce::Point<float> at)
    {
        downAt = at;
        downTime = next();
        const auto e = event (at, juce::ModifierKeys::leftButtonModifier, false);
        widget.mouseDown (e);
        listener.mouseDown (e);
    }
    void drag (juce::Point<float> to)
    {
        const auto e = event (to, juce::ModifierKeys::leftButtonModifier, true);
        widget.mouseDrag (e);
        listener.mouseDrag (e);
        last = to;
    }
    void release()
    {
        const auto e = event (last.value_or (downAt), juce::ModifierKeys::leftButtonModifier, last.has_value());
        widget.mouseUp (e);
        listener.mouseUp (e);
        last.reset();
    }
    void click()
    {
        press();
        release();
    }
    void wheel (float deltaY)
    {
        const auto e = event (downAt, {}, false);
        const juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        widget.mouseWheelMove (e, details);
        listener.mouseWheelMove (e, details);
    }
    void exit()
    {
        const auto e = event ({ -1.0f, -1.0f }, {}, false);
        widget.mouseExit (e);
        listener.mouseExit (e);
    }

private:
    /** Every event gets a time of its own: the slider takes two wheel events at one time for a duplicate. */
    juce::Time next() { return juce::Time (juce::Time::currentTimeMillis() + ++ticks); }

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys buttons, bool dragged)
    {
        const juce::ModifierKeys mods (buttons.getRawFlags() | keys);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &widget, &widget, next(), downAt, downTime, 1, dragged);
    }

    juce::MouseListener nobody;
    juce::Component& widget;
    juce::MouseListener& listener;
    juce::Point<float> downAt;
    std::optional<juce::Point<float>> last;
    juce::Time downTime;
    juce::int64 ticks = 0;
    int keys = 0;
};
} // namespace vx::test
