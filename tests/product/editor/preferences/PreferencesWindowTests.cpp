/*
 * Checks the preferences window that lives as a hidden child inside the editor, and the effect of
 * its zoom box on the standalone program's window. The first three tests work on the child window:
 * what it is made of, closing and reopening it, and keeping it within the editor. The last builds
 * the whole standalone window and follows a zoom choice from the box through the stored preference
 * to the outer size.
 */
#include "EditorTestSupport.h"
#include "WindowManagerAtoms.h"

#include "framework/standalone/PluginStandaloneWindow.h"
#include "product/editor/looks/KestColours.h"
#include "product/editor/looks/KestDocumentWindowLookAndFeel.h"
#include "product/editor/notes/KestScribbleComponent.h"

#include <cstdlib>

using kest::test::OpenEditor;

namespace
{
KestEditor::PreferencesWindow& windowOf (Editor& editor)
{
    auto* window = dynamic_cast<KestEditor::PreferencesWindow*> (editor.getPreferencesWindow());
    EXPECT_NE (window, nullptr);
    return *window;
}
} // namespace

TEST (PreferencesWindow, LivesHiddenInsideTheEditorAroundThePanelItDoesNotOwn)
{
    OpenEditor open;
    auto& editor = open.editor();
    auto& window = windowOf (editor);
    auto* panel = editor.getPreferencesPanel();
    ASSERT_NE (panel, nullptr);

    EXPECT_EQ (window.getName(), "Preferences");
    EXPECT_EQ (window.getParentComponent(), &editor);
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_EQ (window.getBackgroundColour(), KestColours::background);
    EXPECT_EQ (&window.getLookAndFeel(), &KestDocumentWindowLookAndFeel::getInstance());
    EXPECT_EQ (window.getBorderThickness(), juce::BorderSize<int> (2));
    EXPECT_NE (window.getCloseButton(), nullptr);
    EXPECT_EQ (window.getMinimiseButton(), nullptr);
    EXPECT_EQ (window.getMaximiseButton(), nullptr);
    EXPECT_EQ (window.getContentComponent(), panel);
    EXPECT_EQ (panel->getParentComponent(), &window);
    // The panel's 400 by 206 grows by the 2 pixel border on both sides, which is the 4, and in
    // height also by the title bar.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 400 + 4, 206 + 4 + window.getTitleBarHeight()));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (2, 2 + window.getTitleBarHeight(), 400, 206));

    // The notes come later, above the window.
    const int note = open.running.core.addScribble ("On top", { 100, 100 }, 29.5f, true);
    // A higher child index is drawn later, hence on top.
    EXPECT_GT (editor.getIndexOfChildComponent (editor.getScribbleComponent (note)),
               editor.getIndexOfChildComponent (&window));
}

TEST (PreferencesWindow, TheCloseButtonHidesItAndItReopensWhereItWasLeft)
{
    OpenEditor open;
    auto& window = windowOf (open.editor());
    window.setVisible (true);
    window.setTopLeftPosition (50, 60);

    // Not the focused window: inside the editor it never is until something in it takes the focus.
    ASSERT_FALSE (window.isActiveWindow());
    window.getCloseButton()->triggerClick();
    // The click is delivered through the message loop, so the window is still visible right after
    // triggerClick().
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return ! window.isVisible(); }));

    window.setVisible (true);
    // Closing only hides the window, so the reference stays valid and the position survives.
    EXPECT_EQ (window.getPosition(), juce::Point<int> (50, 60));
}

TEST (PreferencesWindow, CannotBeMovedEvenPartlyOutOfTheEditor)
{
    OpenEditor open;
    auto& editor = open.editor();
    auto& window = windowOf (editor);
    window.setVisible (true);
    // The window's size at the origin, so adding a wanted point gives bounds with their top left
    // corner there.
    const auto size = window.getBounds().withZeroOrigin();

    struct Case
    {
        juce::Point<int> wanted, placed;
    };
    // Far outside, each axis stops at the editor's edge: with an editor 680 wide and a window 404
    // wide, x = 5000 becomes 276. The third case is one pixel too high and only its y is
    // corrected; the last fits and must stay untouched.
    const Case cases[] = {
        { { -300, -40 }, { 0, 0 } },
        { { 5000, 5000 }, { editor.getWidth() - size.getWidth(), editor.getHeight() - size.getHeight() } },
        { { 120, -1 }, { 120, 0 } },
        { { 100, 90 }, { 100, 90 } },
    };
    for (const auto& c : cases)
    {
        // The drag of the title bar places the window through its constrainer, as this does.
        window.setBoundsConstrained (size + c.wanted);
        EXPECT_EQ (window.getPosition(), c.placed) << c.wanted.toString();
        EXPECT_TRUE (editor.getLocalBounds().contains (window.getBounds()));
    }
}

TEST (PreferencesWindow, ChoosingAZoomScalesTheProgramsWindow)
{
    vx::test::announceWindowManagerAtoms();
    // Declared before the window, so it outlives it.
    vx::test::ProductFolders folders;
    vx::PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xff000000));
    auto* shell = dynamic_cast<vx::PluginEditorComponent*> (window.getContentComponent());
    ASSERT_NE (shell, nullptr);
    auto* editor = dynamic_cast<Editor*> (shell->getContent());
    ASSERT_NE (editor, nullptr);
    const auto size = editor->getLocalBounds();
    // The program's window adds nothing around the content, so the sizes below can be calculated
    // from the content alone.
    ASSERT_EQ (window.getBounds().withZeroOrigin(), size);

    auto& zoom = editor->getPreferencesPanel()->getZoomBox();
    // The synchronous notification runs the listeners before this call returns, so the results can
    // be checked at once.
    zoom.setSelectedId (150, juce::sendNotificationSync);
    EXPECT_EQ ((int) OpenEditor::preferences().getValue (KestPreferenceIds::userScalePercent), 150);
    // 680 * 3 / 2 = 1020.
    EXPECT_EQ (window.getWidth(), size.getWidth() * 3 / 2);
    EXPECT_EQ (window.getHeight(), (int) std::round (size.getHeight() * 1.5f));
    EXPECT_EQ (editor->getLocalBounds(), size) << "the content keeps its own size";

    zoom.setSelectedId (100, juce::sendNotificationSync);
    EXPECT_EQ (window.getBounds().withZeroOrigin(), size);
    // Lets the message loop run while the window still exists, before the locals are destroyed.
    vx::test::pumpFor (50);
}
