/*
 * Exercises an editor shell that sizes itself around a content component, and a content base class
 * that reports preset databases which could not be opened. A test builds a GuiTestCore, puts an
 * editor or a content on it and, where work is deferred, pumps the message loop before checking
 * the outcome. Dialogs end up in a ScriptedDialogPresenter created before the loop runs. The
 * editor factory and the record of reports already made are static state, so the tests that depend
 * on them set or clear them themselves.
 */
#include "GuiTestCore.h"
#include "MessageLoop.h"
#include "ScriptedDialogPresenter.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/gui/editor/PluginEditorComponent.h"
#include "framework/gui/editor/PluginSimpleEditorContent.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace
{
// Returns a bare heap pointer that nothing here keeps or deletes, so whoever receives it has to
// own it.
juce::Component* sizedContent (int w, int h)
{
    auto* c = new juce::Component ("content");
    c->setSize (w, h);
    return c;
}

// Tests wait for the count to leave zero, which tells them that the work deferred on opening has
// run.
class TestContent : public juce::Component, public PluginSimpleEditorContent
{
public:
    explicit TestContent (PluginCore& c)
        : PluginSimpleEditorContent (c, {})
    {
    }
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

/** Resources that were never initialised, so neither preset database is open. */
struct ClosedDatabases
{
    // Clears the once-per-process record first, or a report made by an earlier test would silence
    // the ones expected here. The folders are created without database files, which gives the
    // "missing" case; a test that wants another case writes its files afterwards.
    ClosedDatabases()
    {
        PluginSimpleEditorContent::resetDatabaseReportsForTesting();
        resources = std::make_unique<PluginResources> (PluginResources::Settings()
                                                           .withDataRoot (root.getChildFile ("data"))
                                                           .withSystemRoot (root.getChildFile ("system")));
        resources->getUserFolder().createDirectory();
        resources->getSystemFolder().createDirectory();
    }
    // Lets go of the resources before deleting the tree they point into. Left to the members' own
    // destruction, that order would be reversed, since members go only after this body has run.
    ~ClosedDatabases()
    {
        resources.reset();
        root.deleteRecursively();
    }

    juce::File root = juce::File::createTempFile ("editor-shell");
    std::unique_ptr<PluginResources> resources;
};
} // namespace

TEST (PluginEditorComponent, FollowsTheContentsTransformedSizeWithoutFeedback)
{
    GuiTestCore core;
    core.makeContent = [] (GuiTestCore&) { return sizedContent (320, 240); };
    PluginEditorComponent editor (core);
    auto& content = *editor.getContent();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 320, 240));

    content.setSize (400, 100);
    EXPECT_EQ (editor.getWidth(), 400);
    EXPECT_EQ (editor.getHeight(), 100);

    content.setTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (editor.getWidth(), 800);
    EXPECT_EQ (editor.getHeight(), 200);

    // Sizing the editor works backwards through the transform: 600 x 300 at scale 2 gives the
    // content 300 x 150. That change to the content must not resize the editor in turn, hence the
    // check that it still measures 600 x 300.
    editor.setSize (600, 300);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 300, 150)) << "the content covers the editor";
    EXPECT_EQ (editor.getWidth(), 600);
    EXPECT_EQ (editor.getHeight(), 300);

    // The offset counts and is scaled too: (10 + 300) * 2 = 620 and (5 + 150) * 2 = 310.
    content.setTopLeftPosition (10, 5);
    EXPECT_EQ (editor.getWidth(), 620) << "the content's bottom-right corner in editor coordinates";
    EXPECT_EQ (editor.getHeight(), 310);
}

TEST (PluginEditorComponent, OpeningAndClosingDismissModalComponents)
{
    GuiTestCore core;
    juce::Component dialog;
    dialog.enterModalState (false);
    // Passing false asks whether the dialog is modal at all, not whether it is the foremost modal
    // component.
    ASSERT_TRUE (dialog.isCurrentlyModal (false));
    auto editor = std::make_unique<PluginEditorComponent> (core);
    EXPECT_FALSE (dialog.isCurrentlyModal (false));

    dialog.enterModalState (false);
    editor.reset();
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
    // JUCE finishes the end of a modal state asynchronously, so the loop runs while the dialog and
    // the core still exist.
    pumpFor (10);
}

