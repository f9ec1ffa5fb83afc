/*
 * Drives the presets menu of the toolbar through the PresetActions fixture and checks what each
 * item does to the core, the preset database and the two state files. A test lays out presets or
 * sets an input, queues replies in the fixture's dialogs, and picks an item by its visible text.
 * It then compares the recorded questions, messages, rows and core state with exact expected
 * values. Replies have to be queued before the item is chosen, because the action consults them
 * while it runs. Recorded questions and messages pile up within a test, so later checks read the
 * last entry or clear the list first.
 */
#include "PresetActionsFixture.h"
#include "ScopedMount.h"

#include "framework/core/state/StateDocument.h"
#include "framework/core/utilities/WholeFileWriter.h"
#include "product/editor/looks/KestAlertWindowLookAndFeel.h"
#include "product/editor/looks/KestPopupMenuLookAndFeel.h"

using kest::test::PresetActions;

namespace
{
// Appears in the menu only when it is opened with the alt flag, so tests choosing this item pass
// true as the second argument.
const juce::String restoreItem = "Restore Initial Preset to default settings";

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

/** A preset-mode state as a newer version of the product writes it. */
juce::MemoryBlock newerState (const PresetActions& t)
{
    // Starts from a real preset-mode state and changes only its version, so a load can be refused
    // for no other reason than the version.
    const auto state = t.stateWithInput (0.9f);
    std::unique_ptr<juce::XmlElement> xml;
    // EXPECT rather than ASSERT, because the fatal form returns without a value and would not
    // compile in a function that returns a block.
    EXPECT_TRUE (vx::StateDocument::unpack (state.getData(), state.getSize(), xml).wasOk());
    xml->setAttribute ("version", 2);
    juce::MemoryBlock packed;
    vx::StateDocument::pack (*xml, packed);
    return packed;
}

/** What a failed action must leave untouched. */
struct CoreSnapshot
{
    // Reads all values at construction and keeps no reference to the fixture, so one taken before
    // an action can be compared with one taken after it.
    explicit CoreSnapshot (const PresetActions& t)
        : input (t.input())
        , dirty (t.core().isDirty())
        , name (t.currentName())
        , id (t.currentId())
        , history (t.history())
    {
    }
    bool operator== (const CoreSnapshot& o) const
    {
        // The float is compared exactly on purpose: an action that changed nothing leaves the very
        // same value, so no tolerance is needed.
        return input == o.input && dirty == o.dirty && name == o.name && id == o.id && history == o.history;
    }

    // Declared in the order the constructor initialises them.
    float input;
    bool dirty;
    juce::String name, id;
    juce::String history;
};
} // namespace

TEST (KestToolbarPresetsMenu, ListsBankZeroByNameWithTheCurrentPresetTickedAndReadsAltAndTheStateFilesAsItOpens)
{
    PresetActions t;
    // A name's position is its row in bank 0, so loading row 2 below picks "bass". The empty name
    // in row 1 must not show up in the menu. Sorting ignores letter case: Air, bass, Cello, where
    // a case-sensitive sort would put bass last.
    t.layOut ({ "Cello", "", "bass", "Air" });
    ASSERT_TRUE (t.core().loadPreset (t.user(), 0, 2).wasOk());

    EXPECT_EQ (t.presetsMenu(),
               "Rename / Delete / Save as Initial Preset / Initial Preset / Air / bass (ticked) / Cello");
    EXPECT_EQ (t.presetsMenu (true), "Rename / Delete / " + restoreItem +
                                         " / Save as Initial Preset / Initial Preset / Air / bass (ticked) / Cello");

    // A name only in letter case like an entry is that entry; one in no entry leaves rename and delete disabled.
    t.core().setSource ({}, "AIR", {}, true);
    EXPECT_TRUE (t.presetsMenu().endsWith ("/ Air (ticked) / bass / Cello"));
    t.core().setSource ({}, "Tuba", {}, true);
    EXPECT_EQ (t.presetsMenu(),
               "(off) Rename / (off) Delete / Save as Initial Preset / Initial Preset / Air / bass / Cello");

    // With both files gone and the same menu reopened, "Initial Preset" stays but is disabled,
    // while the restore item is absent even though alt is held.
    ASSERT_TRUE (t.file ("initial.bin").deleteFile());
    ASSERT_TRUE (t.file ("default.bin").deleteFile());
    EXPECT_EQ (t.presetsMenu (true),
               "(off) Rename / (off) Delete / Save as Initial Preset / (off) Initial Preset / Air / bass / Cello");

    // Drawn by the product's menu look, below the presets button.
    const juce::LookAndFeel* look = nullptr;
    juce::Rectangle<int> menuBounds;
    // The window is only looked at inside the callback, which ends by dismissing the menu. The
    // look and the bounds are therefore copied out and checked afterwards.
    ASSERT_TRUE (t.withPresetsMenu (false,
                                    [&] (juce::Component& window)
                                    {
                                        look = &window.getLookAndFeel();
                                        menuBounds = window.getScreenBounds();
                                        juce::PopupMenu::dismissAllActiveMenus();
                                    }));
    EXPECT_EQ (look, &KestPopupMenuLookAndFeel::getInstance());
    // The bottom edge of a rectangle is exclusive, and the one pixel of slack lets the menu
    // overlap the button's last row.
    EXPECT_GE (menuBounds.getY(), t.button ("openMenuButton")->getScreenBounds().getBottom() - 1);
    EXPECT_TRUE (t.dialogs.asked.empty() && t.dialogs.prompted.empty()) << "a dismissed menu does nothing";
}

