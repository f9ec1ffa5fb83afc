#pragma once

#include "framework/core/ui/DialogPresenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace vx::test
{
/** Answers questions, prompts and file choosers from scripts and records everything shown or handed to the desktop;
    installed for as long as it lives. A question or prompt beyond its script fails the test and is answered with
    Cancel; a file chooser beyond its script is cancelled. The clipboard is a string of its own. */
class ScriptedDialogPresenter : public DialogPresenter
{
public:
    explicit ScriptedDialogPresenter (std::deque<bool> answersToGive = {})
        : answers (std::move (answersToGive))
    {
    }

    bool askOkCancel (const Question& question) override
    {
        asked.push_back (question);
        if (answers.empty())
        {
            ADD_FAILURE() << "unexpected question: " << question.message;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void showMessageAsync (const Message& message) override { shown.push_back (message); }
    void showMessageModal (const Message& message) override { shown.push_back (message); }

    std::optional<juce::String> askForText (const TextQuestion& question) override
    {
        prompted.push_back (question);
        if (texts.empty())
        {
            ADD_FAILURE() << "unexpected prompt: " << question.message;
            return std::nullopt;
        }
        auto answer = texts.front();
        texts.pop_front();
        if (answer && question.maximumLength > 0)
            answer = answer->substring (0, question.maximumLength);
        return answer;
    }

    /** Answers from the same script as askForText, on the message loop; a placeholder stands for the dialog, and
        deleting it first answers with nothing, as a closed window does. */
    std::unique_ptr<juce::Component> askForTextAsync (const TextQuestion& question,
                                                      std::function<void (std::optional<juce::String>)> done) override
    {
        auto dialog = std::make_unique<juce::Component> (question.title);
        std::optional<juce::String> answer;
        if (texts.empty())
        {
            prompted.push_back (question);
            ADD_FAILURE() << "unexpected prompt: " << question.title;
        }
        else
        {
            answer = askForText (question);
        }
        juce::Component::SafePointer<juce::Component> safeDialog (dialog.get());
        juce::MessageManager::callAsync (
            [safeDialog, answer, done = std::move (done)]
            {
                if (done)
                    done (safeDialog != nullptr ? answer : std::nullopt);
            });
        return dialog;
    }

    void chooseFilesAsync (const FileRequest& request,
                           std::function<void (const juce::Array<juce::File>&)> done) override
    {
        fileRequests.push_back (request);
        juce::Array<juce::File> chosen;
        if (! files.empty())
        {
            chosen = files.front();
            files.pop_front();
        }
        juce::MessageManager::callAsync (
            [chosen, done = std::move (done)]
            {
                if (done)
                    done (chosen);
            });
    }

    juce::Result revealToUser (const juce::File& file) override
    {
        revealed.push_back (file);
        return startsSystemOpener ? DialogPresenter::revealToUser (file) : juce::Result::ok();
    }

    juce::Result openWithSystem (const juce::String& fileOrUrl) override
    {
        opened.add (fileOrUrl);
        if (startsSystemOpener)
            return DialogPresenter::openWithSystem (fileOrUrl);
        return checkedTargetForSystemOpener (fileOrUrl).isNotEmpty() ? juce::Result::ok()
                                                                     : juce::Result::fail ("refused");
    }

    void copyTextToClipboard (const juce::String& text) override { clipboard = text; }

    juce::String getTextFromClipboard (int maximumBytes) override
    {
        return static_cast<int> (clipboard.getNumBytesAsUTF8()) > maximumBytes ? juce::String() : clipboard;
    }

    /** Records the dialog's title and keeps its content instead of opening a window. */
    void launchDialogAsync (juce::DialogWindow::LaunchOptions& options) override
    {
        dialogTitles.add (options.dialogTitle);
        if (options.content.willDeleteObject())
            dialogContents.emplace_back (options.content.release());
    }

    /** Hands what it is asked to open to the real opener as well, as the desktop does; only with a PATH of the
        test's own, which decides what starts. */
    bool startsSystemOpener = false;
    std::deque<bool> answers;
    std::deque<std::optional<juce::String>> texts; ///< answers to prompts; nothing is Cancel
    std::deque<juce::Array<juce::File>> files;     ///< answers to file choosers; an empty array is Cancel
    juce::String clipboard;
    std::vector<Question> asked;
    std::vector<TextQuestion> prompted;
    std::vector<FileRequest> fileRequests;
    juce::StringArray opened;
    std::vector<Message> shown;
    std::vector<juce::File> revealed;
    juce::StringArray dialogTitles;
    std::vector<std::unique_ptr<juce::Component>> dialogContents;

private:
    ScopedOverride installed { *this };
};
} // namespace vx::test
