/*
 * Shows alert windows, text prompts and file choosers, and hands files and web addresses to
 * xdg-open. Callers reach a presenter through DialogPresenter::get(), which follows the shared
 * pointer installed and falls back to the desktop presenter when it is null; ScopedOverride swaps
 * that pointer. Toolkit alert windows start in createAlertWindow, and createTextPrompt adds a
 * filtered field to one. An open chooser is kept alive in a list until a message posted from its
 * own callback drops it. openWithSystem checks the target first and then starts the opener through
 * a double fork.
 */
#include "framework/core/ui/DialogPresenter.h"

#include "framework/core/ui/ToolkitFileChooser.h"
#include "framework/core/utilities/TextUtilities.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

namespace vx
{
namespace
{
juce::LookAndFeel& lookAndFeelFor (juce::LookAndFeel* chosen, juce::Component* associated)
{
    if (chosen != nullptr)
        return *chosen;
    if (associated != nullptr)
        return associated->getLookAndFeel();
    return juce::LookAndFeel::getDefaultLookAndFeel();
}

// The look-and-feel is needed before the window exists, because it is the factory that builds it.
// The caller owns the result.
std::unique_ptr<juce::AlertWindow> createAlertWindow (juce::LookAndFeel* chosen, juce::Component* associated,
                                                      const juce::String& title, const juce::String& message,
                                                      const juce::String& button1, const juce::String& button2,
                                                      juce::MessageBoxIconType icon, int numButtons)
{
    auto& lookAndFeel = lookAndFeelFor (chosen, associated);
    std::unique_ptr<juce::AlertWindow> window (
        lookAndFeel.createAlertWindow (title, message, button1, button2, {}, icon, numButtons, associated));
    // Only a look named by the caller is set on the window as well; it is not owned, so it has to
    // outlive the window.
    if (chosen != nullptr)
        window->setLookAndFeel (chosen);
    return window;
}

/** Keeps out of a prompt's field what no XML document can hold (control characters but the tab, U+FFFE, U+FFFF):
    the toolkit would write such a name or note into a state as a reference that no reader takes back. */
class DocumentTextRestriction : public juce::TextEditor::LengthAndCharacterRestriction
{
public:
    explicit DocumentTextRestriction (int maximumLength)
        : juce::TextEditor::LengthAndCharacterRestriction (maximumLength, {})
    {
    }

    // Filters before the base class applies the length limit, so dropped characters use up none of
    // it: pasting "a", two line breaks and "bc" into an empty field of limit 3 gives "abc", where
    // cutting first would leave "a".
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
    {
        juce::String kept;
        for (auto p = newInput.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // Line breaks fall below 0x20 and are dropped, not turned into spaces.
            if ((c >= 0x20 || c == '\t') && c != 0xfffe && c != 0xffff)
                kept += juce::String::charToString (c);
        }
        return juce::TextEditor::LengthAndCharacterRestriction::filterNewText (editor, kept);
    }
};

std::unique_ptr<juce::AlertWindow> createTextPrompt (const DialogPresenter::TextQuestion& q)
{
    auto window = createAlertWindow (q.lookAndFeel, q.associatedComponent, q.title, q.message, q.okText, q.cancelText,
                                     juce::MessageBoxIconType::NoIcon, 2);
    window->addTextEditor (q.editorName, q.text);
    if (auto* editor = window->getTextEditor (q.editorName))
    {
        // The editor owns the filter (second argument true). A maximumLength of 0 or less becomes
        // -1, which the base class takes as no limit.
        editor->setInputFilter (new DocumentTextRestriction (q.maximumLength > 0 ? q.maximumLength : -1), true);
        editor->setSelectAllWhenFocused (q.selectAllWhenFocused);
        // Ahead of the buttons, which take order 1 too but lie below it.
        editor->setExplicitFocusOrder (1);
    }
    // The window takes no typing itself: the keyboard focus it gets goes on to its field. A window manager grants
    // that focus once it has mapped the window, after any focus the prompt asked for on opening went nowhere.
    window->setWantsKeyboardFocus (false);
    return window;
}

// In the prompts with two buttons a modal result of 0 means cancelled or closed, and any other
// result means the OK button.
class DesktopPresenter : public DialogPresenter
{
public:
    bool askOkCancel (const Question& q) override
    {
        auto window = createAlertWindow (q.lookAndFeel, q.associatedComponent, q.title, q.message, q.okText,
                                         q.cancelText, q.icon, 2);
        return window->runModalLoop() != 0;
    }

