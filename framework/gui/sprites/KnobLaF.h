#pragma once

#include "framework/gui/sprites/StationaryWidgetLookAndFeelBase.h"

namespace vx::box
{
/** Draws a rotary slider as the frame of a sprite box that matches its position: the frame is the whole knob, drawn
    at the slider's top-left corner. Message thread only. */
class KnobLaF : public StationaryWidgetLookAndFeelBase
{
public:
    struct Options
    {
        Box::PreloadFrames preloadMode = Box::PreloadFrames::afterFirstUse;
        bool preload = false;
        int releaseDelaySeconds = -1;
    };

    KnobLaF (Box& box, const Options& options);

    /** Preloads the box's frames in preloadMode. */
    KnobLaF (Box& box, Box::PreloadFrames preloadMode, int releaseDelaySeconds);

    /** The frame index for a position from 0 to 1: (frames - 1) × position rounded half up. */
    static int frameForPosition (int numFrames, float sliderPosProportional);

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
} // namespace vx::box