TEST (KestToolbarPresetsMenu, LoadsRenamesAndDeletesPresetsOfBankZero)
{
    PresetActions t;
    t.layOut ({ "Cello", "bass", "Air" });
    // Taken before the rename so that it can later show that renaming keeps the id.
    const auto cello = t.user().getPresetId (0, 0);

    ASSERT_TRUE (t.choose ("Cello"));
    EXPECT_EQ (t.currentName(), "Cello");
    EXPECT_EQ (t.currentId(), juce::String (cello));
    EXPECT_TRUE (t.inputIs (PresetActions::inputOf (0)));
    EXPECT_FALSE (t.core().isDirty());
    EXPECT_EQ (t.history(), "Cello");

    // Rename: the prompt holds the stored name; a cancelled one changes nothing.
    const auto before = t.dump();
    // An empty optional stands for a cancelled prompt, unlike a string, which is the text entered.
    t.dialogs.texts = { std::nullopt };
    ASSERT_TRUE (t.choose ("Rename"));
    ASSERT_EQ (t.dialogs.prompted.size(), 1u);
    EXPECT_EQ (t.dialogs.prompted[0].title, "Rename preset");
    EXPECT_EQ (t.dialogs.prompted[0].message, "Enter a new name for the preset");
    EXPECT_EQ (t.dialogs.prompted[0].text, "Cello");
    EXPECT_EQ (t.dump(), before);

    // The spaces around the name are trimmed before it is stored: the checks below expect "Deep
    // Cello" in the row, in the core and in the toolbar's index.
    t.dialogs.texts = { juce::String ("  Deep Cello ") };
    ASSERT_TRUE (t.choose ("Rename"));
    EXPECT_EQ (t.slots(), "0|Deep Cello|1 / 1|bass|1 / 2|Air|1");
    EXPECT_EQ (t.currentName(), "Deep Cello");
    EXPECT_EQ (t.currentId(), juce::String (cello)) << "the id stays";
    EXPECT_EQ (t.toolbar->getPresetIndex().count ("Deep Cello"), 1u);

    // Delete: asked with the stored name; No keeps the preset.
    t.dialogs.answers = { false };
    ASSERT_TRUE (t.choose ("Delete"));
    // This is the first question of the test: loading Cello from a clean state and renaming it
    // asked nothing.
    ASSERT_EQ (t.dialogs.asked.size(), 1u);
    EXPECT_EQ (t.dialogs.asked[0].title, "Delete preset");
    EXPECT_EQ (t.dialogs.asked[0].message, "You are deleting \"Deep Cello\", its content will be lost. Continue?");
    EXPECT_EQ (t.dialogs.asked[0].okText, "Yes");
    EXPECT_EQ (t.dialogs.asked[0].cancelText, "No");
    EXPECT_EQ (t.slots(), "0|Deep Cello|1 / 1|bass|1 / 2|Air|1");

    // Yes: the row goes, the state keeps its name but loses its id and counts as unsaved.
    t.dialogs.answers = { true };
    ASSERT_TRUE (t.choose ("Delete"));
    // The rows behind the deleted one move up: bass goes from 1 to 0 and Air from 2 to 1.
    EXPECT_EQ (t.slots(), "0|bass|1 / 1|Air|1");
    EXPECT_EQ (t.sql ("SELECT count(*) FROM presetcontents"), "2") << "its content went with it";
    EXPECT_EQ (t.currentName(), "Deep Cello");
    EXPECT_EQ (t.currentId(), "");
    EXPECT_TRUE (t.core().isDirty());
    EXPECT_FALSE (t.choose ("Delete")) << "no current preset left to delete";

    // A read-only database refuses both: nothing claims a change the file does not hold.
    t.dialogs.answers = { true };
    // The delete left the state unsaved, so a reply is already queued in case loading asks about
    // losing changes.
    ASSERT_TRUE (t.choose ("bass"));
    t.user().close();
    // The first argument is what differs from the writable open at the end of the test. The
    // database is closed before each reopening.
    ASSERT_TRUE (t.user().open (false, true));
    t.dialogs.texts = { juce::String ("Treble") };
    t.dialogs.answers = { true };
    // Both items can still be chosen, so the refusal comes from the action itself and not from a
    // disabled entry.
    ASSERT_TRUE (t.choose ("Rename"));
    ASSERT_TRUE (t.choose ("Delete"));
    EXPECT_EQ (t.slots(), "0|bass|1 / 1|Air|1");
    EXPECT_EQ (t.currentName(), "bass");
    // bass is in row 0 since the delete above, so its id is looked up there.
    EXPECT_EQ (t.currentId(), juce::String (t.user().getPresetId (0, 0)));
    EXPECT_FALSE (t.core().isDirty());
    t.user().close();
    EXPECT_TRUE (t.user().open (true, true));
}

