#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace vx
{
/** Puts questions to the user and reaches the desktop: alert windows, name prompts, file choosers, the clipboard and
    the system's opener of files and web pages. Everything the interface asks or hands to the desktop goes through
    the current presenter, so tests can install one that answers from a script instead of blocking; the default
    presenter shows JUCE's own windows and uses the X11 clipboard and xdg-open.
    Threads: message thread only. */
class DialogPresenter
{
public:
    /** A modal question with two buttons: OK answers Return, Cancel answers Escape. */
    struct Question
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon;
        juce::String title;
        juce::String message;
        juce::String okText = "OK";
        juce::String cancelText = "Cancel";
        juce::Component* associatedComponent = nullptr;
        /** Draws the window; none takes the associated component's, else the default one. Not owned. */
        juce::LookAndFeel* lookAndFeel = nullptr;
    };

    /** A notice with one button, answering both Return and Escape. */
    struct Message
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title;
        juce::String message;
        juce::String buttonText = "OK";
        juce::Component* associatedComponent = nullptr;
        /** The system's own message box rather than the toolkit's alert window. */
        bool native = false;
        juce::LookAndFeel* lookAndFeel = nullptr;
    };

    /** A modal prompt for one line of text: an alert window with a text editor and two buttons. The editor has the
        keyboard focus whenever the window has it, so typing goes to it. */
    struct TextQuestion
    {
        juce::String title;
        juce::String message;
        juce::String text; ///< what the editor holds at first
        juce::String editorName = "name";
        int maximumLength = 0;            ///< characters the editor takes; 0 is no limit
        bool selectAllWhenFocused = true; ///< the whole text is selected as the editor gets the focus
        juce::String okText = "OK";
        juce::String cancelText = "Cancel";
        juce::Component* associatedComponent = nullptr;
        juce::LookAndFeel* lookAndFeel = nullptr;
    };

    /** A file chooser; flags are juce::FileBrowserComponent's (open, save, files, folders, several, overwrite). */
    struct FileRequest
    {
        juce::String title;
        juce::File initialFileOrDirectory;
        juce::String filePatterns;
        int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    };

    virtual ~DialogPresenter() = default;

    /** Shows the question modally; true when the user chose OK. */
    virtual bool askOkCancel (const Question& question) = 0;

    /** Shows the message and returns at once. */
    virtual void showMessageAsync (const Message& message) = 0;

    /** Shows the message modally and returns when it is dismissed. */
    virtual void showMessageModal (const Message& message) = 0;

    /** Shows the prompt modally; the editor's text when the user chose OK, nothing when cancelled. */
    virtual std::optional<juce::String> askForText (const TextQuestion& question) = 0;

    /** Shows the prompt modally and returns at once with the dialog, which the caller owns: deleting it closes the
        prompt. done is called once on the message thread when the prompt ends, with the editor's text when the user
        chose OK, nothing when cancelled or closed by deletion. The editor takes the keyboard focus. */
    [[nodiscard]] virtual std::unique_ptr<juce::Component>
    askForTextAsync (const TextQuestion& question, std::function<void (std::optional<juce::String>)> done) = 0;

    /** Opens a non-modal dialog window and returns at once; the dialog owns what the options give it. */
    virtual void launchDialogAsync (juce::DialogWindow::LaunchOptions& options) = 0;

    /** Shows a file chooser and returns at once; done gets the chosen files later on the message thread (none
        when cancelled). The default presenter shows the desktop's own chooser where there is one (zenity or
        kdialog), otherwise the toolkit's (ToolkitFileChooser). */
    virtual void chooseFilesAsync (const FileRequest& request,
                                   std::function<void (const juce::Array<juce::File>&)> done) = 0;

    /** Shows the file's folder, or the folder itself, in the system's file browser through openWithSystem. */
    [[nodiscard]] virtual juce::Result revealToUser (const juce::File& file);

    /** Hands a file, a folder or an http(s) address to the system's opener and does not wait for it. Fails, with a
        message that names what was to be opened, when it was refused or the opener could not be started. */
    [[nodiscard]] virtual juce::Result openWithSystem (const juce::String& fileOrUrl);

    virtual void copyTextToClipboard (const juce::String& text) = 0;

    /** The clipboard's text, or empty when it holds none or more than maximumBytes. */
    virtual juce::String getTextFromClipboard (int maximumBytes) = 0;

    /** The presenter in use: the one installed last, else the default. */
    static DialogPresenter& get();

    /** Installs a presenter (not owned) for as long as the returned guard lives; guards nest. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (DialogPresenter& presenter);
        ~ScopedOverride();

    private:
        DialogPresenter* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};

/** What openWithSystem accepts: an existing file or folder (an absolute path or a file: URL naming one), or an http
    or https URL with a host and without spaces, quotes or control characters. The path or URL to hand to the
    opener, empty when refused. */
juce::String checkedTargetForSystemOpener (const juce::String& fileOrUrl);

/** Starts xdg-open with target as its single argument, without a shell, and does not wait for it to finish. Fails,
    with the reason, when the opener cannot be started (not on the PATH, not executable). */
[[nodiscard]] juce::Result startSystemOpener (const juce::String& target);
} // namespace vx
