#pragma once

#include <juce_graphics/juce_graphics.h>

namespace strata
{
/** The radii of a rectangle's four corners, in this order. Unlike vx::addRoundedRectangle, whose corner flags run
    clockwise, the bottom-left radius comes before the bottom-right one. */
struct CornerRadii
{
    float topLeft = 0.0f;
    float topRight = 0.0f;
    float bottomLeft = 0.0f;
    float bottomRight = 0.0f;
};

/** Adds the outline of bounds with each corner rounded by its own radius, as one closed sub-path running clockwise
    from the top-left corner. Every radius is capped at half the shorter side, so the corners always fit; a radius of 0
    gives a square corner. */
void addRoundedRectangle (juce::Path& path, juce::Rectangle<float> bounds, CornerRadii radii);

/** Fills that outline in colour, leaving the graphics state as it was. */
void fillRoundedRectangle (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds, CornerRadii radii);
} // namespace strata
