#pragma once

#include "framework/core/DialogPresenter.h"

#include <gtest/gtest.h>

#include <deque>

namespace vx::test
{
/** Answers questions from a script and records them; installed for as long as it lives. A question beyond the
    script fails the test and is answered with Cancel. */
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

    std::deque<bool> answers;
    std::vector<Question> asked;

private:
    ScopedOverride installed { *this };
};
} // namespace vx::test
