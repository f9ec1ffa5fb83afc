/*
 * Checks where a box file is looked for and when it counts as valid for the size and MD5 digest
 * described with it. The tests share one root folder from boxRootForTests, and install() writes a
 * file below it together with a matching description that a case may then alter. The answer for a
 * path is kept once given, so each case needs a path that no other case has asked about.
 */
#include "BoxRoot.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using vx::test::boxRootForTests;

/** Writes content under the root and describes it as it is. */
AssetBoxInfo install (const juce::String& path, const juce::String& content)
{
    const auto file = boxRootForTests().getChildFile (path);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (content);
    // Size and digest are read back from the disk, so they match the bytes as written.
    return { path, (int) file.getSize(), juce::MD5 (file).toHexString() };
}
} // namespace

TEST (BoxFiles, FilesAreFoundBelowTheRootFolder)
{
    const auto& root = boxRootForTests();
    // No description gives an empty File, not the root folder itself.
    EXPECT_EQ (vx::box::getBoxFile (nullptr), juce::File());

    const AssetBoxInfo inFolder { "input/0123456789abcdef0123456789abcdef.box", 0, {} };
    EXPECT_EQ (vx::box::getBoxFile (&inFolder), root.getChildFile ("input/0123456789abcdef0123456789abcdef.box"));

    const AssetBoxInfo atRoot { "0123456789abcdef0123456789abcdef.box", 0, {} };
    EXPECT_EQ (vx::box::getBoxFile (&atRoot), root.getChildFile ("0123456789abcdef0123456789abcdef.box"));
}

TEST (BoxFiles, AFileIsValidWithItsSizeAndDigest)
{
    auto info = install ("valid/a.box", "the box content");
    EXPECT_TRUE (vx::box::isBoxFileValid (info));

    auto upper = install ("valid/upper.box", "another content");
    // Hex digits count the same in either case.
    upper.md5 = upper.md5.toUpperCase();
    EXPECT_TRUE (vx::box::isBoxFileValid (upper));

    auto digest = install ("invalid/digest.box", "a content");
    // The size still matches, so only the digest can make this file invalid.
    digest.md5 = juce::MD5 (juce::String ("other").toUTF8()).toHexString();
    EXPECT_FALSE (vx::box::isBoxFileValid (digest));

    // JUCE reports size 0 for a file that does not exist, so comparing sizes alone would let this
    // one pass.
    const AssetBoxInfo missing { "invalid/missing.box", 0, juce::MD5().toHexString() };
    EXPECT_FALSE (vx::box::isBoxFileValid (missing));

    // This folder exists by now, because the first case wrote into it.
    const AssetBoxInfo folder { "valid", 0, juce::MD5().toHexString() };
    EXPECT_FALSE (vx::box::isBoxFileValid (folder));
}

TEST (BoxFiles, AWrongSizeIsInvalidWithoutHashing)
{
    // Reading a pipe that nobody writes blocks: hashing it would hang the test.
    const auto pipe = boxRootForTests().getChildFile ("pipe/p.box");
    pipe.getParentDirectory().createDirectory();
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // A pipe reports size 0, which differs from 12, so the answer must come before the pipe is
    // opened.
    const AssetBoxInfo info { "pipe/p.box", 12, juce::MD5().toHexString() };
    EXPECT_FALSE (vx::box::isBoxFileValid (info));
}

TEST (BoxFiles, TheFirstAnswerForAPathStands)
{
    const auto info = install ("cached/good.box", "first content");
    EXPECT_TRUE (vx::box::isBoxFileValid (info));

    // The new text is as long as the old one, 13 bytes, so only hashing again could tell them
    // apart.
    boxRootForTests().getChildFile (info.path).replaceWithText ("first CONTENT");
    EXPECT_TRUE (vx::box::isBoxFileValid (info));
    boxRootForTests().getChildFile (info.path).deleteFile();
    EXPECT_TRUE (vx::box::isBoxFileValid (info));

    // The question comes before the file exists, and that refusal stands even after a matching
    // file is installed.
    const AssetBoxInfo late { "cached/late.box", 4, juce::MD5 (juce::String ("late").toUTF8()).toHexString() };
    EXPECT_FALSE (vx::box::isBoxFileValid (late));
    install (late.path, "late");
    EXPECT_FALSE (vx::box::isBoxFileValid (late));
}
