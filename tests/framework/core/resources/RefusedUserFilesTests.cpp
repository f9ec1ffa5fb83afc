/*
 * Checks how user files that cannot be used are set aside and how the user hears of it. A refusal
 * either renames a file together with its companions or writes a given text to a new file, and in
 * both cases adds a line to a pending list. Presenting turns that list into one message and
 * empties it; refusals that come afterwards are announced without another call. The list is static
 * state shared by the whole process, so each test resets it.
 */
#include "MessageLoop.h"
#include "ScratchFolder.h"
#include "ScriptedDialogPresenter.h"

#include "framework/core/resources/RefusedUserFiles.h"

#include <gtest/gtest.h>

#include <thread>

using vx::RefusedUserFiles;

namespace
{
// Clears the shared state on entry and again on exit, so neither an earlier test nor a failed
// assertion leaves lines behind. Declare it first in a test: it is then destroyed last, after the
// presenter and the folder.
struct Fresh
{
    Fresh() { RefusedUserFiles::resetForTesting(); }
    ~Fresh() { RefusedUserFiles::resetForTesting(); }
};
} // namespace

TEST (RefusedUserFiles, EachRefusalIsKeptUnderANameNoEarlierOneHolds)
{
    Fresh fresh;
    vx::test::ScratchFolder folder;
    const auto database = folder.getChildFile ("presets.db");
    const auto earlier = folder.getChildFile ("presets.db.refused");
    // With ".refused" taken, the first pass below must get "-2". That file stays in place, so the
    // second pass must get "-3".
    earlier.replaceWithText ("kept at an earlier start");

    for (const auto* expected : { "presets.db.refused-2", "presets.db.refused-3" })
    {
        // The expected name doubles as the content, which shows that the kept file comes from this
        // pass and was not overwritten by another.
        database.replaceWithText (expected);
        folder.getChildFile ("presets.db-journal").replaceWithText (juce::String ("journal of ") + expected);
        // No "-wal" file exists here, and the move still succeeds. The suffix of a companion
        // follows the new name, as in "presets.db.refused-2-journal".
        const auto kept = RefusedUserFiles::moveAside (database, "It is not a database", { "-journal", "-wal" });
        EXPECT_EQ (kept, folder.getChildFile (expected));
        EXPECT_EQ (kept.loadFileAsString(), expected);
        EXPECT_EQ (juce::File (kept.getFullPathName() + "-journal").loadFileAsString(),
                   juce::String ("journal of ") + expected)
            << "the journal goes with its database, never to meet the one made anew";
        EXPECT_FALSE (database.exists());
        EXPECT_FALSE (folder.getChildFile ("presets.db-journal").exists());
    }
    EXPECT_EQ (earlier.loadFileAsString(), "kept at an earlier start");

    // Here the refused thing is a text inside another file, so it is written out under the given
    // base name and "standalone.xml" itself is not touched.
    const auto state = RefusedUserFiles::keepAside (folder.get(), "filterState", "12.abc",
                                                    "The equalizer state in "
                                                    "\"standalone.xml\"",
                                                    "The preset seems to be malformed");
    EXPECT_EQ (state, folder.getChildFile ("filterState.refused"));
    EXPECT_EQ (state.loadFileAsString(), "12.abc");

    // The source was never created, so nothing can be moved. The empty File reports that, but a
    // line with the system's reason is still queued.
    const auto gone = RefusedUserFiles::moveAside (folder.getChildFile ("versioncheck.xml"), "The document is empty");
    EXPECT_EQ (gone, juce::File());

    const auto path = [&folder] (const char* name)
    { return "\"" + folder.getChildFile (name).getFullPathName() + "\""; };
    const juce::String expectedLines[] = {
        "\"presets.db\": It is not a database. It is kept as " + path ("presets.db.refused-2") + ".",
        "\"presets.db\": It is not a database. It is kept as " + path ("presets.db.refused-3") + ".",
        "The equalizer state in \"standalone.xml\": The preset seems to be malformed. It is kept in " +
            path ("filterState.refused") + ".",
        "\"versioncheck.xml\": The document is empty. It could not be moved aside (No such file or directory), so it "
        "is left as it is and not used.",
    };
    // Lines come in the order of the refusals. A moved file is "kept as" its new name, while an
    // extracted text is "kept in" one.
    EXPECT_EQ (RefusedUserFiles::getPendingLines(), juce::StringArray (expectedLines, 4));
}

TEST (RefusedUserFiles, TheUserIsToldOnceInOneMessageAndOfLaterRefusalsAsTheyCome)
{
    Fresh fresh;
    vx::test::ScratchFolder folder;
    vx::test::ScriptedDialogPresenter presenter;
    juce::LookAndFeel_V4 look;
    juce::Component owner;

    for (const auto* name : { "preferences.xml", "initial.bin" })
    {
        folder.getChildFile (name).replaceWithText ("x");
        RefusedUserFiles::moveAside (folder.getChildFile (name), "Refused");
    }
    EXPECT_TRUE (presenter.shown.empty()) << "nothing is told before the program shows";

    RefusedUserFiles::presentPending (&look, &owner);
    // The first call has emptied the list, so this one must add no second message.
    RefusedUserFiles::presentPending (&look, &owner);
    ASSERT_EQ (presenter.shown.size(), 1u);
    const auto& told = presenter.shown[0];
    EXPECT_EQ (told.title, "Files set aside");
    EXPECT_EQ (told.lookAndFeel, &look);
    EXPECT_EQ (told.associatedComponent, &owner);
    EXPECT_TRUE (told.message.startsWith ("Kest Arvel could not use these files of its user folder and goes on with "
                                          "defaults in their place:\n\n\"preferences.xml\": Refused. It is kept as "));
    EXPECT_TRUE (told.message.contains ("\n\n\"initial.bin\": Refused. It is kept as "));
    EXPECT_TRUE (RefusedUserFiles::getPendingLines().isEmpty());

    // One found later, from another thread (the update check's), is told in a message of its own.
    folder.getChildFile ("versioncheck.xml").replaceWithText ("x");
    // The join makes sure the refusal has been recorded before the loop is pumped. The message
    // itself appears only once the message loop runs, hence the wait.
    std::thread ([&folder] { RefusedUserFiles::moveAside (folder.getChildFile ("versioncheck.xml"), "Refused"); })
        .join();
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return presenter.shown.size() == 2; }));
    EXPECT_TRUE (presenter.shown[1].message.contains ("\"versioncheck.xml\": Refused."));
    EXPECT_FALSE (presenter.shown[1].message.contains ("initial.bin"));
    // No new presentPending call was made, so the look must have been remembered from the earlier
    // one.
    EXPECT_EQ (presenter.shown[1].lookAndFeel, &look);
}
