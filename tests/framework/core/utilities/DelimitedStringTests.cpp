/*
 * Checks that delimited lists survive splitting and joining, and that version numbers pack into
 * one integer and back.
 */
#include "framework/core/utilities/BuildInfo.h"
#include "framework/core/utilities/DelimitedString.h"
#include "framework/core/utilities/VersionCode.h"

#include <gtest/gtest.h>

TEST (DelimitedString, ParsesKeepingEmptyItemsAndJoinsBack)
{
    vx::DelimitedString parsed ("a;b;;c", ';');
    ASSERT_EQ (parsed.size(), 4);
    EXPECT_EQ (parsed[2], "");
    EXPECT_EQ (parsed[3], "c");
    // An index past the end gives an empty string.
    EXPECT_EQ (parsed[9], "");
    EXPECT_EQ (parsed.toString(), "a;b;;c");

    EXPECT_EQ (vx::DelimitedString ("", ';').size(), 0);
    // Empty text holds no items, but a lone separator stands between two empty ones.
    EXPECT_EQ (vx::DelimitedString (";", ';').size(), 2);

    vx::DelimitedString built (";");
    EXPECT_EQ (built.toString(), "");
    built.add ("pm_pm");
    built.add (3);
    built.add (-1);
    EXPECT_EQ (built.toString(), "pm_pm;3;-1");
}

TEST (VersionCode, PacksMajorMinorPatch)
{
    // 1 * 65536 + 2 * 256 + 5 = 66053.
    EXPECT_EQ (vx::makeVersionCode (1, 2, 5), 66053);
    EXPECT_EQ (vx::build::productVersionCode, 66053);
    EXPECT_EQ (juce::String (vx::build::productVersion), "1.2.5");
    EXPECT_EQ (vx::getVersionCode ("1.2.5"), 66053);
    EXPECT_EQ (vx::getVersionCode ("1.2.5-beta"), 66053);
    // Absent parts count as zero: 2 * 65536 = 131072.
    EXPECT_EQ (vx::getVersionCode ("2"), 131072);
    EXPECT_EQ (vx::getVersionString (66053), "1.2.5");
}