    void showMessageAsync (const Message& m) override
    {
        if (m.native)
        {
            juce::NativeMessageBox::showMessageBoxAsync (m.icon, m.title, m.message, m.associatedComponent, nullptr);
            return;
        }
        // Ownership leaves the unique_ptr here because the last argument of enterModalState makes
        // the modal manager delete the window once it is dismissed. Deleting it anywhere else too
        // would free it twice.
        auto* window =
            createAlertWindow (m.lookAndFeel, m.associatedComponent, m.title, m.message, m.buttonText, {}, m.icon, 1)
                .release();
        window->enterModalState (true, nullptr, true);
    }

    void showMessageModal (const Message& m) override
    {
        if (m.native)
        {
            juce::NativeMessageBox::showMessageBox (m.icon, m.title, m.message, m.associatedComponent);
            return;
        }
        auto window =
            createAlertWindow (m.lookAndFeel, m.associatedComponent, m.title, m.message, m.buttonText, {}, m.icon, 1);
        window->runModalLoop();
    }

    std::optional<juce::String> askForText (const TextQuestion& q) override
    {
        auto window = createTextPrompt (q);
        if (window->runModalLoop() == 0)
            return std::nullopt;
        // Read while the window is still alive; it goes, along with its editor, as this method
        // returns.
        return window->getTextEditorContents (q.editorName);
    }

    std::unique_ptr<juce::Component> askForTextAsync (const TextQuestion& q,
                                                      std::function<void (std::optional<juce::String>)> done) override
    {
        // The window is returned to the caller, so enterModalState is told not to delete it. The
        // callback can therefore run after the window has gone, and holds a SafePointer that turns
        // null then. It copies the editor's name because q is only a reference and may not last
        // until the prompt ends.
        auto window = createTextPrompt (q);
        juce::Component::SafePointer<juce::AlertWindow> safeWindow (window.get());
        // A window deleted while modal still gets its callback, with 0, once the modal manager notices.
        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [safeWindow, name = q.editorName, done = std::move (done)] (int result)
                                     {
                                         std::optional<juce::String> text;
                                         // Both tests are needed: a cancelled prompt still has a
                                         // window, and a deleted one has no editor left to read.
                                         // Either case passes nullopt to done.
                                         if (result != 0 && safeWindow != nullptr)
                                             text = safeWindow->getTextEditorContents (name);
                                         if (done)
                                             done (text);
                                     }),
                                 false);
        // Asked for after the window has become modal, as a component must be showing to take the
        // focus.
        if (auto* editor = window->getTextEditor (q.editorName))
            editor->grabKeyboardFocus();
        return window;
    }

    void launchDialogAsync (juce::DialogWindow::LaunchOptions& options) override { options.launchAsync(); }

