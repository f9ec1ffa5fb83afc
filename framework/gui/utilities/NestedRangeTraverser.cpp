#include "framework/gui/utilities/NestedRangeTraverser.h"

namespace strata
{
bool NestedRangeTraverser::advance (bool forward, int& inner, int& outerIndex, const Accept& accept) const
{
    if (! innerRange)
        return false;
    const auto first = innerRange (outerIndex);
    if (first.isEmpty() || ! first.contains (inner))
        return false;

    const int start = inner, home = outerIndex, step = forward ? 1 : -1;
    int low = first.getStart(), high = first.getEnd();
    int candidate = start + step;
    bool backHome = false;
    // A full turn comes home after as many outer steps as there are outer indexes; more can only mean the outer
    // range changed under the walk.
    int outerStepsLeft = outer.range ? outer.range().getLength() : 0;

    for (;;)
    {
        for (inner = candidate; inner >= low && inner < high; inner += step)
            if (! accept || accept (inner, outerIndex))
                return true;

        if (backHome || outerStepsLeft-- <= 0 || ! outer.advance (forward, outerIndex, nullptr))
            return false;

        // Past the last outer index the start's own range is searched once more, up to the start itself.
        const auto r = innerRange (outerIndex);
        backHome = outerIndex == home;
        if (forward)
        {
            candidate = low = r.getStart();
            high = backHome ? start + 1 : r.getEnd();
        }
        else
        {
            high = r.getEnd();
            candidate = high - 1;
            low = backHome ? start : r.getStart();
        }
    }
}
} // namespace strata
