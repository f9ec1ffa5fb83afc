/*
 * Checks that the file chooser can be worked from the keyboard alone and that picking in its list
 * still works. A helper opens a chooser, simulates the focus a window manager would give it and
 * records what the callback delivers. The first test types a full path and Return into each kind
 * of chooser; the second types first and then selects rows, to see the name field change hands.
 * Both depend on the message loop being pumped, since the window and the file list are updated
 * asynchronously.
 */
#include "MessageLoop.h"
#include "ScratchFolder.h"
#include "SyntheticInput.h"
#include "WindowManagerAtoms.h"

#include "framework/core/ui/ToolkitFileChooser.h"

#include <gtest/gtest.h>

#include <optional>

using Browser = juce::FileBrowserComponent;

namespace
{
/** A chooser open on the folder, its window given the keyboard focus as a window manager gives it: once mapped,
    with nothing focused in it before. */
struct OpenChooser
{
    OpenChooser (int flags, const juce::File& initial)
    {
        vx::test::announceWindowManagerAtoms();
        vx::DialogPresenter::FileRequest request;
        request.title = "Choose";
        request.initialFileOrDirectory = initial;
        request.filePatterns = "*.vrp";
        request.flags = flags;
        // The callback writes into this object through a captured pointer, so an OpenChooser must
        // not be moved while its chooser is alive.
        chooser = std::make_unique<vx::ToolkitFileChooser> (request, [this] (const juce::Array<juce::File>& files)
                                                            { chosen = files; });
        auto& window = chooser->getWindow();
        vx::test::pumpFor (30);
        // Focus left over from opening the window would hide a missing default. It is cleared
        // first, so that the focus event alone decides where the keyboard goes.
        juce::Component::unfocusAllComponents();
        window.getPeer()->handleFocusGain();
    }

    // Gives the focused text field, or null if the focus is on something else or in another
    // window.
    juce::TextEditor* focusedField() const
    {
        auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        return field != nullptr && chooser->getWindow().isParentOf (field) ? field : nullptr;
    }

    /** Types into whatever has the focus, as a user does, then Return. */
    void type (const juce::String& text) const
    {
        vx::test::SyntheticInput input (chooser->getWindow());
        // Sends one key press per character, with the character as both key code and text, so the
        // path passes through the same key handling as real typing.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            input.key (juce::KeyPress ((int) *p, {}, *p));
        input.key (juce::KeyPress (juce::KeyPress::returnKey));
    }

    std::unique_ptr<vx::ToolkitFileChooser> chooser;
    // Stays empty until the callback has run, which keeps "not answered yet" apart from an answer
    // without files.
    std::optional<juce::Array<juce::File>> chosen;
};
} // namespace

TEST (ToolkitFileChooser, EveryKindOfChooserTakesATypedPathInItsFocusedNameFieldAndReturnChoosesIt)
{
    vx::test::ScratchFolder folder;
    const auto preset = folder.getChildFile ("Lift.vrp");
    ASSERT_TRUE (preset.replaceWithText ("<preset/>"));
    const auto out = folder.getChildFile ("out");
    ASSERT_TRUE (out.createDirectory());

    // In each row the typed path differs from the initial one, so merely confirming the start
    // value cannot pass. "New.vrp" does not exist, so the export row raises no question about
    // overwriting.
    const struct
    {
        const char* what;
        int flags;
        juce::File initial, typed;
    } cases[] = {
        { "import of several files", Browser::openMode | Browser::canSelectFiles | Browser::canSelectMultipleItems,
          folder.get(), preset },
        { "import of one file", Browser::openMode | Browser::canSelectFiles, folder.get(), preset },
        { "export to a file", Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting,
          folder.getChildFile ("Untitled.vrp"), out.getChildFile ("New.vrp") },
        { "export into a folder", Browser::canSelectDirectories, folder.get(), out },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OpenChooser open (c.flags, c.initial);
        // Without a focused field the keys typed next would go nowhere useful, so the row stops
        // here.
        ASSERT_NE (open.focusedField(), nullptr) << "the name field has the focus";
        open.type (c.typed.getFullPathName());
        ASSERT_TRUE (vx::test::pumpUntil ([&] { return open.chosen.has_value(); })) << "Return chose nothing";
        EXPECT_EQ (*open.chosen, juce::Array<juce::File> (c.typed));
    }
}

TEST (ToolkitFileChooser, WhereSeveralFilesMayBeChosenAPickInTheListStillNamesThem)
{
    vx::test::ScratchFolder folder;
    const juce::File files[] = { folder.getChildFile ("A.vrp"), folder.getChildFile ("B.vrp") };
    for (const auto& f : files)
        ASSERT_TRUE (f.replaceWithText ("<preset/>"));

    OpenChooser open (Browser::openMode | Browser::canSelectFiles | Browser::canSelectMultipleItems, folder.get());
    auto* field = open.focusedField();
    ASSERT_NE (field, nullptr);
    auto* browser = field->findParentComponentOfClass<Browser>();
    ASSERT_NE (browser, nullptr);

    // Typing takes the field over; a pick in the list then names the files again, and they are chosen.
    open.type ("Typed");
    // No file of that name exists; after Return the text must still stand in the field.
    EXPECT_EQ (field->getText(), "Typed");
    auto* list = dynamic_cast<juce::ListBox*> (browser->getDisplayComponent());
    ASSERT_NE (list, nullptr);
    // JUCE scans the folder on a background thread, so the rows appear only after a while;
    // selecting earlier would find nothing to select.
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return list->getModel()->getNumRows() == 2; }));
    list->selectRangeOfRows (0, 1);
    EXPECT_EQ (field->getText(), "A.vrp, B.vrp");
    // The field now shows several names joined by commas, which is not a path to edit, and so it
    // is read-only until typing takes over again.
    EXPECT_TRUE (field->isReadOnly());
    ASSERT_EQ (browser->getNumSelectedFiles(), 2);
    // Both files must be reported in the order of their rows, as full paths and not just as the
    // names shown.
    EXPECT_EQ (browser->getSelectedFile (0), files[0]);
    EXPECT_EQ (browser->getSelectedFile (1), files[1]);
}
