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

    /** A notice with one button, shown without blocking and answered by nobody. */
    struct Message
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title;
        juce::String message;
        juce::String buttonText = "OK";
        juce::Component* associatedComponent = nullptr;
        /** The system's own message box rather than the toolkit's alert window. */
        bool native = false;
    };

    virtual ~DialogPresenter() = default;

    /** Shows the question modally; true when the user chose OK. */
    virtual bool askOkCancel (const Question& question) = 0;

    /** Shows the message and returns at once. */
    virtual void showMessageAsync (const Message& message) = 0;

    /** Opens a non-modal dialog window and returns at once; the dialog owns what the options give it. */
    virtual void launchDialogAsync (juce::DialogWindow::LaunchOptions& options) = 0;

    /** Shows the file or folder in the system's file browser. */
    virtual void revealToUser (const juce::File& file) = 0;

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
