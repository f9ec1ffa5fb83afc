#pragma once

#include "HostView.h"
#include "MessageLoop.h"
#include "ProductFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace vx::test
{
/** The product's core, started as the application starts it, over the staged system folder and a user folder of its
    own. */
struct RunningCore
{
    RunningCore() = default;

    const UndoHistory& history() const { return core.getUndoHistory(); }
    Parameter& parameter (const juce::String& name) { return *core.getCurrentSetup()->getParameter ({ 0, name }); }

    ProductFolders folders;
    std::unique_ptr<juce::AudioProcessor> processor = ProductFolders::start();
    Core& core = asCore (processor);
};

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

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, bool dragged)
    {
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
};

/** Counts what the core tells its listeners about parameters, as "changed name", "began name", "ended name". */
struct CoreEvents : PluginCore::Listener
{
    explicit CoreEvents (PluginCore& c)
        : core (c)
    {
        core.addListener (this);
    }
    ~CoreEvents() override { core.removeListener (this); }

    using PluginCore::Listener::parameterChanged;

    void parameterChanged (PluginCore&, const ParameterKey& key, void* sender) override
    {
        events.add ("changed " + key.name);
        lastSender = sender;
    }
    void parameterGestureBegan (PluginCore&, const ParameterKey& key) override { events.add ("began " + key.name); }
    void parameterGestureEnded (PluginCore&, const ParameterKey& key) override { events.add ("ended " + key.name); }
    void stateRestored (PluginCore&, int mode) override { events.add ("restored " + juce::String (mode)); }

    int count (const juce::String& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    PluginCore& core;
    juce::StringArray events;
    void* lastSender = nullptr;
};
} // namespace vx::test

namespace juce
{
inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << "[" << strings.joinIntoString (", ") << "]";
}
} // namespace juce
