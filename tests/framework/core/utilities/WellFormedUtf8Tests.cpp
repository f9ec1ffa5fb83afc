#include "framework/core/utilities/WellFormedUtf8.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (WellFormedUtf8, AcceptsTheStandardsFormsOnly)
{
    const struct
    {
        const char* bytes;
        bool wellFormed;
    } cases[] = {
        { "", true },
        { "plain ASCII", true },
        { "K\xc3\xa4se \xe2\x82\xac \xf0\x9f\x98\x80", true },
        { "\xc2\x80 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf", true },
        { "\xc0\x8a", false },         // an overlong line feed, which the toolkit's check lets through
        { "\xc1\xbf", false },         // overlong
        { "\xe0\x80\xaf", false },     // overlong
        { "\xf0\x80\x80\xaf", false }, // overlong
        { "\xed\xa0\x80", false },     // a surrogate
        { "\xed\xbf\xbf", false },     // a surrogate
        { "\xf4\x90\x80\x80", false }, // past U+10FFFF
        { "\xf5\x80\x80\x80", false }, // no lead byte
        { "\xff", false },             // no lead byte
        { "\x80", false },             // a continuation alone
        { "a\xc3", false },            // cut short
        { "\xe2\x82", false },         // cut short
        { "\xe2\x28\xa1", false },     // a continuation missing
        { "\xf0\x9f\x98\x28", false }, // a continuation missing
    };
    for (const auto& c : cases)
        EXPECT_EQ (vx::isWellFormedUtf8 (c.bytes, std::strlen (c.bytes)), c.wellFormed) << c.bytes;
}
