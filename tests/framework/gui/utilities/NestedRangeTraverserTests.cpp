/*
 * Walks pairs of outer and inner indices through ranges whose length depends on the outer index. A
 * table gives each start, direction and filter, and the filter records the pairs it is offered, so
 * the order of the search is checked as well as its result. The last test covers a missing inner
 * range and a null filter.
 */
#include "framework/gui/utilities/NestedRangeTraverser.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using strata::NestedRangeTraverser;

namespace
{
using Pair = std::pair<int, int>; // (outer, inner)

/** Banks of the given sizes; accepts the pairs listed, or every pair when the list is empty. */
struct Walk
{
    std::vector<int> sizes;
    std::set<Pair> accepted;

    NestedRangeTraverser traverser (bool wrap) const
    {
        // The lambda keeps a pointer to this Walk and reads its sizes on each call, so the Walk
        // must outlive the traverser. The sizes are clamped at zero to keep each range from
        // running backwards.
        NestedRangeTraverser t ([this] (int b) { return juce::Range<int> (0, std::max (0, sizes[(size_t) b])); },
                                (int) sizes.size());
        t.outer.wrapAround = wrap;
        return t;
    }
};
} // namespace

TEST (NestedRangeTraverser, VisitsTheRestOfTheStartsRangeThenTheOthersInTurnAndLastTheStartsOwnBeginning)
{
    // With sizes 3, 0, 2 and start (0, 0), the search offers (0, 1) and (0, 2), passes over empty
    // bank 1, then offers (2, 0) and accepts (2, 1). When nothing matches, the start itself is
    // offered last, so a lone accepted pair is found again.
    const struct
    {
        const char* what;
        Walk walk;
        bool wrap, forward;
        Pair from;
        bool result;
        Pair to;
        std::vector<Pair> visited;
    } cases[] = {
        { "next in the same bank", { { 3, 2 }, {} }, true, true, { 0, 0 }, true, { 0, 1 }, { { 0, 1 } } },
        { "over an empty slot and a bank without presets",
          { { 3, 0, 2 }, { { 0, 0 }, { 2, 1 } } },
          true,
          true,
          { 0, 0 },
          true,
          { 2, 1 },
          { { 0, 1 }, { 0, 2 }, { 2, 0 }, { 2, 1 } } },
        { "from the last bank to the first", { { 2, 2 }, {} }, true, true, { 1, 1 }, true, { 0, 0 }, { { 0, 0 } } },
        { "previous from the first bank to the last",
          { { 2, 3 }, {} },
          true,
          false,
          { 0, 0 },
          true,
          { 1, 2 },
          { { 1, 2 } } },
        { "a single preset finds itself, every slot once",
          { { 2, 2 }, { { 0, 1 } } },
          true,
          true,
          { 0, 1 },
          true,
          { 0, 1 },
          { { 1, 0 }, { 1, 1 }, { 0, 0 }, { 0, 1 } } },
        { "backwards, a single preset finds itself",
          { { 3, 1 }, { { 0, 1 } } },
          true,
          false,
          { 0, 1 },
          true,
          { 0, 1 },
          { { 0, 0 }, { 1, 0 }, { 0, 2 }, { 0, 1 } } },
        { "nothing accepted",
          { { 2, 1 }, { { 9, 9 } } },
          true,
          true,
          { 0, 0 },
          false,
          { -1, -1 },
          { { 0, 1 }, { 1, 0 }, { 0, 0 } } },
        { "without wrap-around it stops at the last bank",
          { { 1, 1 }, {} },
          false,
          true,
          { 1, 0 },
          false,
          { -1, -1 },
          {} },
        { "inner index outside its range", { { 2 }, {} }, true, true, { 0, 2 }, false, { -1, -1 }, {} },
        { "start in an empty range", { { 0, 2 }, {} }, true, true, { 0, 0 }, false, { -1, -1 }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto traverser = c.walk.traverser (c.wrap);
        std::vector<Pair> visited;
        int outer = c.from.first, inner = c.from.second;
        // The traverser takes inner before outer, while Pair holds outer first; the filter below
        // swaps them back.
        const bool result = traverser.advance (c.forward, inner, outer,
                                               [&] (const int& i, const int& o)
                                               {
                                                   visited.emplace_back (o, i);
                                                   return c.walk.accepted.empty() || c.walk.accepted.count ({ o, i });
                                               });
        EXPECT_EQ (result, c.result);
        // The indices are compared only on success, so the -1 pairs in the table are placeholders.
        if (c.result)
            EXPECT_EQ (Pair (outer, inner), c.to);
        EXPECT_EQ (visited, c.visited);
    }
}

TEST (NestedRangeTraverser, FailsWithoutAnInnerRangeAndTakesAnEmptyFilterAsAcceptingAll)
{
    NestedRangeTraverser missing ({}, 2);
    int inner = 0, outer = 0;
    EXPECT_FALSE (missing.advance (true, inner, outer, nullptr));

    NestedRangeTraverser two ([] (int) { return juce::Range<int> (0, 2); }, 2);
    two.outer.wrapAround = true;
    // Index 1 is the last of the range 0 to 2, so the step must move on to outer index 1 and start
    // again at inner index 0.
    inner = 1;
    ASSERT_TRUE (two.advance (true, inner, outer, nullptr));
    EXPECT_EQ (Pair (outer, inner), Pair (1, 0));
}
