/*
 * Checks two helpers against real files in a scratch folder: the lookup of the user's home
 * directory and the call that keeps, creates or replaces a folder. Questions go to a scripted
 * presenter, which is given its answers in advance and records what was asked. A test can
 * therefore assert the result, the state on disk and whether the user was bothered at all.
 */
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"
#include "ScriptedDialogPresenter.h"
#include "framework/core/resources/FolderUtilities.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (RealUserHome, ComesFromTheUserDatabaseNotTheEnvironment)
{
    vx::test::ScratchFolder fakeHome;
    juce::File home, fromEnvironment;
    {
        const vx::test::ScopedEnvironment fakeHomeVariable ("HOME", fakeHome.get().getFullPathName());
        home = vx::getRealUserHomeDirectory();
        fromEnvironment = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    // This proves that the substitution took effect: JUCE's own lookup follows HOME. Without it
    // the next check could pass merely because HOME had never changed.
    EXPECT_EQ (fromEnvironment, fakeHome.get());
    EXPECT_NE (home, fakeHome.get());
    EXPECT_TRUE (home.isDirectory()) << home.getFullPathName();
}

TEST (EnsureWritableFolder, KeepsOrCreatesFoldersWithoutAsking)
{
    vx::test::ScratchFolder scratch;
    vx::test::ScriptedDialogPresenter presenter;

    EXPECT_TRUE (vx::ensureWritableFolder (scratch.get(), "Kest Arvel"));

    // Neither "a" nor "a/b" exists yet, so the missing parents have to be made too.
    const auto nested = scratch.getChildFile ("a/b/Kest Arvel");
    EXPECT_TRUE (vx::ensureWritableFolder (nested, "Kest Arvel"));
    EXPECT_TRUE (nested.isDirectory());

    // Below a file no folder can be made: a clean false, and nothing to ask.
    const auto blocker = scratch.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_FALSE (vx::ensureWritableFolder (blocker.getChildFile ("inner"), "Kest Arvel"));
    EXPECT_TRUE (presenter.asked.empty());
}

TEST (EnsureWritableFolder, AsksBeforeReplacingAFileByTheFolder)
{
    vx::test::ScratchFolder scratch;
    const auto path = scratch.getChildFile ("Kest Arvel");
    ASSERT_TRUE (path.replaceWithText ("in the way"));
    {
        // The one scripted answer is no, so the call fails and the file must keep its content.
        vx::test::ScriptedDialogPresenter presenter ({ false });
        EXPECT_FALSE (vx::ensureWritableFolder (path, "Kest Arvel"));
        EXPECT_TRUE (path.existsAsFile());
        EXPECT_EQ (path.loadFileAsString(), "in the way");

        ASSERT_EQ (presenter.asked.size(), 1u);
        EXPECT_EQ (presenter.asked[0].title, "Kest Arvel alert!");
        EXPECT_EQ (presenter.asked[0].message,
                   "The following path must be a folder, but it appears to be a file instead:\n" +
                       path.getFullPathName() + "\nDelete the file and create the folder in its place?");
        EXPECT_EQ (presenter.asked[0].icon, juce::MessageBoxIconType::WarningIcon);
    }
    {
        vx::test::ScriptedDialogPresenter presenter ({ true });
        // The file is still there because the first answer was no, so this block depends on the
        // one above. An empty name selects the title "Warning!" instead of one built from the
        // name.
        EXPECT_TRUE (vx::ensureWritableFolder (path, ""));
        EXPECT_TRUE (path.isDirectory());
        ASSERT_EQ (presenter.asked.size(), 1u);
        EXPECT_EQ (presenter.asked[0].title, "Warning!");
    }
}
