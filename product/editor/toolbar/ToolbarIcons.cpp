/*
 * Builds the toolbar's icons as vector paths from line and arc helpers, in a fixed coordinate
 * square around the centre (30, 30).
 */
#include "product/editor/toolbar/ToolbarIcons.h"

namespace
{
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    bool first = true;
    for (const auto& p : points)
    {
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
        first = false;
    }
    return path;
}

// A ring of radius 16 about the centre from one angle to another, with a small arrowhead hanging below its end.
juce::Path arrowArc (float fromRadians, float toRadians)
{
    juce::Path path;
    path.addCentredArc (30.0f, 30.0f, 16.0f, 16.0f, 0.0f, fromRadians, toRadians, true);
    const auto end = path.getCurrentPosition();
    // For undo the arc ends at (14, 30), so the head runs from (10, 30) through (14, 34) to (18,
    // 30) and closes.
    path.startNewSubPath (end + juce::Point<float> (-4.0f, 0.0f));
    path.lineTo (path.getCurrentPosition() + juce::Point<float> (4.0f, 4.0f));
    path.lineTo (path.getCurrentPosition() + juce::Point<float> (4.0f, -4.0f));
    path.closeSubPath();
    return path;
}
} // namespace

namespace ToolbarIcons
{
juce::PathStrokeType stroke()
{
    return { 3.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

juce::Path power()
{
    auto path = polyline ({ { 30.0f, 30.0f }, { 30.0f, 5.0f } });
    // Angles count clockwise from the top: the arc runs from 30° to 330°, leaving a 60° opening
    // for the stem, whose tip at y = 5 stands 5 units beyond the ring.
    path.addCentredArc (30.0f, 30.0f, 20.0f, 20.0f, 0.0f, 0.5235988f, 5.759587f, true);
    return path;
}

juce::Path leftChevron()
{
    return polyline ({ { 35.0f, 12.0f }, { 22.0f, 30.0f }, { 35.0f, 48.0f } });
}

juce::Path rightChevron()
{
    return polyline ({ { 25.0f, 12.0f }, { 38.0f, 30.0f }, { 25.0f, 48.0f } });
}

juce::Path downChevron()
{
    return polyline ({ { 19.0f, 20.0f }, { 30.0f, 40.0f }, { 41.0f, 20.0f } });
}

juce::Path undo()
{
    // The negative end angle makes the sweep run backwards through 270°. Ending at 3π/2 would
    // reach the same point by the short quarter turn.
    return arrowArc (juce::MathConstants<float>::pi, -juce::MathConstants<float>::halfPi);
}

juce::Path redo()
{
    return arrowArc (-juce::MathConstants<float>::pi, juce::MathConstants<float>::halfPi);
}

juce::Path burger()
{
    juce::Path path;
    for (const float y : { 15.0f, 30.0f, 45.0f })
    {
        path.startNewSubPath (12.0f, y);
        path.lineTo (48.0f, y);
    }
    return path;
}
} // namespace ToolbarIcons
