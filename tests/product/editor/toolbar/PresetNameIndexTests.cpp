/*
 * Checks how the name index is built from bank 0 of a preset database: its order, how it treats
 * names that differ only in case, which slots it leaves out, and that it is empty when there is
 * nothing to read. Each test works on a database of its own in a scratch folder, so no state
 * passes between them.
 */
#include "ScratchFolder.h"

#include "product/editor/toolbar/PresetNameIndex.h"

#include <gtest/gtest.h>

namespace
{
// The members depend on their order: the folder gives the file, the file gives the manager. The
// constructor body then creates the database before opening it.
struct UserDatabase
{
    UserDatabase()
    {
        EXPECT_TRUE (vx::PresetManager::createDatabase (file));
        EXPECT_TRUE (manager.open (true, false));
    }

    /** Bank 0 holding these slots; a name after "~" is that of an empty slot. */
    void fillBank0 (std::initializer_list<juce::String> names)
    {
        ASSERT_TRUE (manager.insertBank (0, "Presets", {}, false));
        const juce::MemoryBlock content ("state", 5);
        for (const auto& name : names)
        {
            const bool empty = name.startsWithChar ('~');
            ASSERT_TRUE (manager.insertPreset (0, -1, empty ? name.substring (1) : name, 0, empty ? nullptr : &content,
                                               true, false));
        }
    }

    vx::test::ScratchFolder folder;
    juce::File file = folder.getChildFile ("presets.db");
    vx::PresetManager manager { "Kest Arvel", 0, file };
};

// Copies the index into pairs compared with plain String equality, so a wrong spelling fails even
// though the index itself ignores case.
std::vector<std::pair<juce::String, int>> entries (const PresetNameIndex& index)
{
    return { index.begin(), index.end() };
}
} // namespace

TEST (PresetNameIndex, ListsNonEmptySlotsOfBank0InNameOrderIgnoringCase)
{
    UserDatabase db;
    db.fillBank0 ({ "bright", "Warm", "Foo", "~ghost", "air", "foo", "FOO" });
    ASSERT_TRUE (db.manager.insertBank (1, "Other", {}, false));
    ASSERT_TRUE (db.manager.insertPreset (1, -1, "Zebra", 0, nullptr, true, false));

    // The slots are bright 0, Warm 1, Foo 2, ghost 3, air 4, foo 5 and FOO 6; the empty one still
    // takes a number.
    const auto index = buildPresetNameIndex (db.manager);
    // "Foo", "foo" and "FOO" share one entry, spelt as in the first slot, pointing at the last.
    const std::vector<std::pair<juce::String, int>> expected = {
        { "air", 4 }, { "bright", 0 }, { "Foo", 6 }, { "Warm", 1 }
    };
    EXPECT_EQ (entries (index), expected);
    EXPECT_EQ (index.count ("WARM"), 1u);
    EXPECT_EQ (index.count ("ghost"), 0u) << "an empty slot has no entry";
}

TEST (PresetNameIndex, IsEmptyWithoutBank0OrWithTheDatabaseClosed)
{
    UserDatabase db;
    EXPECT_TRUE (buildPresetNameIndex (db.manager).empty());

    db.fillBank0 ({ "a" });
    db.manager.close();
    EXPECT_TRUE (buildPresetNameIndex (db.manager).empty());
}
