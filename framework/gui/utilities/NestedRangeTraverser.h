#pragma once

#include "framework/gui/utilities/RangeTraverser.h"

#include <functional>

namespace strata
{
/** Steps an (inner, outer) pair through nested ranges, such as the slots of a list of banks: on through the inner
    range of the current outer index, then into the next outer indexes in turn (wrapping as the outer traverser does),
    and last through the start's own inner range back to the start itself. Every pair is visited at most once.
    Message thread only. */
class NestedRangeTraverser
{
public:
    /** The inner indexes of the given outer index, start inclusive, end exclusive. */
    using InnerRange = std::function<juce::Range<int> (int outer)>;
    using Accept = std::function<bool (const int& inner, const int& outer)>;

    /** Outer indexes from 0 up to numOuter (exclusive), without wrap-around until it is turned on. */
    NestedRangeTraverser (InnerRange inner, int numOuter)
        : innerRange (std::move (inner))
        , outer (numOuter)
    {
    }

    /** Moves (inner, outer) one step at a time in the direction given until accept (when set) takes the pair: true
        then, with both naming it. False when innerRange is missing, when inner lies outside its outer index's range,
        or when nothing is accepted. */
    bool advance (bool forward, int& inner, int& outerIndex, const Accept& accept) const;

    InnerRange innerRange;
    RangeTraverser<int> outer;
};
} // namespace strata
