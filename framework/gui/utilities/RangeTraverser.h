#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>

namespace strata
{
/** Steps an index through a range of indexes, skipping those a predicate rejects and, when wrapAround is set, going
    on from the range's other end back to where it started. The range is asked anew on every use.
    Message thread only. */
template <typename IndexType>
class RangeTraverser
{
public:
    /** Traverses [0, max (size, 0)), the size taken now. */
    explicit RangeTraverser (const IndexType& size)
        : range ([end = std::max (size, IndexType())] { return juce::Range<IndexType> (IndexType(), end); })
    {
    }

    /** Moves index one step at a time in the direction given until accept (when set) takes it: true then, with
        index naming the accepted position. False when the range is missing or empty, when index lies outside it,
        or when nothing is accepted: without wrapAround index is left where it left the range, with it one step
        past where it started. */
    bool advance (bool forward, IndexType& index, const std::function<bool (const IndexType&)>& accept) const
    {
        if (! range)
            return false;
        auto current = range();
        if (current.isEmpty() || ! current.contains (index))
            return false;

        const IndexType step = forward ? IndexType (1) : IndexType (-1);
        const IndexType start = index;
        auto accepted = [&accept] (const IndexType& i) { return ! accept || accept (i); };

        for (index = start + step; current.contains (index); index += step)
            if (accepted (index))
                return true;

        if (! wrapAround)
            return false;

        // From the other end back to the start, the start itself included, within the range as it is now.
        current = range();
        for (index = forward ? current.getStart() : current.getEnd() - IndexType (1);
             current.contains (index) && (forward ? index <= start : index >= start); index += step)
            if (accepted (index))
                return true;

        index = start + step;
        return false;
    }

    /** The current range, start inclusive, end exclusive. */
    std::function<juce::Range<IndexType>()> range;
    bool wrapAround = false;
};
} // namespace strata
