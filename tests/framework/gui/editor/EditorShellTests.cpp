/*
 * Checks the editor shell and the start-up reports of its content. The first tests cover
 * PluginEditorComponent: its size follows the content and the other way round, it dismisses modal
 * components when it comes and goes, and the core hands it out. The others give
 * PluginSimpleEditorContent databases that are missing, malformed or locked and read its messages
 * from a ScriptedDialogPresenter. Those messages appear once per process and arrive through the
 * message loop, so each test resets that memory first and pumps before it looks.
 */
#include "GuiTestCore.h"
#include "MessageLoop.h"
#include "ScriptedDialogPresenter.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/gui/editor/PluginEditorComponent.h"
#include "framework/gui/editor/PluginSimpleEditorContent.h"
#include "framework/presets/database/PresetManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vx;
using namespace vx::test;

namespace
{
juce::Component* sizedContent (int w, int h)
{
    auto* c = new juce::Component ("content");
    c->setSize (w, h);
    return c;
}

class TestContent : public juce::Component, public PluginSimpleEditorContent
{
public:
    explicit TestContent (PluginCore& c)
        : PluginSimpleEditorContent (c, {})
    {
    }
    // The tests use the count as a signal that the content's posted start-up work has run.
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

/** Resources that were never initialised, so neither preset database is open. */
struct ClosedDatabases
{
    ClosedDatabases()
    {
        // The memory of what was reported is process-wide. Without this, a report made by an
        // earlier test or an earlier case of a loop would silence the ones expected now.
        PluginSimpleEditorContent::resetDatabaseReportsForTesting();
        resources = std::make_unique<PluginResources> (PluginResources::Settings()
                                                           .withDataRoot (root.getChildFile ("data"))
                                                           .withSystemRoot (root.getChildFile ("system")));
        // The folders exist although initialise() has not run, so a test can put database files in
        // them first.
        resources->getUserFolder().createDirectory();
        resources->getSystemFolder().createDirectory();
    }
    ~ClosedDatabases()
    {
        // The resources go before the folder they work in is deleted.
        resources.reset();
        root.deleteRecursively();
    }

    // createTempFile only picks an unused name; here it becomes a folder. It is declared before
    // resources, whose settings are built from it.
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
    // The shell takes the content's size already in its constructor.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 320, 240));

    content.setSize (400, 100);
    EXPECT_EQ (editor.getWidth(), 400);
    EXPECT_EQ (editor.getHeight(), 100);

    content.setTransform (juce::AffineTransform::scale (2.0f));
    // The shell follows the size after the transform: 400 × 2 = 800 and 100 × 2 = 200.
    EXPECT_EQ (editor.getWidth(), 800);
    EXPECT_EQ (editor.getHeight(), 200);

    editor.setSize (600, 300);
    // In this direction the size is divided by the scale: 600 / 2 = 300 and 300 / 2 = 150. The two
    // checks after it show that the content's resize does not come back and change the editor
    // again.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 300, 150)) << "the content covers the editor";
    EXPECT_EQ (editor.getWidth(), 600);
    EXPECT_EQ (editor.getHeight(), 300);

