#include "ScopedEnvironment.h"

#include "framework/core/ui/DialogPresenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST (SystemOpener, AcceptsOnlyExistingFilesAndPlainWebAddresses)
{
    const auto folder = juce::File::createTempFile ("opener");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("manual with spaces.pdf");
    ASSERT_TRUE (file.replaceWithText ("x"));

    struct Case
    {
        juce::String given;
        juce::String expected;
    };
    const Case cases[] = {
        { "https://example.invalid/download?v=1.2.6", "https://example.invalid/download?v=1.2.6" },
        { "HTTP://example.invalid/", "HTTP://example.invalid/" },
        { "https://", "" },
        { "https://example.invalid/a b", "" },
        { "https://example.invalid/\"; rm -rf ~", "" },
        { "https://example.invalid/`id`", "" },
        { "javascript:alert(1)", "" },
        { "ftp://example.invalid/file", "" },
        { "file:///etc/passwd-does-not-exist", "" },
        { juce::URL (file).toString (false), file.getFullPathName() },
        { file.getFullPathName(), file.getFullPathName() },
        { folder.getFullPathName(), folder.getFullPathName() },
        { "relative/path.pdf", "" },
        { "-help", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vx::checkedTargetForSystemOpener (c.given), c.expected) << c.given;

    folder.deleteRecursively();
}

TEST (SystemOpener, StartsTheOpenerWithOneArgumentAndNoShell)
{
    const auto folder = juce::File::createTempFile ("opener-bin");
    ASSERT_TRUE (folder.createDirectory());
    const auto log = folder.getChildFile ("log");
    const auto stub = folder.getChildFile ("xdg-open");
    ASSERT_TRUE (stub.replaceWithText (
        "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (stub.setExecutePermission (true));

    const juce::String target = folder.getFullPathName() + "/$(touch injected); echo";
    {
        const vx::test::ScopedEnvironment path ("PATH",
                                                folder.getFullPathName() + ":" + juce::String (std::getenv ("PATH")));
        EXPECT_TRUE (vx::startSystemOpener (target));
    }

    for (int i = 0; i < 200 && ! log.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (log.loadFileAsString().trim(), "1|" + target);
    EXPECT_FALSE (folder.getChildFile ("$(touch injected); echo").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
    folder.deleteRecursively();
}
} // namespace