TEST (KestToolbarPresetsMenu, SavesRestoresAndLoadsTheInitialPresetFile)
{
    PresetActions t;
    const auto initial = t.file ("initial.bin"), defaults = t.file ("default.bin");
    // Saving over the Initial Preset is asked whatever the preferences say.
    PresetActions::setPreference (vx::PreferenceIds::confirmLosingChanges, false);
    PresetActions::setPreference (vx::PreferenceIds::confirmOverwritingPreset, false);

    t.setInput (0.3f);
    const auto initialBefore = initial.loadFileAsString();
    t.dialogs.answers = { false };
    ASSERT_TRUE (t.choose ("Save as Initial Preset"));
    ASSERT_EQ (t.dialogs.asked.size(), 1u);
    // A reference into the list of questions, read only before the next item is chosen, since a
    // further question could move the entries.
    const auto& question = t.dialogs.asked[0];
    EXPECT_EQ (question.title, "Overwriting Initial Preset");
    EXPECT_EQ (question.message,
               "You are overwriting the Initial Preset, its previous content will be lost. Continue?");
    EXPECT_EQ (question.okText, "Yes");
    EXPECT_EQ (question.cancelText, "No");
    EXPECT_EQ (question.icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (question.associatedComponent, &t.open.editor());
    EXPECT_EQ (question.lookAndFeel, &KestAlertWindowLookAndFeel::getInstance());
    // Answering No leaves the file as it was and the input of 0.3 still unsaved.
    EXPECT_EQ (initial.loadFileAsString(), initialBefore);
    EXPECT_TRUE (t.core().isDirty());

    t.dialogs.answers = { true };
    ASSERT_TRUE (t.choose ("Save as Initial Preset"));
    juce::MemoryBlock saved, state;
    ASSERT_TRUE (initial.loadFileAsData (saved));
    // The state is read after the save, so the file must match byte for byte what the core reports
    // once the save is done.
    t.core().getStateData ((int) vx::PluginCore::StateMode::preset, state);
    EXPECT_EQ (saved, state);
    EXPECT_FALSE (t.core().isDirty());
    EXPECT_EQ (t.currentName(), "Initial Preset");
    // The Initial Preset is a file and not a row of the database, so there is no id to carry.
    EXPECT_EQ (t.currentId(), "");
    EXPECT_EQ (t.history(), "Initial Preset");

    // Loading it back, asked only while changes would be lost and the preference wants it.
    t.setInput (0.7f);
    ASSERT_TRUE (t.choose ("Initial Preset"));
    EXPECT_TRUE (t.inputIs (0.3f)) << "not asked with the preference off";
    PresetActions::setPreference (vx::PreferenceIds::confirmLosingChanges, true);
    // The load just before cleared the unsaved flag. Without a new change there would be nothing
    // to lose and no question to answer.
    t.setInput (0.7f);
    t.dialogs.answers = { false };
    ASSERT_TRUE (t.choose ("Initial Preset"));
    EXPECT_EQ (t.dialogs.asked.back().title, "Unsaved changes");
    EXPECT_EQ (t.dialogs.asked.back().message, "Loading a new preset will discard unsaved changes. Continue?");
    // No keeps the edited 0.7; the Yes below brings back the saved 0.3.
    EXPECT_TRUE (t.inputIs (0.7f));
    t.dialogs.answers = { true };
    ASSERT_TRUE (t.choose ("Initial Preset"));
    EXPECT_TRUE (t.inputIs (0.3f));
    EXPECT_FALSE (t.core().isDirty());
    EXPECT_EQ (t.currentName(), "Initial Preset");

    // Restoring copies default.bin over it and loads nothing.
    t.dialogs.answers = { true };
    ASSERT_TRUE (t.choose (restoreItem, true));
    EXPECT_EQ (t.dialogs.asked.back().title, "Restore Initial Preset");
    EXPECT_EQ (t.dialogs.asked.back().message,
               "You are restoring the Initial Preset to its default state, its previous "
               "content will be lost. Continue?");
    // The file now equals default.bin while the core still holds 0.3, which shows that restoring
    // does not load.
    EXPECT_EQ (initial.loadFileAsString(), defaults.loadFileAsString());
    EXPECT_TRUE (t.inputIs (0.3f));
    EXPECT_TRUE (t.dialogs.shown.empty());
}

TEST (KestToolbarPresetsMenu, AFailedInitialPresetActionSaysWhyAndChangesNothing)
{
    PresetActions t;
    const auto initial = t.file ("initial.bin");
    // The input set next leaves the state unsaved, and with this preference on each load below
    // would first ask about it.
    PresetActions::setPreference (vx::PreferenceIds::confirmLosingChanges, false);
    t.setInput (0.3f);

    // A state of a newer version, and an empty file: the core would refuse both.
    const struct
    {
        const char* what;
        // The exact bytes put into the file; an empty block stands for a file of zero length.
        juce::MemoryBlock content;
        juce::String message;
    } refused[] = {
        { "newer version", newerState (t), "The preset has been created with a newer version and cannot be loaded" },
        { "empty file", {}, "Cannot load from " + quoted (initial) + " because it is empty" },
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.what);
        // An empty block would delete the file rather than empty it.
        ASSERT_TRUE (initial.deleteFile() && initial.create().wasOk());
        // For the empty case this appends zero bytes to the file just created, which leaves it
        // existing and empty.
        ASSERT_TRUE (initial.appendData (c.content.getData(), c.content.getSize()));
        // Taken afresh in each round, after the file is prepared, so that only the load lies
        // between the two snapshots.
        const CoreSnapshot before (t);
        t.dialogs.shown.clear();
        ASSERT_TRUE (t.choose ("Initial Preset"));
        // Fatal, because the next line indexes the first message and there has to be one.
        ASSERT_EQ (t.messageTitles(), "Load error");
        EXPECT_EQ (t.dialogs.shown[0].message, c.message);
        EXPECT_EQ (t.dialogs.shown[0].buttonText, "OK");
        EXPECT_TRUE (CoreSnapshot (t) == before);
    }

    // A folder in its place: saving and restoring fail, say why, and keep the unsaved state.
    ASSERT_TRUE (initial.deleteFile() && initial.createDirectory());
    t.dialogs.shown.clear();
    // One Yes for each of the two questions, overwriting first and restoring second.
    t.dialogs.answers = { true, true };
    const CoreSnapshot before (t);
    ASSERT_TRUE (t.choose ("Save as Initial Preset"));
    ASSERT_TRUE (t.choose (restoreItem, true));
    // Titles are joined in the order shown, so this also proves that each action gave exactly one
    // message.
    ASSERT_EQ (t.messageTitles(), "Save error / Restore error");
    EXPECT_EQ (t.dialogs.shown[0].message, quoted (initial) + " already exists and is a directory");
    EXPECT_EQ (t.dialogs.shown[1].message, "Unable to restore default content for initial preset\n\n" +
                                               quoted (initial) + " already exists and is a directory");
    // One snapshot spans both actions, since neither may change anything.
    EXPECT_TRUE (CoreSnapshot (t) == before);
    EXPECT_TRUE (t.core().isDirty());
    EXPECT_TRUE (initial.isDirectory());
}

