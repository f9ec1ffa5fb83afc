/*
 * Checks that the two name prompts, as real desktop windows, open with the keyboard in the field
 * and the proposed name fully selected, so that typing replaces it. The fixture puts a toolbar on
 * an open editor and clicks its buttons by name. A responder built before the click answers the
 * window and records what it saw; the test then compares that record, the stored names and the
 * current name. The second half renames the preset that the first half saved.
 */
#include "EditorTestSupport.h"
#include "MenuResponder.h"
#include "PresetLayout.h"
#include "PromptResponder.h"

#include "product/editor/toolbar/KestToolbar.h"

namespace
{
/** The product's editor with its toolbar, whose name prompts are the desktop's own windows. */
struct ToolbarPrompts
{
    ToolbarPrompts()
    {
        vx::test::announceWindowManagerAtoms();
        // The presets menu is read and chosen from through the accessibility tree.
        open.editor().setAccessible (true);
        open.editor().addAndMakeVisible (*toolbar);
        toolbar->setBounds (0, 0, 680, 40);
    }

    vx::PresetManager& user() const { return *vx::PluginResources::getInstance()->getUserPresetManager(); }
    const juce::String& currentName() const { return open.running.core.getCurrentSetup()->getSourcePresetName(); }

    void press (const juce::String& buttonName) const
    {
        for (auto* child : toolbar->getChildren())
            if (child->getName() == buttonName)
                if (auto* button = dynamic_cast<juce::Button*> (child))
                    button->triggerClick();
        // triggerClick() only posts a message, so the click and what it opens happen while the
        // message loop runs here.
        vx::test::pumpFor (20);
    }

    // Declared before the toolbar because the toolbar is built from this editor, and destroyed
    // after it for the same reason.
    kest::test::OpenEditor open;
    std::unique_ptr<KestToolbar> toolbar = std::make_unique<KestToolbar> (open.editor());
};
} // namespace

TEST (KestToolbarPrompts, TypingReplacesTheProposedNameInNewPresetAndRenamePreset)
{
    ToolbarPrompts t;
    vx::test::layOutBanks (t.user(), { { "Presets", { "Cello" } } },
                           [&t] (int) { return vx::test::presetStateWithInput (t.open.running.core, 0.3f); });
    // The name is set without a bank or an id, so "Warm Bass" is a proposal only and no stored
    // preset has it.
    t.open.running.core.setSource ({}, "Warm Bass", {}, true);

    {
        vx::test::PromptResponder typing ("My Lift");
        t.press ("saveAsButton");
        ASSERT_TRUE (typing.acted) << "no prompt showed";
        EXPECT_EQ (typing.title, "New preset");
        EXPECT_TRUE (typing.fieldHadFocus);
        EXPECT_EQ (typing.shownText, "Warm Bass");
        EXPECT_TRUE (typing.wholeTextSelected);
    }
    // "Cello" keeps slot 0, so the saved preset is appended as slot 1.
    ASSERT_EQ (t.user().getNumPresets (0), 2);
    EXPECT_EQ (t.user().getPresetName (0, 1), "My Lift");
    EXPECT_EQ (t.currentName(), "My Lift");

    {
        // Both responders have to exist before the click, since choosing "Rename" in the menu
        // leads straight to the prompt.
        vx::test::PromptResponder typing ("Lifted");
        vx::test::MenuResponder menu ([] (juce::Component& window)
                                      { EXPECT_TRUE (vx::test::MenuResponder::choose (window, "Rename")); });
        t.press ("openMenuButton");
        ASSERT_TRUE (menu.acted);
        ASSERT_TRUE (typing.acted) << "no prompt showed";
        EXPECT_EQ (typing.title, "Rename preset");
        EXPECT_TRUE (typing.fieldHadFocus);
        EXPECT_EQ (typing.shownText, "My Lift");
        EXPECT_TRUE (typing.wholeTextSelected);
    }
    EXPECT_EQ (t.user().getPresetName (0, 1), "Lifted");
    EXPECT_EQ (t.currentName(), "Lifted");
}