TEST (PluginCore, HandsOutTheEditorShellAroundItsContent)
{
    PluginEditorComponent::installAsCoreEditor();
    GuiTestCore core;
    EXPECT_TRUE (core.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (core.createEditorIfNeeded());
    auto* shell = dynamic_cast<PluginEditorComponent*> (editor.get());
    ASSERT_NE (shell, nullptr);
    EXPECT_EQ (&shell->processor, &core);
    ASSERT_NE (shell->getContent(), nullptr);
    EXPECT_EQ (shell->getContent()->getName(), "editorContent");
    // createEditorIfNeeded recorded this editor as the active one, and JUCE expects the processor
    // to be told before that editor is destroyed.
    core.editorBeingDeleted (editor.get());
    editor.reset();
    // The factory is static and would otherwise stay installed for later tests.
    PluginCore::setEditorFactory ({});
}

TEST (PluginSimpleEditorContent, ReportsMissingDatabasesOncePerProcess)
{
    ClosedDatabases databases;
    ScriptedDialogPresenter presenter;
    GuiTestCore core;
    {
        TestContent content (core);
        // The constructor itself must not open a dialog; reports wait for the message loop.
        EXPECT_TRUE (presenter.shown.empty());
        ASSERT_TRUE (pumpUntil ([&] { return content.refreshes > 0; }));
        EXPECT_EQ (content.refreshes, 1);
    }
    ASSERT_EQ (presenter.shown.size(), 2u);
    EXPECT_EQ (presenter.shown[0].title, "Kest Arvel error");
    EXPECT_EQ (presenter.shown[0].message, "Installation corrupted! The database of factory presets is missing.\n\n"
                                           "Re-run the installer to fix the problem");
    const auto userFolder = databases.resources->getUserFolder();
    EXPECT_EQ (presenter.shown[1].message, "The database of presets cannot be created.\n\nCheck that you have write "
                                           "permissions for the following folder:\n" +
                                               userFolder.getFullPathName());
    EXPECT_FALSE (presenter.shown[1].native);
    // The factory report comes first and reveals nothing; only the report on the user's presets
    // leads to a revealed item, here the folder to check.
    ASSERT_EQ (presenter.revealed.size(), 1u);
    EXPECT_EQ (presenter.revealed[0], userFolder);

    TestContent second (core);
    // Waiting for this content's own refresh shows that its opening turn has passed, so a count
    // still at 2 is not merely read too early.
    ASSERT_TRUE (pumpUntil ([&] { return second.refreshes > 0; }));
    EXPECT_EQ (presenter.shown.size(), 2u) << "a later editor says nothing again";
}

TEST (PluginSimpleEditorContent, NamesMalformedDatabaseFiles)
{
    ClosedDatabases databases;
    const auto factoryFile = databases.resources->getSystemFolder().getChildFile ("factory-presets.db");
    const auto userFile = databases.resources->getUserFolder().getChildFile ("presets.db");
    factoryFile.replaceWithText ("not a database");
    userFile.replaceWithText ("not a database");

    ScriptedDialogPresenter presenter;
    GuiTestCore core;
    // Has no refresh counter to wait on, hence the fixed pumping time below.
    struct Visible : juce::Component, PluginSimpleEditorContent
    {
        explicit Visible (PluginCore& c)
            : PluginSimpleEditorContent (c, {})
        {
        }
    } content (core);
    pumpFor (30);

    ASSERT_EQ (presenter.shown.size(), 2u);
    EXPECT_EQ (presenter.shown[0].message, "Installation corrupted! The database of factory presets is malformed.\n\n"
                                           "Re-run the installer to fix the problem");
    EXPECT_EQ (presenter.shown[1].message, "The database of presets is malformed.\n\nPlease send the following file "
                                           "to Vantorel for investigation:\n" +
                                               userFile.getFullPathName());
    EXPECT_EQ (presenter.shown[1].associatedComponent, &content);
    ASSERT_EQ (presenter.revealed.size(), 1u);
    EXPECT_EQ (presenter.revealed[0], userFile);
}
