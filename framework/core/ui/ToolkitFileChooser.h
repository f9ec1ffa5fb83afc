#pragma once

#include "framework/core/ui/DialogPresenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vx
{
/** The toolkit's own file chooser, shown where the desktop has no chooser of its own: the toolkit's file browser in
    its dialog box, as juce::FileChooser shows it, with a name field that takes typing. The field has the keyboard
    focus whenever the window has it; it takes a typed name or path also where several files may be chosen (a pick
    in the list fills it again); Return there chooses the file or folder a typed path names, and, where folders are
    chosen, the folder shown when the field is empty.
    Modal without blocking: done is called once, on the message thread, with the chosen files (none when
    cancelled), unless the chooser is deleted first. Message thread only. */
class ToolkitFileChooser
{
public:
    using Done = std::function<void (const juce::Array<juce::File>&)>;

    ToolkitFileChooser (const DialogPresenter::FileRequest& request, Done done);
    ~ToolkitFileChooser();

    /** The chooser's window. */
    juce::Component& getWindow();

private:
    class Browser;

    void finished (int result);

    Done done;
    juce::WildcardFileFilter filter;
    std::unique_ptr<Browser> browser;
    std::unique_ptr<juce::FileChooserDialogBox> dialog;

    JUCE_DECLARE_NON_COPYABLE (ToolkitFileChooser)
};
} // namespace vx
