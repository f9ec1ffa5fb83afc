#include "framework/core/ui/DialogPresenter.h"

namespace vx
{
namespace
{
class AlertWindowPresenter : public DialogPresenter
{
public:
    bool askOkCancel (const Question& q) override
    {
        return juce::AlertWindow::showOkCancelBox (q.icon, q.title, q.message, q.okText, q.cancelText,
                                                   q.associatedComponent, nullptr);
    }

    void showMessageAsync (const Message& m) override
    {
        if (m.native)
            juce::NativeMessageBox::showMessageBoxAsync (m.icon, m.title, m.message, m.associatedComponent, nullptr);
        else
            juce::AlertWindow::showMessageBoxAsync (m.icon, m.title, m.message, m.buttonText, m.associatedComponent,
                                                    nullptr);
    }

    void launchDialogAsync (juce::DialogWindow::LaunchOptions& options) override { options.launchAsync(); }

    void revealToUser (const juce::File& file) override { file.revealToUser(); }
};

DialogPresenter* installed = nullptr;
} // namespace

DialogPresenter& DialogPresenter::get()
{
    static AlertWindowPresenter alertWindows;
    return installed != nullptr ? *installed : alertWindows;
}

DialogPresenter::ScopedOverride::ScopedOverride (DialogPresenter& presenter)
    : previous (installed)
{
    installed = &presenter;
}

DialogPresenter::ScopedOverride::~ScopedOverride()
{
    installed = previous;
}
} // namespace vx
