/*
 * Draws a rotary slider by mapping its position to one frame of the sprite box and painting that
 * frame, dimmed when the slider is disabled.
 */
#include "framework/gui/sprites/KnobLaF.h"

#include "framework/gui/sprites/SpriteColourIds.h"

namespace vx::box
{
KnobLaF::KnobLaF (Box& knobBox, const Options& options)
    : StationaryWidgetLookAndFeelBase (knobBox, options.releaseDelaySeconds)
{
    // The default for sliders that set no such colour of their own.
    setColour (disabledOpacityColourId, juce::Colours::black.withAlpha (0.5f));

    if (options.preload)
        box->preloadFrames (options.preloadMode);
}

KnobLaF::KnobLaF (Box& knobBox, Box::PreloadFrames preloadMode, int delaySeconds)
    : KnobLaF (knobBox, Options { preloadMode, true, delaySeconds })
{
}

int KnobLaF::frameForPosition (int numFrames, float sliderPosProportional)
{
    if (numFrames == 1)
        return 0;

    // Adding 0.5 before the cast rounds to the nearest frame: 4 frames at position 0.5 give 3 *
    // 0.5 + 0.5 = 2, so frame 2.
    return (int) ((float) (numFrames - 1) * sliderPosProportional + 0.5f);
}

void KnobLaF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPosProportional, float, float,
                                juce::Slider& slider)
{
    const auto& frame = box->getFrame (frameForPosition (box->getNumFrames(), sliderPosProportional));
    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (slider.isEnabled() ? 1.0f : slider.findColour (disabledOpacityColourId, false).getFloatAlpha());
    frame.drawAt (g, 0, 0);
}
} // namespace vx::box