    void chooseFilesAsync (const FileRequest& request,
                           std::function<void (const juce::Array<juce::File>&)> done) override
    {
        if (! juce::FileChooser::isPlatformDialogAvailable())
        {
            // The toolkit's own chooser, with a name field that takes typing (see ToolkitFileChooser).
            auto self = std::make_shared<const void*>();
            // The callback needs the chooser's address to drop it later, but is built before the
            // chooser exists. The shared cell self bridges this: the lambda holds the cell, which
            // is filled right after construction.
            auto chooser = std::make_shared<ToolkitFileChooser> (
                request,
                [this, self, done = std::move (done)] (const juce::Array<juce::File>& results)
                {
                    // The chooser is still running its own callback: let it go afterwards.
                    juce::MessageManager::callAsync ([this, raw = *self] { forget (raw); });
                    if (done)
                        done (results);
                });
            *self = chooser.get();
            choosers.push_back (std::move (chooser));
            return;
        }

        // The first true asks for the desktop's own dialog.
        auto chooser = std::make_shared<juce::FileChooser> (request.title, request.initialFileOrDirectory,
                                                            request.filePatterns, true, false, nullptr);
        // The callback holds a plain pointer: a shared one stored inside the chooser itself would
        // keep it alive for good.
        auto* raw = chooser.get();
        // Stored before launching, since the list is what keeps the chooser alive once this method
        // returns.
        choosers.push_back (chooser);
        raw->launchAsync (request.flags,
                          [this, raw, done = std::move (done)] (const juce::FileChooser& finished)
                          {
                              // Copied out before done runs, so the results do not depend on how
                              // long the chooser lives.
                              const auto results = finished.getResults();
                              // The chooser is still running its own callback: let it go afterwards.
                              juce::MessageManager::callAsync ([this, raw] { forget (raw); });
                              if (done)
                                  done (results);
                          });
    }

    void copyTextToClipboard (const juce::String& text) override { juce::SystemClipboard::copyTextToClipboard (text); }

    juce::String getTextFromClipboard (int maximumBytes) override
    {
        auto text = juce::SystemClipboard::getTextFromClipboard();
        // Counts UTF-8 bytes, not characters, so an "é" counts as 2. Text of exactly maximumBytes
        // is returned; longer text is refused whole, not cut.
        if (static_cast<int64_t> (text.getNumBytesAsUTF8()) > maximumBytes)
            return {};
        return text;
    }

private:
    // The address is only compared, never followed, and an unknown one changes nothing. Erasing
    // the entry destroys the chooser by its real type, which shared_ptr<void> remembers from its
    // creation.
    void forget (const void* chooser)
    {
        for (auto it = choosers.begin(); it != choosers.end(); ++it)
            if (it->get() == chooser)
            {
                // Erasing invalidates the iterator, so the loop has to end here.
                choosers.erase (it);
                return;
            }
    }

    /** The choosers still open: the toolkit's FileChooser, or a ToolkitFileChooser. */
    std::vector<std::shared_ptr<void>> choosers;
};

// Null means that no override is active. Not owned, and not guarded by a lock, so it belongs to
// the message thread.
DialogPresenter* installed = nullptr;

// Refuses 0x20 and below, DEL, quotes, the backtick, angle brackets and the backslash. Characters
// above 0x7f pass, so an address may hold letters beyond ASCII.
bool isSafeInUrl (juce::juce_wchar c)
{
    return c > 0x20 && c != 0x7f && c != '"' && c != '\'' && c != '`' && c != '<' && c != '>' && c != '\\';
}
} // namespace

juce::String checkedTargetForSystemOpener (const juce::String& fileOrUrl)
{
    const auto text = fileOrUrl.trim();
    if (text.startsWithIgnoreCase ("http://") || text.startsWithIgnoreCase ("https://"))
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (! isSafeInUrl (*p))
                return {};
        const juce::URL url (text);
        return url.getDomain().isNotEmpty() ? text : juce::String();
    }

    // Stays empty for text that is neither a file: URL nor an absolute path. An empty File does
    // not exist, so a relative name such as "notes.txt" is refused below.
    juce::File file;
    if (text.startsWithIgnoreCase ("file:"))
    {
        const juce::URL url (text);
        if (! url.isLocalFile())
            return {};
        file = url.getLocalFile();
    }
    else if (juce::File::isAbsolutePath (text))
    {
        file = juce::File (text);
    }
    return file.exists() ? file.getFullPathName() : juce::String();
}

