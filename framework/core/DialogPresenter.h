#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** Puts modal questions to the user. Every dialog asks through the current presenter, so tests can install one that
    answers from a script instead of blocking; the default presenter shows JUCE's own alert windows.
    Threads: message thread only. */
class DialogPresenter
{
public:
    struct Question
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon;
        juce::String title;
        juce::String message;
        juce::String okText = "OK";
        juce::String cancelText = "Cancel";
        juce::Component* associatedComponent = nullptr;
    };

    virtual ~DialogPresenter() = default;

    /** Shows the question modally; true when the user chose OK. */
    virtual bool askOkCancel (const Question& question) = 0;

    /** The presenter in use: the one installed last, else the alert-window default. */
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
} // namespace vx
