#pragma once

#include "product/editor/panel/KnobLayout.h"

#include <vector>

namespace vx
{
class Parameter;
}

namespace kest::assets
{
/** The scale of one knob: its frames and the marks and texts around it, from the catalog's parameter. A stepped
    knob has a frame and a mark per step, a continuous one 101 frames and marks on whole user values. */
class KnobScale
{
public:
    struct Mark
    {
        float angle;       ///< radians clockwise from straight up
        bool major;        ///< a long mark
        juce::String text; ///< empty for a mark without a text
        int priority;      ///< 1: ends and centre; 2: the others that are labelled
    };

    /** The pointer's sweep: frame k of n points at startAngle + sweep × k / (n − 1). */
    static constexpr float startAngle = -0.75f * juce::MathConstants<float>::pi;
    static constexpr float sweep = 1.5f * juce::MathConstants<float>::pi;

    /** parameter: of an effect of the catalog; it is moved through its range and left at its default. */
    KnobScale (const KnobLayout::Knob& knob, vx::Parameter& parameter);

    const KnobLayout::Knob& getKnob() const noexcept { return knob; }
    int getNumFrames() const noexcept { return numFrames; }
    float getFrameAngle (int frame) const;
    const std::vector<Mark>& getMarks() const noexcept { return marks; }

    /** The knob body's radius: about 0.62 of the shorter side of its bounds, as a diameter. */
    float getBodyRadius() const;

private:
    const KnobLayout::Knob& knob;
    int numFrames = 0;
    std::vector<Mark> marks;
};
} // namespace kest::assets
