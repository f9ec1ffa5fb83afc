#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** A component that hands its painting to a delegate object its owner sets. Message thread only. */
class PaintableWithDelegate
{
public:
    /** Paints a component on its behalf. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        virtual void paintComponent (juce::Component& component, juce::Graphics& g) = 0;
    };

    virtual ~PaintableWithDelegate() = default;

    /** Not owned; null paints nothing. */
    Delegate* delegate = nullptr;
};
} // namespace vx
