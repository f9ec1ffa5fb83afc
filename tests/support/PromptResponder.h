#pragma once

#include "SyntheticInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx::test
{
/** Waits for the text prompt that the next action opens (also from inside its modal loop), gives its window the
    keyboard focus as a window manager does, then notes where that focus went and types into it, as a user does, with
    Return at the end.

    A window manager maps a new window and only then gives it the focus, so a focus the prompt asked for on opening
    went nowhere: the window's peer gets the focus afresh, with no component focused before. */
struct PromptResponder : juce::Timer
{
    explicit PromptResponder (juce::String textToType)
        : typed (std::move (textToType))
    {
        startTimer (20);
    }

    void timerCallback() override
    {
        auto* prompt = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (prompt == nullptr || prompt->getPeer() == nullptr)
            return;
        stopTimer();
        title = prompt->getName();

        juce::Component::unfocusAllComponents();
        prompt->getPeer()->handleFocusGain();

        if (auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
            editor != nullptr && prompt->isParentOf (editor))
        {
            fieldHadFocus = true;
            shownText = editor->getText();
            wholeTextSelected = editor->getHighlightedRegion() == juce::Range<int> (0, editor->getTotalNumChars());
        }

        SyntheticInput input (*prompt);
        for (auto p = typed.getCharPointer(); ! p.isEmpty(); ++p)
            input.key (juce::KeyPress ((int) *p, {}, *p));
        input.key (juce::KeyPress (juce::KeyPress::returnKey));
        acted = true;
    }

    juce::String typed;
    bool acted = false;
    juce::String title;
    bool fieldHadFocus = false;
    juce::String shownText; ///< what the field held when the focus came
    bool wholeTextSelected = false;
};
} // namespace vx::test