// Restoring copies "default.bin" over "initial.bin": on a disk with no room left the copy fails, says why, and leaves
// the old Initial Preset whole. A small tmpfs is put over the user folder where one can be mounted (root), with the
// two state files copied onto it; elsewhere the checked writer's fault seam stands in for the full disk.
TEST (KestToolbarPresetsMenu, RestoringTheInitialPresetOnAFullDiskSaysWhyAndKeepsTheOldOne)
{
    PresetActions t;
    // Gives initial.bin a content different from default.bin. If they were equal, a restore that
    // went through could not be told from one that failed.
    t.setInput (0.9f);
    t.dialogs.answers = { true };
    ASSERT_TRUE (t.choose ("Save as Initial Preset"));
    const auto folder = t.file ("initial.bin").getParentDirectory();
    // Both files are read into memory before mounting, because a mount over the folder hides what
    // lies beneath it.
    juce::MemoryBlock initial, fallback;
    ASSERT_TRUE (t.file ("initial.bin").loadFileAsData (initial));
    ASSERT_TRUE (t.file ("default.bin").loadFileAsData (fallback));
    ASSERT_NE (initial, fallback);

    auto disk = vx::test::ScopedMount::smallDisk (folder, 64);
    // Declared outside the branch so that the simulated full disk lasts until the end of the test,
    // and after the mount so that it is released first.
    std::unique_ptr<vx::WholeFileWriter::ScopedDiskFull> seam;
    if (disk.isMounted())
    {
        // The files have to be copied before the disk is filled, as there would be no room for
        // them afterwards.
        ASSERT_TRUE (t.file ("initial.bin").replaceWithData (initial.getData(), initial.getSize()));
        ASSERT_TRUE (t.file ("default.bin").replaceWithData (fallback.getData(), fallback.getSize()));
        vx::test::ScopedMount::fill (folder);
    }
    else
    {
        // Puts the reason for not mounting into the test report, so a reader can tell which of the
        // two ways was run.
        RecordProperty ("full_tmpfs_skipped", disk.whyNot().toStdString());
        seam = std::make_unique<vx::WholeFileWriter::ScopedDiskFull> (100);
    }

    t.dialogs.shown.clear();
    t.dialogs.answers = { true };
    ASSERT_TRUE (t.choose (restoreItem, true));
    ASSERT_EQ (t.messageTitles(), "Restore error");
    // The same text is expected from the really full disk and from the simulated one.
    EXPECT_EQ (t.dialogs.shown[0].message, "Unable to restore default content for initial preset\n\nAn error occurred "
                                           "when writing to " +
                                               quoted (t.file ("initial.bin")) + " (No space left on device)");
    juce::MemoryBlock after;
    ASSERT_TRUE (t.file ("initial.bin").loadFileAsData (after));
    EXPECT_EQ (after, initial);
    // The pattern matches names starting with a dot, so the failed copy must leave no hidden
    // temporary file in the folder.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
}
