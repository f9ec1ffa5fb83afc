/*
 * Runs the sprite box generator as a child process and judges it by its exit code, its console
 * output and the files it leaves. Two runs into separate folders are compared with each other and
 * then with the staged boxes and registry header, so both unstable output and outdated staged
 * files show up.
 */
#include "StagedBoxes.h"

#include <gtest/gtest.h>

namespace
{
// Gives an empty string on exit code 0, otherwise the child's output, so that a failed comparison
// with "" prints the reason.
juce::String runGenerator (const juce::File& folder)
{
    juce::ChildProcess child;
    const juce::StringArray command { "/usr/bin/env",
                                      "TZ=Pacific/Chatham",
                                      KEST_TEST_ASSET_GENERATOR,
                                      "sprite-boxes",
                                      juce::String ("--sources=") + KEST_TEST_ASSET_SOURCES,
                                      "--output=" + folder.getChildFile ("assets_box").getFullPathName(),
                                      "--registry-header=" + folder.getChildFile ("Registry.h").getFullPathName() };

    if (! child.start (command))
        return "cannot start the generator";

    // Reading comes before waiting: a child with much to print would block on a full pipe if
    // nobody emptied it.
    auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (120000);
    return child.getExitCode() == 0 ? juce::String() : output;
}
} // namespace

TEST (SpriteBoxGenerator, MakesTheSameBytesOnEveryRun)
{
    juce::TemporaryFile first, second;
    ASSERT_EQ (runGenerator (first.getFile()), "");
    ASSERT_EQ (runGenerator (second.getFile()), "");

    using kest::test::filesBelow;
    const auto made = filesBelow (first.getFile().getChildFile ("assets_box"));
    EXPECT_EQ (made.size(), 14u);
    EXPECT_TRUE (made == filesBelow (second.getFile().getChildFile ("assets_box")));
    EXPECT_TRUE (made == filesBelow (kest::test::stagedBoxFolder())) << "the staged boxes are stale";

    const auto registry = first.getFile().getChildFile ("Registry.h").loadFileAsString();
    EXPECT_EQ (registry, second.getFile().getChildFile ("Registry.h").loadFileAsString());
    EXPECT_EQ (registry, juce::File (KEST_TEST_BOX_REGISTRY_HEADER).loadFileAsString());
}

TEST (SpriteBoxGenerator, RefusesAMissingManifest)
{
    // The temporary file is a path that nothing has created, so the sources folder holds no
    // manifest.
    juce::TemporaryFile folder;
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray {
        KEST_TEST_ASSET_GENERATOR, "sprite-boxes", "--sources=" + folder.getFile().getFullPathName(),
        "--output=" + folder.getFile().getChildFile ("out").getFullPathName(),
        "--registry-header=" + folder.getFile().getChildFile ("R.h").getFullPathName() }));
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    EXPECT_NE (child.getExitCode(), 0u);
    EXPECT_TRUE (output.contains ("missing manifest")) << output;
    // The refusal must come before the output folder is made.
    EXPECT_FALSE (folder.getFile().getChildFile ("out").exists());
}
