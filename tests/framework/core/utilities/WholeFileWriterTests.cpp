/*
 * Checks that replacing a file is all or nothing: the target holds either its old bytes or the new
 * ones, and no temporary file stays beside it. Most checks run through a list of callables, so
 * writing from memory and copying from another file must meet the same expectations. Each test
 * works in a scratch folder of its own and compares contents, permissions, exact error messages
 * and the names left in the folder. The full-disk test runs its checks on a mounted small disk
 * where there is one, and on a simulated write fault in every case.
 */
#include "ScopedMount.h"
#include "ScratchFolder.h"

#include "framework/core/utilities/WholeFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using vx::WholeFileWriter;

namespace
{
// Byte i is (i * 31 + seed) mod 256, so seed 1 gives 1, 32, 63 and so on. Blocks made with
// different small seeds differ from their first byte, which tells old content from new.
juce::MemoryBlock bytesOf (int size, int seed)
{
    juce::MemoryBlock block ((size_t) size);
    for (int i = 0; i < size; ++i)
        block[(size_t) i] = (char) ((i * 31 + seed) & 0xff);
    return block;
}

// The result of the load is dropped: a missing file gives an empty block, which then fails the
// comparison with the expected bytes.
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** Everything in the folder, hidden files too, but the names given. */
juce::StringArray othersIn (const juce::File& folder, const juce::StringArray& expected)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (! expected.contains (f.getFileName()))
            names.add (f.getFileName());
    return names;
}

using Write = std::function<juce::Result (const juce::File& target)>;

/** The two ways in, each putting the same new bytes at the target. */
struct Way
{
    const char* what;
    Write write;
};

// Writes source.bin into the folder as a side effect, so a caller that lists the same folder must
// expect that name. The lambdas capture by value and stay usable after this function's locals are
// gone.
std::vector<Way> waysToWrite (const juce::File& folder, const juce::MemoryBlock& fresh)
{
    const auto source = folder.getChildFile ("source.bin");
    source.replaceWithData (fresh.getData(), fresh.getSize());
    return { { "bytes", [fresh] (const juce::File& t) { return WholeFileWriter::write (t, fresh); } },
             { "copy", [source] (const juce::File& t) { return WholeFileWriter::copy (source, t); } } };
}
} // namespace

TEST (WholeFileWriter, ReplacesTheTargetWholeAndLeavesNothingBeside)
{
    vx::test::ScratchFolder folder;
    // 65613 bytes, just past 64 KiB, so the length is no round block size.
    const auto fresh = bytesOf (65536 + 77, 1);
    for (const auto& way : waysToWrite (folder.get(), fresh))
    {
        SCOPED_TRACE (way.what);
        const auto target = folder.getChildFile ("target.bin");
        target.replaceWithText ("old");
        ::chmod (target.getFullPathName().toRawUTF8(), 0640);
        ASSERT_TRUE (way.write (target).wasOk());
        EXPECT_EQ (contentOf (target), fresh);
        struct stat info;
        ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
        // 0640 differs from the 0644 expected of a new file below, so this tells kept permissions
        // from default ones.
        EXPECT_EQ (info.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
        EXPECT_EQ (othersIn (folder.get(), { "target.bin", "source.bin" }), juce::StringArray());

        // With the target gone, the same write now has to create a file instead of replacing one.
        ASSERT_TRUE (target.deleteFile());
        ASSERT_TRUE (way.write (target).wasOk());
        ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0644u) << "a new file is readable by all, as the toolkit's are";
    }

    const auto text = folder.getChildFile ("text.xml");
    ASSERT_TRUE (WholeFileWriter::writeText (text, juce::CharPointer_UTF8 ("<a b=\"\xc3\xa9\"/>")).wasOk());
    // Ten characters but eleven bytes, as the accented letter takes two in UTF-8; a byte order
    // mark or a terminating zero would show up here.
    EXPECT_EQ (text.getSize(), 11);
}

