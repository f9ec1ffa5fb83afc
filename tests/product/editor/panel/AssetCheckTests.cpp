/*
 * Runs the asset check in a child process, once for each box with one byte changed and once with
 * the boxes intact, and compares what the child reports. Each round copies the staged folder to a
 * new temporary place, damages at most one file, and passes the copy and a data folder to the
 * child. The child prints "key: value" lines, from which runChild builds a map. The reported
 * content shows whether the editor or the error label came up, and "checked" shows how far the
 * check went.
 */
#include "StagedBoxes.h"

#include "product/editor/panel/AssetBoxes.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
juce::String folderOf (const AssetBoxInfo& info)
{
    return info.path.containsChar ('/') ? info.path.upToFirstOccurrenceOf ("/", false, false) : "(root)";
}

/** What the check child tells, by key ("content", "text", "checked"). Its whole output goes on to this test's, so
    that its assertions and leak reports fail the test too. */
std::map<juce::String, juce::String> runChild (const juce::File& share, const juce::File& data)
{
    juce::ChildProcess child;
    EXPECT_TRUE (child.start (
        juce::StringArray { KEST_TEST_ASSET_CHECK_CHILD, share.getFullPathName(), data.getFullPathName() }));
    // Read before waiting: this drains the pipe until the child ends, so a long output cannot fill
    // it and block the child.
    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (child.waitForProcessToFinish (30000));
    EXPECT_EQ (child.getExitCode(), 0u);
    std::cout << output;

    std::map<juce::String, juce::String> told;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.containsChar (':'))
            told[line.upToFirstOccurrenceOf (":", false, false)] = line.fromFirstOccurrenceOf (": ", false, false);
    return told;
}
} // namespace

TEST (AssetCheck, OneChangedByteInAnyBoxShowsTheErrorLabelAfterCheckingOnlyTheBoxesBeforeIt)
{
    const auto& order = AssetBoxes::getInCheckOrder();
    ASSERT_EQ (order.size(), 14u);
    ASSERT_EQ (folderOf (*order[0]), "scribble");

    // One round more than there are boxes: the last, with changed equal to the size, leaves them
    // all intact.
    for (size_t changed = 0; changed <= order.size(); ++changed)
    {
        const bool intact = changed == order.size();
        SCOPED_TRACE (intact ? "no box changed" : folderOf (*order[changed]).toStdString());
        juce::TemporaryFile root;
        const auto share = root.getFile().getChildFile ("share");
        const auto system = share.getChildFile ("Vantorel/Kest Arvel");
        ASSERT_TRUE (kest::test::stagedSystemFolder().copyDirectoryTo (system));

        if (! intact)
        {
            const auto file = system.getChildFile ("assets_box").getChildFile (order[changed]->path);
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));
            // XOR with 0x40 flips one bit, so the byte is sure to differ while the file keeps its
            // size; only a check of the contents can notice it.
            data[data.getSize() / 3] = (char) (data[data.getSize() / 3] ^ 0x40);
            ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
        }

        // The changed box itself is not listed. With the third box changed, for example, this
        // gives "scribble (root)".
        juce::StringArray before;
        for (size_t i = 0; i < (intact ? order.size() : changed); ++i)
            before.add (folderOf (*order[i]));

        auto told = runChild (share, root.getFile().getChildFile ("data"));
        if (intact)
        {
            EXPECT_EQ (told["content"], "editor");
        }
        else
        {
            EXPECT_EQ (told["content"], "label error message");
            // The bars stand where the message has line breaks, which keeps it on one line for
            // runChild.
            EXPECT_EQ (told["text"],
                       "Error loading graphic resources.||To fix the issue, please re-install|Kest Arvel ver. 1.2.5");
        }
        EXPECT_EQ (told["checked"], before.joinIntoString (" ")) << "checked in order, stopping at the changed box";
    }
}
