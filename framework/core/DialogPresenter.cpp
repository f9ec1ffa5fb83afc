/*
 * Keeps one process-wide presenter pointer that scoped overrides swap in and put back, with alert
 * windows as the fallback while it is null.
 */
#include "framework/core/DialogPresenter.h"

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
    // Puts back what this guard replaced, so nested guards must end in reverse order of their
    // creation.
    installed = previous;
}
} // namespace vx