TEST (WholeFileWriter, FailuresSayWhyAndLeaveTheTargetAsItWas)
{
    vx::test::ScratchFolder folder;
    const auto target = folder.getChildFile ("target.bin");
    const auto quoted = [] (const juce::File& f) { return "\"" + f.getFullPathName() + "\""; };

    const auto directory = folder.getChildFile ("a folder");
    directory.createDirectory();
    EXPECT_EQ (WholeFileWriter::write (directory, "x", 1).getErrorMessage(),
               quoted (directory) + " already exists and is a directory");
    EXPECT_TRUE (directory.isDirectory());

    const auto unreachable = folder.getChildFile ("missing").getChildFile ("target.bin");
    EXPECT_EQ (WholeFileWriter::write (unreachable, "x", 1).getErrorMessage(),
               "Unable to write to " + quoted (unreachable) + " (No such file or directory)");

    const auto missing = folder.getChildFile ("nothing.bin");
    EXPECT_EQ (WholeFileWriter::copy (missing, target).getErrorMessage(),
               "Unable to read from " + quoted (missing) + " (No such file or directory)");
    // The target has not been created yet at this point, so a failed copy must not bring it into
    // being.
    EXPECT_FALSE (target.exists());

    const auto large = folder.getChildFile ("large.bin");
    large.replaceWithText ("0123456789");
    target.replaceWithText ("old");
    // Ten bytes against a limit of nine, the smallest excess there is.
    EXPECT_EQ (WholeFileWriter::copy (large, target, 9).getErrorMessage(),
               quoted (large) + " is larger than 9 bytes and is not copied");
    EXPECT_EQ (target.loadFileAsString(), "old");
    // Covers all the failures above; a folder "missing" created on the way would be listed too.
    EXPECT_EQ (othersIn (folder.get(), { "target.bin", "large.bin", "a folder" }), juce::StringArray());
}

// A disk that fills up while the file is written: a real one when a small tmpfs can be mounted, else the helper's
// own seam, which cuts every file short at the same place.
TEST (WholeFileWriter, ADiskThatFillsUpLeavesTheOldTargetWholeAndNoTemporaryFile)
{
    vx::test::ScratchFolder scratch;
    const auto disk = scratch.getChildFile ("disk");
    auto mount = vx::test::ScopedMount::smallDisk (disk, 256);
    const auto fresh = bytesOf (65536 * 2, 2);

    for (const bool realDisk : { true, false })
    {
        SCOPED_TRACE (realDisk ? "a full tmpfs" : "the write-fault seam");
        if (realDisk && ! mount.isMounted())
        {
            RecordProperty ("full_tmpfs_skipped", mount.whyNot().toStdString());
            continue;
        }
        const auto folder = realDisk ? disk : scratch.getChildFile ("seam");
        folder.createDirectory();
        // The source lies in the scratch folder, outside the one under test, so it takes no room
        // on the small disk and stays out of the leftover check.
        const auto ways = waysToWrite (scratch.get(), fresh);
        const auto target = folder.getChildFile ("target.bin");
        const auto old = bytesOf (1000, 3);
        // The old target must be in place before the disk is filled, or there would be no room for
        // it.
        ASSERT_TRUE (target.replaceWithData (old.getData(), old.getSize()));

        // Declared outside the branch so that the simulated fault lasts through both ways of
        // writing; it stays null on the real disk.
        std::unique_ptr<WholeFileWriter::ScopedDiskFull> seam;
        if (realDisk)
            vx::test::ScopedMount::fill (folder);
        else
            seam = std::make_unique<WholeFileWriter::ScopedDiskFull> (4096);

        for (const auto& way : ways)
        {
            SCOPED_TRACE (way.what);
            const auto result = way.write (target);
            ASSERT_TRUE (result.failed());
            EXPECT_EQ (result.getErrorMessage(), "An error occurred when writing to \"" + target.getFullPathName() +
                                                     "\" (No space left on device)");
            EXPECT_EQ (contentOf (target), old);
            // Names that are absent do no harm in the expected list, so "filler" can stand here
            // for both runs.
            EXPECT_EQ (othersIn (folder, { "target.bin", "filler" }), juce::StringArray());

            const auto fresh2 = folder.getChildFile ("new.bin");
            EXPECT_TRUE (way.write (fresh2).failed());
            EXPECT_FALSE (fresh2.exists()) << "no cut-short file where there was none";
        }
    }
}
