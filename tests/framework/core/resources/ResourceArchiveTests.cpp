/*
 * Checks the resource archive from both ends: the repository must open the staged archive with the
 * compiled-in key and digest, and the generator must make that same archive reproducibly. The
 * generator runs as a child process on a source folder and writes an archive and a digest header,
 * which are read back and compared. The staged archive links the tests, since a fresh run has to
 * match it byte for byte. Broken sources must give a failing exit code, a message that names the
 * culprit and no archive.
 */
#include "assets/ArchiveKey.h"
#include "assets/ResourceArchiveDigest.h"
#include "framework/core/resources/StuffRepository.h"

#include <gtest/gtest.h>

namespace
{
const juce::File stagedArchive (KEST_TEST_RESOURCE_ARCHIVE);

struct GeneratorRun
{
    juce::uint32 exitCode;
    juce::String output;
};

GeneratorRun runGenerator (const juce::File& sources, const juce::File& folder, const juce::String& timeZone = "UTC")
{
    juce::ChildProcess child;
    // Going through env sets the time zone for the child alone, so this process keeps its own.
    const juce::StringArray command { "/usr/bin/env",
                                      "TZ=" + timeZone,
                                      KEST_TEST_ASSET_GENERATOR,
                                      "resource-archive",
                                      "--sources=" + sources.getFullPathName(),
                                      "--output=" + folder.getChildFile ("box_main.bin").getFullPathName(),
                                      "--digest-header=" + folder.getChildFile ("Digest.h").getFullPathName() };

    // A failed start still fails the refusal test: 127 passes its exit code check, but this text
    // holds none of the expected messages.
    if (! child.start (command))
        return { 127, "cannot start the generator" };

    // Reading comes before waiting, because a child that fills the pipe would block and not
    // finish.
    auto output = child.readAllProcessOutput();
    // The output can end before the process does, and the exit code reads 0 until it has.
    child.waitForProcessToFinish (60000);
    return { child.getExitCode(), output };
}

// An unreadable file gives an empty block, so two missing files compare equal; callers must check
// the size as well.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
} // namespace

TEST (ResourceArchive, OpensWithTheConfiguredKeyAndDigest)
{
    vx::StuffRepository repository (vx::assets::getResourceArchiveKey());
    ASSERT_EQ (stagedArchive.getFileName(), vx::assets::resourceArchiveFileName);
    ASSERT_TRUE (repository.loadEncryptedArchive (stagedArchive, vx::assets::resourceArchiveMd5));

    for (const auto* name :
         { "/vector/icons/buttons/tick-on", "/vector/icons/buttons/tick-off", "/vector/icons/buttons/close-on",
           "/vector/icons/buttons/close-off", "/vector/icons/buttons/combo", "/vector/trash" })
    {
        auto* drawable = repository.getDrawable (name);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    }

    // Each face carries glyphs of its own: a face that fell back to the default font would measure the same.
    const juce::String text = juce::CharPointer_UTF8 ("Kest Arvel \xe2\x80\x93 Pr\xc3\xa9sets \xe2\x82\xac");
    float previousWidth = 0.0f;

    // The faces run from light to bold, and each must measure strictly wider than the one before,
    // so the order of this list matters.
    for (const auto* name : { "Myriad Pro Regular", "Myriad Pro Semibold", "Myriad Pro Bold" })
    {
        const auto& typeface = repository.getTypeface (name);
        ASSERT_NE (typeface, nullptr) << name;
        EXPECT_EQ (typeface->getName(), name);
        EXPECT_GT (typeface->getAscent(), 0.5f) << name;

        juce::Path outline;
        EXPECT_TRUE (typeface->getOutlineForGlyph ((int) juce::juce_wchar (0x20ac), outline)) << name;
        EXPECT_FALSE (outline.isEmpty()) << name;

        const auto width = typeface->getStringWidth (text);
        EXPECT_GT (width, previousWidth) << name;
        previousWidth = width;
    }
}

TEST (ResourceArchive, GeneratorRunsGiveIdenticalBytes)
{
    // TemporaryFile only picks a unique name, so the directories have to be created before the
    // generator writes into them.
    const juce::TemporaryFile first, second;
    ASSERT_TRUE (first.getFile().createDirectory());
    ASSERT_TRUE (second.getFile().createDirectory());
    const juce::File sources (KEST_TEST_ASSET_SOURCES);

    const auto a = runGenerator (sources, first.getFile(), "UTC");
    ASSERT_EQ (a.exitCode, 0u) << a.output;
    // Another time zone makes any local time stored in the archive show up as a byte difference.
    const auto b = runGenerator (sources, second.getFile(), "Pacific/Auckland");
    ASSERT_EQ (b.exitCode, 0u) << b.output;

    const auto archive = bytesOf (first.getFile().getChildFile ("box_main.bin"));
    EXPECT_GT (archive.getSize(), 0u);
    EXPECT_TRUE (archive == bytesOf (second.getFile().getChildFile ("box_main.bin")));
    EXPECT_TRUE (archive == bytesOf (stagedArchive));

    const auto header = first.getFile().getChildFile ("Digest.h").loadFileAsString();
    EXPECT_EQ (header, second.getFile().getChildFile ("Digest.h").loadFileAsString());
    // The quotes make the digest match as a whole string literal, not as part of a longer one.
    EXPECT_TRUE (header.contains (juce::String ("\"") + vx::assets::resourceArchiveMd5 + "\"")) << header;
}

TEST (ResourceArchive, GeneratorRefusesBrokenSources)
{
    struct Case
    {
        const char* what;
        const char* file;
        const char* content;
        const char* message;
    };

    const Case cases[] = {
        { "a drawing that is not SVG", "box_main/vector/bad.svg", "<html/>", "bad.svg" },
        { "a manifest line of unknown kind", "box_main.txt", "picture a.png = b.png\n", "box_main.txt:1:" },
        { "a missing font", "box_main.txt", "typeface fonts/X.bin = missing.ttf\n", "missing.ttf" },
    };

    for (const auto& c : cases)
    {
        const juce::TemporaryFile sources, output;
        ASSERT_TRUE (sources.getFile().getChildFile ("box_main").createDirectory());
        ASSERT_TRUE (output.getFile().createDirectory());
        // This valid manifest is the baseline; a case that names box_main.txt overwrites it below,
        // while the SVG case keeps it.
        ASSERT_TRUE (sources.getFile().getChildFile ("box_main.txt").replaceWithText ("# nothing else\n"));
        ASSERT_TRUE (sources.getFile().getChildFile (c.file).create());
        ASSERT_TRUE (sources.getFile().getChildFile (c.file).replaceWithText (c.content));

        const auto run = runGenerator (sources.getFile(), output.getFile());
        EXPECT_NE (run.exitCode, 0u) << c.what;
        EXPECT_TRUE (run.output.contains (c.message)) << c.what << ": " << run.output;
        EXPECT_FALSE (output.getFile().getChildFile ("box_main.bin").exists()) << c.what;
    }
}
