/*
 * Forwards each mouse event to the stored function of the matching name, with all handlers going
 * through one helper that tests whether the function is set.
 */
#include "framework/gui/utilities/LambdaMouseListener.h"

namespace strata
{
namespace
{
// The function is called in place through a reference, not from a copy, so a callback that
// reassigns its own member would destroy the function still running.
template <typename Function, typename... Args>
void callIfSet (const Function& function, const Args&... args)
{
    // Calling an empty std::function throws std::bad_function_call, so this test is what makes
    // unset callbacks optional.
    if (function)
        function (args...);
}
} // namespace

void LambdaMouseListener::mouseMove (const juce::MouseEvent& e)
{
    callIfSet (onMouseMove, e);
}

void LambdaMouseListener::mouseEnter (const juce::MouseEvent& e)
{
    callIfSet (onMouseEnter, e);
}

void LambdaMouseListener::mouseExit (const juce::MouseEvent& e)
{
    callIfSet (onMouseExit, e);
}

void LambdaMouseListener::mouseDown (const juce::MouseEvent& e)
{
    callIfSet (onMouseDown, e);
}

void LambdaMouseListener::mouseDrag (const juce::MouseEvent& e)
{
    callIfSet (onMouseDrag, e);
}

void LambdaMouseListener::mouseUp (const juce::MouseEvent& e)
{
    callIfSet (onMouseUp, e);
}

void LambdaMouseListener::mouseDoubleClick (const juce::MouseEvent& e)
{
    callIfSet (onMouseDoubleClick, e);
}

void LambdaMouseListener::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    callIfSet (onMouseWheelMove, e, wheel);
}

void LambdaMouseListener::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    callIfSet (onMouseMagnify, e, scaleFactor);
}
} // namespace strata
