#include "framework/core/ui/ToolkitFileChooser.h"

namespace vx
{
namespace
{
bool has (int flags, int flag)
{
    return (flags & flag) != 0;
}

// The toolkit's browser wants one of open and save; a request that names neither chooses what exists.
int browserFlagsFor (int requested)
{
    const int modes = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::saveMode;
    return has (requested, modes) ? requested : requested | juce::FileBrowserComponent::openMode;
}
} // namespace

/** The toolkit's browser with its name field opened up to typing: see the class comment of ToolkitFileChooser. */
class ToolkitFileChooser::Browser : public juce::FileBrowserComponent, private juce::KeyListener
{
public:
    Browser (int browserFlags, const juce::File& initial, const juce::FileFilter* fileFilter)
        : juce::FileBrowserComponent (browserFlags, initial, fileFilter, nullptr)
        , flags (browserFlags)
    {
        for (auto* child : getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                nameField = editor;
        jassert (nameField != nullptr);
        if (nameField == nullptr)
            return;

        // First in the window's focus order, which the dialog box passes its focus on by.
        nameField->setExplicitFocusOrder (1);
        nameField->addKeyListener (this);
        nameField->onReturnKey = [this, toolkitReturn = std::move (nameField->onReturnKey)]
        { returnPressed (toolkitReturn); };
    }

    ~Browser() override
    {
        if (nameField != nullptr)
            nameField->removeKeyListener (this);
    }

    /** Presses the dialog's button that chooses. */
    std::function<void()> choose;

    void selectionChanged() override
    {
        // Where several files may be chosen, the toolkit's field names the list's picks and takes no typing; a new
        // pick gives the field back to the list.
        if (has (flags, canSelectMultipleItems) && nameField != nullptr && getDisplayComponent() != nullptr &&
            getDisplayComponent()->getNumSelectedFiles() > 0)
            nameField->setReadOnly (true);
        juce::FileBrowserComponent::selectionChanged();
    }

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        // Typing takes the field over from the list's picks; the key itself then goes to the field as usual.
        const bool edits = key.getTextCharacter() >= ' ' || key.isKeyCode (juce::KeyPress::backspaceKey) ||
                           key.isKeyCode (juce::KeyPress::deleteKey);
        if (edits && nameField->isReadOnly() && ! key.getModifiers().isCommandDown())
            nameField->setReadOnly (false);
        return false;
    }

    void returnPressed (const std::function<void()>& toolkitReturn)
    {
        const bool choosesFolders = has (flags, canSelectDirectories);
        const auto text = nameField->getText();
        if (text.isEmpty() && choosesFolders)
        {
            if (choose)
                choose();
            return;
        }

        // The toolkit opens a typed folder, or shows a typed file's folder with the file's name in the field; a
        // plain name it chooses itself.
        const bool typedPath = text.containsChar (juce::File::getSeparatorChar());
        const auto named = getRoot().getChildFile (text);
        if (toolkitReturn)
            toolkitReturn();
        if (typedPath && named.isDirectory() == choosesFolders && choose)
            choose();
    }

    const int flags;
    juce::TextEditor* nameField = nullptr;
};

ToolkitFileChooser::ToolkitFileChooser (const DialogPresenter::FileRequest& request, Done whenDone)
    : done (std::move (whenDone))
    , filter (has (request.flags, juce::FileBrowserComponent::canSelectFiles) ? request.filePatterns : juce::String(),
              has (request.flags, juce::FileBrowserComponent::canSelectDirectories) ? "*" : juce::String(), {})
    , browser (std::make_unique<Browser> (browserFlagsFor (request.flags), request.initialFileOrDirectory, &filter))
{
    dialog = std::make_unique<juce::FileChooserDialogBox> (
        request.title, juce::String(), *browser, has (request.flags, juce::FileBrowserComponent::warnAboutOverwriting),
        browser->findColour (juce::AlertWindow::backgroundColourId), nullptr);
    // The window takes no typing itself: the keyboard focus it gets goes on to the name field. A window manager
    // grants that focus once it has mapped the window, after any focus asked for on opening went nowhere.
    dialog->setWantsKeyboardFocus (false);

    juce::Component::SafePointer<juce::Button> chooseButton;
    if (auto* content = dialog->getContentComponent())
        for (auto* child : content->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getName() == browser->getActionVerb())
                chooseButton = button;
    browser->choose = [chooseButton]
    {
        if (chooseButton != nullptr)
            chooseButton->triggerClick();
    };

    dialog->centreWithDefaultSize (nullptr);
    juce::Component::SafePointer<juce::Component> safeDialog (dialog.get());
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [this, safeDialog] (int result)
                                 {
                                     // A chooser deleted while open takes its window along and answers nothing.
                                     if (safeDialog != nullptr)
                                         finished (result);
                                 }),
                             false);
}

ToolkitFileChooser::~ToolkitFileChooser()
{
    dialog.reset();
    browser.reset();
}

juce::Component& ToolkitFileChooser::getWindow()
{
    return *dialog;
}

void ToolkitFileChooser::finished (int result)
{
    juce::Array<juce::File> chosen;
    if (result != 0)
        for (int i = 0; i < browser->getNumSelectedFiles(); ++i)
            chosen.add (browser->getSelectedFile (i));
    dialog->setVisible (false);
    if (auto whenDone = std::move (done))
        whenDone (chosen);
}
} // namespace vx
