#include "framework/gui/dialogs/PluginDialog.h"

#include "framework/core/ui/GuiUtilities.h"
#include "framework/gui/looks/SnowWhiteTheme.h"

namespace vx
{
namespace
{
constexpr juce::int64 recentreDelayMs = 999;

/** Deletes the dialogs still open when the process ends. Made after the shared theme, it goes before it, so no
    dialog outlives the look-and-feel that draws it. It keeps its own list: the toolkit's list of windows comes and
    goes with its windows and may be gone already. */
class OpenDialogsCloser : private juce::DeletedAtShutdown
{
public:
    static void ensureExists()
    {
        if (instance == nullptr)
            instance = new OpenDialogsCloser();
    }

    /** Shown dialogs belong to the modal manager until they are dismissed; only those are deleted here. */
    static void shown (PluginDialog& dialog)
    {
        if (instance != nullptr)
            instance->dialogs.addIfNotAlreadyThere (&dialog);
    }

    static void deleted (PluginDialog& dialog)
    {
        if (instance != nullptr)
            instance->dialogs.removeFirstMatchingValue (&dialog);
    }

    ~OpenDialogsCloser() override
    {
        // Deleting a dialog also takes it out of the modal manager.
        while (! dialogs.isEmpty())
            delete dialogs.getLast();
        instance = nullptr;
    }

private:
    OpenDialogsCloser() = default;

    juce::Array<PluginDialog*> dialogs;
    static inline OpenDialogsCloser* instance = nullptr;
};
} // namespace

PluginDialog::PluginDialog (const juce::String& title, int buttonFlags)
    : juce::DocumentWindow (title, juce::Colour::fromRGB (90, 90, 90), buttonFlags, false)
{
    setLookAndFeel (SnowWhiteTheme::getInstance());
    OpenDialogsCloser::ensureExists();
    setUsingNativeTitleBar (true);
    addToDesktop();
}

PluginDialog::~PluginDialog()
{
    OpenDialogsCloser::deleted (*this);
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void PluginDialog::showDialog (const juce::String& title, int buttonFlags, juce::Component* content, int modalId,
                               juce::Component* parentForCentre, juce::ModalComponentManager::Callback* callback)
{
    auto* dialog = new PluginDialog (title, buttonFlags);
    dialog->setContentOwned (content, true);
    dialog->setResizable (false, false);
    dialog->setAccessible (false);
    // Inside a host the dialog would otherwise vanish behind the host's windows.
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        dialog->setAlwaysOnTop (true);

    dialog->scale = parentForCentre != nullptr
                        ? juce::Component::getApproximateScaleFactorForComponent (parentForCentre)
                        : juce::Desktop::getInstance().getGlobalScaleFactor();
    dialog->centreAroundComponent (parentForCentre, dialog->getWidth(), dialog->getHeight());
    setModalId (*dialog, modalId);

    dialog->enterModalState (true, callback, true);
    dialog->shownTime = juce::Time::currentTimeMillis();
    OpenDialogsCloser::shown (*dialog);
}

void PluginDialog::inputAttemptWhenModal()
{
    juce::DocumentWindow::inputAttemptWhenModal();

    if (shownTime > 0 && juce::Time::currentTimeMillis() - shownTime > recentreDelayMs && isOnDesktop())
    {
        if (auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse())
        {
            const auto target = under->getTopLevelComponent()->getScreenBounds();
            const auto own = getScreenBounds();
            if (! target.isEmpty() && ! own.isEmpty() && ! target.intersects (own))
            {
                // Screen coordinates are the desktop's; the dialog's own bounds are at its scale.
                const auto ratio = scale / juce::Desktop::getInstance().getGlobalScaleFactor();
                setBounds (getBounds().withCentre ((target.getCentre().toFloat() / ratio).roundToInt()));
            }
        }
    }

    toFront (true);
}

void PluginDialog::closeButtonPressed()
{
    exitModalState (0);
}
} // namespace vx