juce::Result startSystemOpener (const juce::String& target)
{
    const auto failure = [] (int error)
    { return juce::Result::fail ("xdg-open could not be started (" + std::generic_category().message (error) + ")"); };

    // Prepared before forking: between fork and exec only async-signal-safe calls are allowed.
    const std::string program = "xdg-open";
    // argv points into these two strings, so they must stay unchanged until execvp has used them.
    const std::string argument = target.toStdString();
    char* const argv[] = { const_cast<char*> (program.c_str()), const_cast<char*> (argument.c_str()), nullptr };

    // The grandchild writes errno into the pipe when it cannot exec the opener; a successful exec closes its end
    // unwritten, so the parent reads either an error or the end of the pipe.
    int report[2];
    // O_CLOEXEC is what lets a successful exec end the parent's read. Without it the running
    // opener would hold the write end, and the read would block until it quit.
    if (pipe2 (report, O_CLOEXEC) != 0)
        return failure (errno);

    const pid_t child = fork();
    if (child < 0)
    {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close (report[0]);
        close (report[1]);
        return failure (error);
    }
    if (child == 0)
    {
        // The grandchild runs the opener; the child exits at once, so nothing is left to reap later.
        close (report[0]);
        // A new session detaches the opener from the program's terminal and process group.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild > 0)
            _exit (0);
        if (grandchild == 0)
            execvp (argv[0], argv);
        // Only a failed exec, or a failed fork, gets here.
        const int error = errno;
        [[maybe_unused]] const auto written = write (report[1], &error, sizeof error);
        _exit (127);
    }

    // The parent's own copy of the write end has to go before reading, or the pipe would never
    // report its end.
    close (report[1]);
    int error = 0;
    ssize_t got = 0;
    do
        got = read (report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close (report[0]);

    int status = 0;
    // Reaps the short-lived child. If waitpid fails for another reason than a signal, status stays
    // 0, which reads as a normal exit, and the pipe alone decides the result.
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A whole int arrived, so exec or the second fork failed: with no xdg-open on the PATH it is
    // ENOENT, and the message ends in "(No such file or directory)".
    if (got == (ssize_t) sizeof error)
        return failure (error);
    // Catches a child that ended abnormally without reporting an errno, for example one killed by
    // a signal.
    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return juce::Result::fail ("xdg-open could not be started");
    return juce::Result::ok();
}

juce::Result DialogPresenter::openWithSystem (const juce::String& fileOrUrl)
{
    const auto target = checkedTargetForSystemOpener (fileOrUrl);
    if (target.isEmpty())
        return juce::Result::fail ("Unable to open " + inQuotes (fileOrUrl.trim()) +
                                   ": it is neither an existing file or folder nor a web address");
    const auto started = startSystemOpener (target);
    if (started.failed())
        return juce::Result::fail ("Unable to open " + inQuotes (target) + ": " + started.getErrorMessage());
    return juce::Result::ok();
}

// A file that does not exist still opens its parent folder, provided that folder exists. The call
// is virtual, so a presenter overriding only openWithSystem receives these requests too.
juce::Result DialogPresenter::revealToUser (const juce::File& file)
{
    return openWithSystem ((file.isDirectory() ? file : file.getParentDirectory()).getFullPathName());
}

DialogPresenter& DialogPresenter::get()
{
    // Built on the first call, even when an override is installed.
    static DesktopPresenter desktop;
    return installed != nullptr ? *installed : desktop;
}

DialogPresenter::ScopedOverride::ScopedOverride (DialogPresenter& presenter)
    : previous (installed)
{
    installed = &presenter;
}

// Guards must end in the reverse order of their creation: with A installed and then B, ending B
// brings A back, and ending A brings back what came before it.
DialogPresenter::ScopedOverride::~ScopedOverride()
{
    installed = previous;
}
} // namespace vx
