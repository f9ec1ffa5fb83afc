/*
 * Exercises a single-range traverser that steps an index until a filter accepts it. The table
 * fixes the return value, the index left behind and the candidates offered, for both directions,
 * with and without wrapping, and for starts outside the range. The second test replaces the range
 * function to show that it is consulted on each advance.
 */
#include "framework/gui/utilities/RangeTraverser.h"

#include <gtest/gtest.h>

#include <vector>

using strata::RangeTraverser;

TEST (RangeTraverser, StepsSkipsAndWrapsAsAsked)
{
    // The index is changed even on failure: without wrapping, 4 goes to 5 and 0 goes to -1. With
    // wrapping and no match, a backwards search from 2 offers 1, 0, 4, 3, 2 and ends at 1, one
    // step beyond the start. A start outside the range, or an empty range, leaves the index alone
    // and never calls the filter.
    const struct
    {
        const char* what;
        int size;
        bool wrap, forward;
        int from;
        std::vector<int> accepted; // empty: accepts nothing
        bool acceptAll;
        bool result;
        int index;
        std::vector<int> visited;
    } cases[] = {
        { "off the end", 5, false, true, 4, {}, true, false, 5, {} },
        { "wraps to the start", 5, true, true, 4, {}, true, true, 0, { 0 } },
        { "skips what it rejects", 5, false, true, 0, { 3 }, false, true, 3, { 1, 2, 3 } },
        { "back to itself", 5, true, true, 2, { 2 }, false, true, 2, { 3, 4, 0, 1, 2 } },
        { "nothing backwards", 5, true, false, 2, {}, false, false, 1, { 1, 0, 4, 3, 2 } },
        { "off the start", 5, false, false, 0, {}, true, false, -1, {} },
        { "backwards wraps to the end", 5, true, false, 0, {}, true, true, 4, { 4 } },
        { "empty range", 0, true, true, 0, {}, true, false, 0, {} },
        { "negative size", -3, true, true, 0, {}, true, false, 0, {} },
        { "index before the range", 5, true, true, -1, {}, true, false, -1, {} },
        { "index at the end", 5, true, true, 5, {}, true, false, 5, {} },
    };
    for (const auto& c : cases)
    {
        RangeTraverser<int> traverser (c.size);
        traverser.wrapAround = c.wrap;
        std::vector<int> visited;
        int index = c.from;
        const bool result = traverser.advance (
            c.forward, index,
            [&] (const int& i)
            {
                visited.push_back (i);
                return c.acceptAll || std::find (c.accepted.begin(), c.accepted.end(), i) != c.accepted.end();
            });
        EXPECT_EQ (result, c.result) << c.what;
        EXPECT_EQ (index, c.index) << c.what;
        EXPECT_EQ (visited, c.visited) << c.what;
    }
}

TEST (RangeTraverser, AsksForTheRangeAnewAndTakesAnEmptyFilterAsAcceptingAll)
{
    RangeTraverser<int> traverser (3);
    int index = 1;
    EXPECT_TRUE (traverser.advance (true, index, nullptr));
    EXPECT_EQ (index, 2);

    int end = 10;
    // Holds end by reference, so the assignment to end further down changes the range without
    // touching the traverser.
    traverser.range = [&end] { return juce::Range<int> (0, end); };
    index = 8;
    EXPECT_TRUE (traverser.advance (true, index, nullptr));
    EXPECT_EQ (index, 9);
    end = 8;
    EXPECT_FALSE (traverser.advance (true, index, nullptr)) << "9 is outside the range now";

    // Without a range function the advance must fail and leave the index as it was, not call an
    // empty std::function.
    traverser.range = nullptr;
    index = 0;
    EXPECT_FALSE (traverser.advance (true, index, nullptr));
    EXPECT_EQ (index, 0);
}
