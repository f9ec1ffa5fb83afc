#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The knobs of the front panel in the order they are built, and the power lamp: where each sits in the panel
    picture (logical pixels) and the folder of the sprite box that draws it. The asset generator draws the panel's
    legends and knob frames from the same table, so pictures and widgets line up. */
struct KnobLayout
{
    struct Knob
    {
        const char* parameter;
        const char* assetBox;
        int x, y, width, height;
        bool detent; ///< snaps to its default value when dragged close to it

        juce::Rectangle<int> getBounds() const { return { x, y, width, height }; }
        juce::Point<float> getCentre() const { return getBounds().toFloat().getCentre(); }
    };

    static constexpr int numKnobs = 11;

    static constexpr std::array<Knob, numKnobs> knobs { {
        { "input", "input", 70, 40, 97, 97, true },
        { "output", "output", 499, 40, 97, 97, true },
        { "hpf", "hpf", 241, 66, 85, 90, false },
        { "lpf", "lpf", 355, 66, 85, 90, false },
        { "low_freq", "bass_freq", 20, 208, 85, 90, false },
        { "low_gain", "bass_gain", 135, 208, 85, 90, false },
        { "mid_freq", "mid_freq", 241, 241, 85, 90, false },
        { "mid_gain", "mid_gain", 355, 241, 85, 90, false },
        { "mid_q", "mid_shape", 306, 192, 65, 68, false },
        { "high_freq", "high_freq", 453, 208, 85, 90, false },
        { "high_gain", "high_gain", 566, 208, 85, 90, false },
    } };

    /** The knob of a parameter; nullptr for a parameter without a knob. */
    static const Knob* find (const juce::String& parameter)
    {
        for (const auto& knob : knobs)
            if (parameter == knob.parameter)
                return &knob;

        return nullptr;
    }

    static constexpr const char* lampParameter = "power";
    static constexpr const char* lampAssetBox = "led";
    static juce::Rectangle<int> getLampBounds() { return { 633, 301, 32, 32 }; }
};
