/*
 * Sends one hand-made mouse event through each callback of the listener, first with no function
 * set and then with recording functions in place. The joined record proves that each call reaches
 * its own function once and in order.
 */
#include "framework/gui/utilities/LambdaMouseListener.h"

#include <gtest/gtest.h>

TEST (LambdaMouseListener, CallsTheFunctionsThatAreSetAndIgnoresTheOthers)
{
    juce::Component component;
    component.setSize (10, 10);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 1.0f, 1.0f }, {}, 1.0f, 0.0f, 0.0f,
                              0.0f, 0.0f, &component, &component, now, { 1.0f, 1.0f }, now, 1, false);
    const juce::MouseWheelDetails wheel {};

    strata::LambdaMouseListener listener;
    // Captures by reference, so the same lambda serves both rounds and the second one sees the
    // functions assigned in between.
    auto dispatchAll = [&]
    {
        listener.mouseMove (e);
        listener.mouseEnter (e);
        listener.mouseExit (e);
        listener.mouseDown (e);
        listener.mouseDrag (e);
        listener.mouseUp (e);
        listener.mouseDoubleClick (e);
        listener.mouseWheelMove (e, wheel);
        listener.mouseMagnify (e, 1.5f);
    };
    EXPECT_NO_THROW (dispatchAll());

    juce::StringArray calls;
    // The name is kept as a pointer, which is fine for the string literals passed here.
    auto record = [&calls] (const char* name)
    { return [&calls, name] (const juce::MouseEvent&) { calls.add (name); }; };
    listener.onMouseMove = record ("move");
    listener.onMouseEnter = record ("enter");
    listener.onMouseExit = record ("exit");
    listener.onMouseDown = record ("down");
    listener.onMouseDrag = record ("drag");
    listener.onMouseUp = record ("up");
    listener.onMouseDoubleClick = record ("double");
    listener.onMouseWheelMove = [&] (const juce::MouseEvent&, const juce::MouseWheelDetails&) { calls.add ("wheel"); };
    // Puts the scale into the record, so the final comparison also proves that 1.5 arrives
    // unchanged.
    listener.onMouseMagnify = [&] (const juce::MouseEvent&, float scale)
    { calls.add ("magnify " + juce::String (scale)); };
    dispatchAll();
    EXPECT_EQ (calls.joinIntoString (","), "move,enter,exit,down,drag,up,double,wheel,magnify 1.5");
}
