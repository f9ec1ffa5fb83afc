/*
 * Derives a knob's frame count and marks by asking the parameter itself for its texts and
 * positions. A stepped parameter is only queried; a continuous one is moved to each whole value,
 * read there and finally set to its default. Marks and frames share one sweep, so a pointer frame
 * lines up with its mark.
 */
#include "KnobScale.h"

#include "framework/core/parameters/Parameter.h"

namespace kest::assets
{
namespace
{
// "-10.0" reads "-10" on a scale; positive steps carry their sign like the catalog's stepped gains.
juce::String scaleText (const vx::Parameter& parameter)
{
    juce::String text;
    parameter.getValueText (false, text);

    if (text.endsWith (".0"))
        text = text.dropLastCharacters (2);

    if (parameter.getUserValue() > 0.0f)
        text = "+" + text;

    return text;
}
} // namespace

// The knob is kept by reference and must outlive this object.
KnobScale::KnobScale (const KnobLayout::Knob& knobToDraw, vx::Parameter& parameter)
    : knob (knobToDraw)
{
    if (parameter.isDiscrete())
    {
        const auto steps = parameter.getNumSteps();
        numFrames = steps;
        const auto centre = steps / 2;

        for (int step = 0; step < steps; ++step)
        {
            juce::String text;
            parameter.getIndexText (step, text);
            // Only an odd number of steps has a centre. With 7 steps the labels stand at 0, 2, 3,
            // 4 and 6.
            const auto isEndOrCentre = step == 0 || step == steps - 1 || (steps % 2 == 1 && step == centre);
            // On the long scales every other step is labelled.
            const auto labelled = isEndOrCentre || steps <= 5 || step % 2 == 0;
            marks.push_back ({ getFrameAngle (step), true, labelled ? text : juce::String(), isEndOrCentre ? 1 : 2 });
        }

        return;
    }

    numFrames = 101;

    // A mark on every whole user value between the ends, a labelled long one every fifth.
    parameter.setNormalisedValue (0.0f);
    // Rounds inwards: a range of -12.5 to 12.5 gets marks from -12 to 12, with texts at -10, -5,
    // 0, 5 and 10.
    const auto lowest = (int) std::ceil (parameter.getUserValue());
    parameter.setNormalisedValue (1.0f);
    const auto highest = (int) std::floor (parameter.getUserValue());

    for (int value = lowest; value <= highest; ++value)
    {
        parameter.setUserValue ((float) value);
        // Going through the normalised value keeps the marks right when the parameter's range is
        // not linear.
        const auto angle = startAngle + sweep * parameter.getNormalisedValue();
        const auto major = value % 5 == 0;
        const auto isEndOrCentre = value == lowest || value == highest || value == 0;
        marks.push_back ({ angle, major, major ? scaleText (parameter) : juce::String(), isEndOrCentre ? 1 : 2 });
    }

    parameter.setNormalisedValue (parameter.getDefaultNormalisedValue());
}

float KnobScale::getFrameAngle (int frame) const
{
    // A single frame points straight up, which also avoids dividing by zero. Of 101 frames, number
    // 50 is at 0.
    return numFrames > 1 ? startAngle + sweep * (float) frame / (float) (numFrames - 1) : 0.0f;
}

float KnobScale::getBodyRadius() const
{
    return 0.31f * (float) juce::jmin (knob.width, knob.height);
}
} // namespace kest::assets
