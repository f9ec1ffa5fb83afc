#pragma once

#include "framework/core/ui/DialogPresenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace vx::test
{
/** Answers questions from a script and records them and the messages shown; installed for as long as it lives. A
   question beyond the script fails the test and is answered with Cancel. */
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
    void revealToUser (const juce::File& file) override { revealed.push_back (file); }

    /** Records the dialog's title and keeps its content instead of opening a window. */
    void launchDialogAsync (juce::DialogWindow::LaunchOptions& options) override
    {
        dialogTitles.add (options.dialogTitle);
        if (options.content.willDeleteObject())
            dialogContents.emplace_back (options.content.release());
    }

    std::deque<bool> answers;
    std::vector<Question> asked;
    std::vector<Message> shown;
    std::vector<juce::File> revealed;
    juce::StringArray dialogTitles;
    std::vector<std::unique_ptr<juce::Component>> dialogContents;

private:
    ScopedOverride installed { *this };
};
} // namespace vx::test
