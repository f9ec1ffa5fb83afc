/*
 * Checks what may be handed to the system's opener, how the opener is started, how a failure is
 * reported, and which characters the text prompt accepts. The opener tests put a stub script named
 * xdg-open on the PATH, which logs its argument to a file. As the opener runs in its own process,
 * they poll for that log afterwards. The prompt test needs a real window and types into its editor
 * directly.
 */
#include "MessageLoop.h"
#include "ScopedEnvironment.h"
#include "WindowManagerAtoms.h"

#include "framework/core/ui/DialogPresenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST (SystemOpener, AcceptsOnlyExistingFilesAndPlainWebAddresses)
{
    // createTempFile only picks an unused name and creates nothing, so the folder is made in the
    // next step.
    const auto folder = juce::File::createTempFile ("opener");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("manual with spaces.pdf");
    ASSERT_TRUE (file.replaceWithText ("x"));

    struct Case
    {
        juce::String given;
        juce::String expected;
    };
    // An empty expectation means refused. Accepted web addresses come back unchanged, even with an
    // upper-case scheme, whereas a file URL comes back as the plain path, its escaped spaces
    // decoded.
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
    // The stub logs the number of arguments and the first one, as "1|target". The line ending is
    // set to "\n" because JUCE's default "\r\n" would leave a carriage return after "/bin/sh", and
    // the script would not start.
    ASSERT_TRUE (stub.replaceWithText (
        "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (stub.setExecutePermission (true));

    // A shell would run the touch command, split the text at the semicolon and hand over something
    // else. Arriving unchanged as a single argument shows that no shell took part.
    const juce::String target = folder.getFullPathName() + "/$(touch injected); echo";
    {
        const vx::test::ScopedEnvironment path ("PATH",
                                                folder.getFullPathName() + ":" + juce::String (std::getenv ("PATH")));
        EXPECT_TRUE (vx::startSystemOpener (target));
    }

    // Waits at most 200 times 10 ms, two seconds, for the separate process to write its log.
    for (int i = 0; i < 200 && ! log.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (log.loadFileAsString().trim(), "1|" + target);
    EXPECT_FALSE (folder.getChildFile ("$(touch injected); echo").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
    folder.deleteRecursively();
}

TEST (SystemOpener, AnOpenerThatCannotBeStartedFailsNamingWhatWasToBeOpened)
{
    const auto folder = juce::File::createTempFile ("opener-missing");
    ASSERT_TRUE (folder.createDirectory());
    const auto manual = folder.getChildFile ("Manual.pdf");
    ASSERT_TRUE (manual.replaceWithText ("x"));
    const auto bin = folder.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto stub = bin.getChildFile ("xdg-open");
    const auto log = folder.getChildFile ("log");

    const struct
    {
        const char* what;
        bool stubExists, stubRuns;
        juce::String reason; ///< empty: it starts
    } cases[] = {
        { "no opener on the PATH", false, false, "No such file or directory" },
        { "an opener that may not be run", true, false, "Permission denied" },
        { "an opener that runs", true, true, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes the stub of the row before, so each row starts with an empty folder.
        stub.deleteFile();
        if (c.stubExists)
        {
            ASSERT_TRUE (stub.replaceWithText ("#!/bin/sh\necho \"$1\" > '" + log.getFullPathName() + "'\n", false,
                                               false, "\n"));
            // Without the execute bit the file is found but cannot be run, which gives "Permission
            // denied" rather than "No such file or directory".
            ASSERT_TRUE (stub.setExecutePermission (c.stubRuns));
        }
        // The PATH holds nothing but this folder, so an xdg-open installed on the machine cannot
        // stand in for the stub. The stub still runs: its interpreter has an absolute path and
        // echo is built into the shell.
        vx::test::ScopedEnvironment path ("PATH", bin.getFullPathName());

        const auto opened = vx::DialogPresenter::get().openWithSystem (manual.getFullPathName());
        EXPECT_EQ (opened.wasOk(), c.reason.isEmpty()) << opened.getErrorMessage();
        if (c.reason.isNotEmpty())
            EXPECT_EQ (opened.getErrorMessage(), "Unable to open \"" + manual.getFullPathName() +
                                                     "\": xdg-open could not be started (" + c.reason + ")");
    }
    // Only the last row starts a stub, so the log can hold no other row's argument.
    for (int i = 0; i < 200 && ! log.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (log.loadFileAsString().trim(), manual.getFullPathName()) << "the one that runs got the file";

    // Neither the file nor its folder exists, and the message must contain the folder's path.
    const auto refused = vx::DialogPresenter::get().revealToUser (folder.getChildFile ("gone/file.pdf"));
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains (folder.getChildFile ("gone").getFullPathName()));
    folder.deleteRecursively();
}
} // namespace

TEST (TextPrompt, TakesNoCharacterThatADocumentCannotHold)
{
    // The toolkit would write a control character into a state as a reference that no reader takes back.
    vx::test::announceWindowManagerAtoms();
    vx::DialogPresenter::TextQuestion question;
    question.title = "New preset";
    question.editorName = "presetName";
    question.maximumLength = 8;
    auto prompt = vx::DialogPresenter::get().askForTextAsync (question, nullptr);
    auto* window = dynamic_cast<juce::AlertWindow*> (prompt.get());
    ASSERT_NE (window, nullptr);
    auto* editor = window->getTextEditor ("presetName");
    ASSERT_NE (editor, nullptr);

    // Of this text the two control characters and U+FFFE are dropped, while the tab, which XML
    // allows, stays. That leaves "ab", tab and "c", four characters, so four more fit under the
    // limit of 8: "defg". The literal is split after \x01 because the "b" that follows would
    // otherwise be read as another hex digit.
    editor->insertTextAtCaret (juce::String ("a\x01"
                                             "b\tc\x1b") +
                               juce::String::charToString (0xfffe) + "defghij");
    EXPECT_EQ (editor->getText(), "ab\tcdefg") << "kept out, and the length counted without them";
    // The modal state ends before the window is deleted, and the loop then runs briefly so that
    // callbacks still queued are delivered within this test.
    window->exitModalState (0);
    prompt.reset();
    vx::test::pumpFor (30);
}
