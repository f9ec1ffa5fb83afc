#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where every child of the toolbar goes, as a function of the toolbar's size and options alone. A margin of an
    eighth of the height surrounds squares that fill the rest; neighbours within a group are 1 pixel apart, groups a
    margin apart. */
struct ToolbarLayout
{
    struct Settings
    {
        /** Width of the presets button. */
        int presetsMenuWidth = 320;
        /** SAVE AS shares SAVE's height; without it SAVE takes the whole height. */
        bool saveAsShown = true;
        /** Undo and redo sit at the right end, beside the burger button, instead of after B. */
        bool undoRedoOnRight = false;
    };

    static ToolbarLayout compute (int width, int height, const Settings& settings);

    juce::Rectangle<int> burger, power, previous, next, presets, save, saveAs;
    /** Inside the presets button, at its left. */
    juce::Rectangle<int> dirtyIndicator;
    /** Inside the presets button, leaving a square for its chevron at the right end. */
    juce::Rectangle<int> presetName;
    /** The two copy buttons share one place; only one of them shows at a time. */
    juce::Rectangle<int> a, abCopy, baCopy, b, undo, redo;
};
