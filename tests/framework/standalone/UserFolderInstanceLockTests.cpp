/*
 * Takes locks on scratch folders from a single process and checks who holds them. A lock lasts as
 * long as its object, so the inner scope decides when the first holder lets go, and the checks
 * depend on that order.
 */
#include "ScratchFolder.h"

#include "framework/standalone/UserFolderInstanceLock.h"

#include <gtest/gtest.h>

using vx::UserFolderInstanceLock;

TEST (UserFolderInstanceLock, OneHolderPerFolderAndOtherFoldersBeside)
{
    vx::test::ScratchFolder root;
    const auto folder = root.getChildFile ("one/Vantorel/Kest Arvel");
    const auto otherFolder = root.getChildFile ("two/Vantorel/Kest Arvel");
    {
        UserFolderInstanceLock first (folder);
        EXPECT_TRUE (first.isHeld());
        EXPECT_FALSE (first.isHeldElsewhere());
        EXPECT_TRUE (folder.isDirectory()) << "a missing folder is made";

        // Made while first is still in scope. It has to be refused, and to report another holder,
        // which sets this case apart from a folder that cannot be locked at all.
        UserFolderInstanceLock second (folder);
        EXPECT_FALSE (second.isHeld());
        EXPECT_TRUE (second.isHeldElsewhere());

        UserFolderInstanceLock other (otherFolder);
        EXPECT_TRUE (other.isHeld());
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "the lock leaves no file";
    }

    // Works on the same folder only because the scope above has ended and destroyed its holder.
    UserFolderInstanceLock afterwards (folder);
    EXPECT_TRUE (afterwards.isHeld()) << "released with its holder";

    // A folder that cannot exist stops no start: the resources report it as they would without the lock.
    ASSERT_TRUE (root.getChildFile ("plain file").create().wasOk());
    UserFolderInstanceLock impossible (root.getChildFile ("plain file/Kest Arvel"));
    EXPECT_FALSE (impossible.isHeld());
    EXPECT_FALSE (impossible.isHeldElsewhere());
}
