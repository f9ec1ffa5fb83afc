#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kest::assets
{
/** Draws the pieces of a sticky note's tape: a cream paper tape with torn ends. The middle piece is the same in every
    column, so its copies tile without a seam; the ends share its rows. */
class TapePainter
{
public:
    enum class Piece
    {
        start,
        middle,
        end
    };

    static constexpr int height = 30;

    /** The logical width of a piece. */
    static int widthOf (Piece piece);

    /** The piece drawn at scale pixels per logical unit. */
    static juce::Image paint (Piece piece, int scale);
};
} // namespace kest::assets