    content.setTopLeftPosition (10, 5);
    // The position is scaled too: (10 + 300) × 2 = 620 and (5 + 150) × 2 = 310.
    EXPECT_EQ (editor.getWidth(), 620) << "the content's bottom-right corner in editor coordinates";
    EXPECT_EQ (editor.getHeight(), 310);
}

TEST (PluginEditorComponent, OpeningAndClosingDismissModalComponents)
{
    GuiTestCore core;
    juce::Component dialog;
    dialog.enterModalState (false);
    ASSERT_TRUE (dialog.isCurrentlyModal (false));
    auto editor = std::make_unique<PluginEditorComponent> (core);
    // Checked without pumping: the modal state has ended by the time the constructor returns.
    EXPECT_FALSE (dialog.isCurrentlyModal (false));

    dialog.enterModalState (false);
    editor.reset();
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
    // Lets the modal manager finish its posted clean-up while the dialog still exists.
    pumpFor (10);
}

TEST (PluginCore, HandsOutTheEditorShellAroundItsContent)
{
    // The factory belongs to PluginCore as a whole, not to one core, so the test clears it again
    // at its end.
    PluginEditorComponent::installAsCoreEditor();
    GuiTestCore core;
    EXPECT_TRUE (core.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (core.createEditorIfNeeded());
    auto* shell = dynamic_cast<PluginEditorComponent*> (editor.get());
    ASSERT_NE (shell, nullptr);
    EXPECT_EQ (&shell->processor, &core);
    ASSERT_NE (shell->getContent(), nullptr);
    EXPECT_EQ (shell->getContent()->getName(), "editorContent");
    // The toolkit wants the processor told before its active editor is deleted; the editor's
    // destructor asserts that it is no longer the active one.
    core.editorBeingDeleted (editor.get());
    editor.reset();
    PluginCore::setEditorFactory ({});
}

TEST (PluginSimpleEditorContent, ReportsMissingDatabasesOncePerProcess)
{
    ClosedDatabases databases;
    ScriptedDialogPresenter presenter;
    GuiTestCore core;
    {
        TestContent content (core);
        // The constructor shows nothing itself; the messages come once the loop runs.
        EXPECT_TRUE (presenter.shown.empty());
        ASSERT_TRUE (pumpUntil ([&] { return content.refreshes > 0; }));
        EXPECT_EQ (content.refreshes, 1);
    }
    // The factory database is reported first, the user's second, and both are out by the time of
    // the first refresh.
    ASSERT_EQ (presenter.shown.size(), 2u);
    EXPECT_EQ (presenter.shown[0].title, "Kest Arvel error");
    EXPECT_EQ (presenter.shown[0].message, "Installation corrupted! The database of factory presets is missing.\n\n"
                                           "Re-run the installer to fix the problem");
    const auto userFolder = databases.resources->getUserFolder();
    EXPECT_EQ (presenter.shown[1].message, "The database of presets cannot be created.\n\nCheck that you have write "
                                           "permissions for the following folder:\n" +
                                               userFolder.getFullPathName());
    EXPECT_FALSE (presenter.shown[1].native);
    // Only the folder the user can do something about is revealed; the factory message reveals
    // nothing.
    ASSERT_EQ (presenter.revealed.size(), 1u);
    EXPECT_EQ (presenter.revealed[0], userFolder);

    TestContent second (core);
    // The second content's refresh marks the point by which any repeated message would have
    // appeared, so the count after it means something.
    ASSERT_TRUE (pumpUntil ([&] { return second.refreshes > 0; }));
    EXPECT_EQ (presenter.shown.size(), 2u) << "a later editor says nothing again";
}

TEST (PluginSimpleEditorContent, NamesAMalformedFactoryDatabaseAndWhyTheUserDatabaseIsClosedOrOnlyRead)
{
    // Another program holds the user database: past the busy timeout for reading too, or only for writing.
    const struct
    {
        // The SQL that the second connection runs to take its lock. It also names the case in
        // failures.
        const char* lock;
        bool readable;
        juce::String message;
    } cases[] = {
        { "BEGIN EXCLUSIVE", false,
          "The database of presets cannot be opened:\ndatabase is locked (SQLite error 5)\n\nIts presets cannot be "
          "used in this session. The file is left as it is:\n" },
        { "BEGIN IMMEDIATE", true,
          "The database of presets is open for reading only:\ndatabase is locked (SQLite error 5)\n\nIts presets can "
          "be loaded, but none can be saved, renamed, deleted or imported in this session. The file is left as it "
          "is:\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lock);
        // Made anew for each case, which also resets the reports; otherwise the second case would
        // stay silent.
        ClosedDatabases databases;
        const auto factoryFile = databases.resources->getSystemFolder().getChildFile ("factory-presets.db");
        const auto userFile = databases.resources->getUserFolder().getChildFile ("presets.db");
        databases.resources->getSystemFolder()
            .getChildFile ("installation-info.xml")
            .replaceWithText ("<installation installedVersion=\"1.2.5\"/>");
        factoryFile.replaceWithText ("not a database");
        // The user database is a valid one, so the lock alone accounts for what is reported about
        // it.
        ASSERT_TRUE (PresetManager::createDatabase (userFile));
        juce::MemoryBlock before;
        userFile.loadFileAsData (before);

        sqlite3* other = nullptr;
        ASSERT_EQ (sqlite3_open (userFile.getFullPathName().toRawUTF8(), &other), SQLITE_OK);
        ASSERT_EQ (sqlite3_exec (other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
        // The databases are opened while the other connection holds its lock. That lock is
        // released only afterwards, so the state and the messages below describe what happened at
        // opening and do not change when the file becomes free.
        ASSERT_TRUE (databases.resources->initialise());
        sqlite3_exec (other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close (other);
        auto* user = databases.resources->getUserPresetManager();
        EXPECT_EQ (user->isOpen(), c.readable);
        EXPECT_FALSE (user->isWritable());

        ScriptedDialogPresenter presenter;
        GuiTestCore core;
        // Being a component itself, this content can be the one the dialogs are associated with,
        // which is checked below.
        struct Visible : juce::Component, PluginSimpleEditorContent
        {
            explicit Visible (PluginCore& owner)
                : PluginSimpleEditorContent (owner, {})
            {
            }
        } content (core);
        pumpFor (30);

        ASSERT_EQ (presenter.shown.size(), 2u);
        EXPECT_EQ (presenter.shown[0].message,
                   "Installation corrupted! The database of factory presets is malformed.\n\n"
                   "Re-run the installer to fix the problem");
        EXPECT_EQ (presenter.shown[1].message, c.message + userFile.getFullPathName());
        EXPECT_EQ (presenter.shown[1].associatedComponent, &content);
        // An unreadable database is revealed as a file; one that can still be read is reported
        // without revealing anything.
        EXPECT_EQ (presenter.revealed, c.readable ? std::vector<juce::File>() : std::vector<juce::File> { userFile });

        juce::MemoryBlock after;
        userFile.loadFileAsData (after);
        EXPECT_EQ (after, before) << "a locked database is left as it is";
        // A locked file is not taken for a broken one, so it is not set aside under the ".refused"
        // name.
        EXPECT_FALSE (userFile.getSiblingFile ("presets.db.refused").exists());
    }
}
