/*
 * Checks the notes the editor shows as child components: the tests change the core's scribbles or
 * a stored preference, then read back which components exist, in what order, where, and whether
 * visible. The core holds the records and the components mirror them. Adding, restoring or
 * refreshing replaces the components, while the preference only switches their visibility. A
 * pointer to a note therefore goes stale at the next such change, so the tests keep ids and look
 * the component up again, or hold a SafePointer to see it go.
 */
#include "NotesTestSupport.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/state/StateDocument.h"
#include "framework/presets/database/PresetManager.h"
#include "product/core/processor/KestSetup.h"
#include "product/editor/preferences/PreferencesPanel.h"

#include <vector>

using kest::test::NotesEditor;

namespace
{
/** The editor's notes from the bottom of its children up, as "id:text". */
juce::String layer (Editor& editor)
{
    juce::StringArray notes;
    for (auto* child : editor.getChildren())
        if (auto* note = dynamic_cast<KestScribbleComponent*> (child))
            notes.add (juce::String (note->getScribbleId()) + ":" + note->getText());
    return notes.joinIntoString (" ");
}

// Like layer(), but with bounds and visibility in place of the id, so two results match when text,
// position, size and order agree, even if the notes were given new ids in between.
juce::String places (Editor& editor)
{
    juce::StringArray notes;
    for (auto* child : editor.getChildren())
        if (auto* note = dynamic_cast<KestScribbleComponent*> (child))
            notes.add (note->getText() + "@" + note->getBounds().toString() + (note->isVisible() ? "" : " hidden"));
    return notes.joinIntoString (" | ");
}

// Writes the preference itself instead of clicking the toggle, so a test can show that both the
// notes and the toggle follow the stored value.
void setShowScribbles (bool show)
{
    NotesEditor::preferences().setValue (KestPreferenceIds::showScribbles, show, 0, true);
}
} // namespace

TEST (ScribbleLayer, IsRebuiltOnTopOfEverythingOnEachAdditionRemovalRestoreAndRefresh)
{
    NotesEditor open;
    auto& editor = open.editor();
    auto& core = open.core();
    // The baseline before any note exists; the counts and the index loop below are relative to it.
    const int childrenBefore = editor.getNumChildComponents();

    const int a = open.add ("a", { 100, 100 }, 20.0f);
    const int b = open.add ("b", { 200, 100 }, 20.0f);
    // A SafePointer turns null when its component is deleted. Comparing plain addresses would
    // prove nothing, since a new note could be allocated where the old one was.
    juce::Component::SafePointer<juce::Component> first (open.note (a));
    const int c = open.add ("c", { 300, 100 }, 20.0f);
    EXPECT_EQ (first, nullptr) << "every note is replaced";
    EXPECT_EQ (layer (editor), juce::String (a) + ":a " + juce::String (b) + ":b " + juce::String (c) + ":c");
    ASSERT_EQ (editor.getNumChildComponents(), childrenBefore + 3);
    // With exactly three children more than before and no note among the lower ones, the three
    // notes must be the topmost children.
    for (int i = 0; i < childrenBefore; ++i)
        EXPECT_EQ (dynamic_cast<KestScribbleComponent*> (editor.getChildComponent (i)), nullptr);

    core.removeScribble (b, true);
    EXPECT_EQ (layer (editor), juce::String (a) + ":a " + juce::String (c) + ":c");
    EXPECT_EQ (editor.getNumChildComponents(), childrenBefore + 2);

    // A restored state brings its own notes, in the document's order.
    auto state = core.createStateXml ((int) vx::PluginStateMode::session);
    auto* list = state->getChildByName ("scribbles");
    // Only the list's content is replaced; the rest of the state stays as the core wrote it. The
    // ids go in as 7, then 3, so sorting by id would show up as a different order.
    list->deleteAllChildElements();
    for (const auto& [id, text] : { std::pair { 7, "seven" }, std::pair { 3, "three" } })
    {
        auto* e = list->createNewChildElement ("scribble");
        e->setAttribute ("id", id);
        e->setAttribute ("text", text);
        e->setAttribute ("x", 40 * id);
        e->setAttribute ("y", 120);
        e->setAttribute ("height", 29.5);
    }
    ASSERT_TRUE (core.restoreStateFromXml (*state, (int) vx::PluginStateMode::session).wasOk());
    EXPECT_EQ (layer (editor), "7:seven 3:three");
    // The stored x is the note's centre, not its left edge: 40 * 7 = 280.
    EXPECT_EQ (open.note (7)->getBounds().getCentre().x, 280);

    juce::Component::SafePointer<juce::Component> seven (open.note (7));
    editor.refresh();
    EXPECT_EQ (seven, nullptr);
    EXPECT_EQ (layer (editor), "7:seven 3:three");
}

TEST (ScribbleLayer, ShowScribblesHidesAndShowsEveryNoteWithoutRebuilding)
{
    NotesEditor open;
    auto& editor = open.editor();
    auto& toggle = *editor.getPreferencesPanel()->findToggle (KestPreferenceIds::showScribbles);
    const int a = open.add ("a", { 100, 100 }, 20.0f);
    const int b = open.add ("b", { 200, 100 }, 20.0f);
    // Taken after the second addition, because adding "b" replaced the component that showed "a".
    juce::Component::SafePointer<juce::Component> noteA (open.note (a)), noteB (open.note (b));
    ASSERT_TRUE (noteA->isVisible() && noteB->isVisible());
    EXPECT_TRUE (editor.isShowingScribbles());

    toggle.triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before the preference
    // changes.
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return ! editor.isShowingScribbles(); }));
    EXPECT_FALSE (noteA->isVisible());
    EXPECT_FALSE (noteB->isVisible());

    // Added while they are hidden: there, but hidden too.
    const int c = open.add ("c", { 300, 100 }, 20.0f);
    ASSERT_NE (open.note (c), nullptr);
    EXPECT_FALSE (open.note (c)->isVisible());
    // Adding "c" rebuilt the layer and left the old pointer null; the next check needs the
    // component that exists now.
    noteA = open.note (a);

    setShowScribbles (true);
    EXPECT_EQ (noteA.getComponent(), open.note (a)) << "shown, not rebuilt";
    for (const int id : { a, b, c })
        EXPECT_TRUE (open.note (id)->isVisible()) << id;
    EXPECT_TRUE (toggle.getToggleState());
}

TEST (ScribbleLayer, NotesSavedInAPresetComeBackAtTheirPlacesWhenItIsLoaded)
{
    NotesEditor open;
    auto& editor = open.editor();
    auto& core = open.core();
    auto& manager = *vx::PluginResources::getInstance()->getUserPresetManager();
    // One past the last preset of bank 0, so the test works in a slot of its own.
    const int slot = manager.getNumPresets (0);
    ASSERT_TRUE (manager.insertPreset (0, slot, "With notes", 0, nullptr, true, true));

    open.add ("Tape echo on the snare", { 150, 120 }, 23.25f);
    const int moved = open.add ("Brighter", { 400, 300 }, 35.75f);
    NotesEditor::drag (*open.note (moved), false, { -30, 12 });
    // Recorded after the drag, so the preset must hold the dragged place and not the one the note
    // was added at.
    const auto saved = places (editor);
    ASSERT_TRUE (core.savePreset (manager, 0, slot, "With notes").wasOk());

    core.setScribbleText (moved, "changed", true);
    open.add ("later", { 300, 200 }, 29.5f);
    // Without a visible difference here, the equality after loading would hold even if loading did
    // nothing.
    ASSERT_NE (places (editor), saved);

    ASSERT_TRUE (core.loadPreset (manager, 0, slot).wasOk());
    EXPECT_EQ (places (editor), saved);
    EXPECT_FALSE (core.isDirty());
}

TEST (ScribbleLayer, NotesARestoredStatePutsOutsideTheAreaAreShownWhereADragWouldHaveKeptThem)
{
    NotesEditor open;
    auto& editor = open.editor();
    auto& core = open.core();
    const auto area = editor.getScribbleArea();
    // The farthest a stored note may lie on each axis.
    constexpr int most = KestSetup::maximumScribbleCoordinate, least = -KestSetup::maximumScribbleCoordinate;

    // A state as an older version or a damaged file may hold it.
    const struct
    {
        const char* text;
        juce::Point<int> centre;
    } notes[] = { { "inside", { 300, 200 } },    { "left", { -5000, 200 } },    { "below", { 300, 100000 } },
                  { "largest", { most, most } }, { "least", { least, least } }, { "above", { 300, -40 } } };
    // Runs parallel to notes: ids[i] belongs to notes[i], which the fixed indexes 0, 3 and 4 below
    // rely on.
    std::vector<int> ids;
    for (const auto& n : notes)
        ids.push_back (open.add (n.text, n.centre, 29.5f));
    const int wide = open.add ("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", { -5000, -5000 }, 42.0f);
    juce::MemoryBlock state;
    core.getStateData ((int) vx::PluginCore::StateMode::preset, state);
    const auto added = core.getKestSetup()->getScribbleIds();
    // Emptying the layer first means that the notes examined below can only come from the restored
    // state. The ids are collected before the first removal.
    for (const auto id : added)
        core.removeScribble (id, true);
    ASSERT_TRUE (
        core.setStateData (state.getData(), (int) state.getSize(), (int) vx::PluginCore::StateMode::preset).wasOk());

    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto& n = notes[i];
        const int id = ids[i];
        SCOPED_TRACE (n.text);
        auto* note = open.note (id);
        ASSERT_NE (note, nullptr);
        ASSERT_EQ (note->getText(), n.text);
        const auto b = note->getBounds();
        EXPECT_TRUE (area.contains (b)) << b.toString();
        EXPECT_EQ (juce::Point<int> (open.record (id).x, open.record (id).y), n.centre) << "the state keeps its place";
        // Clamped as a drag clamps, axis by axis; an axis the note already lay inside on keeps its place.
        const int x = juce::jlimit<juce::int64> (area.getX(), area.getRight() - b.getWidth(),
                                                 (juce::int64) n.centre.x - b.getWidth() / 2);
        // "above" has its centre at y = -40, so its top would lie above the area and is moved to
        // area.getY(), while its x stays at 300 less half its width. The sum is done in 64 bits so
        // that an extreme centre cannot wrap around.
        const int y = juce::jlimit<juce::int64> (area.getY(), area.getBottom() - b.getHeight(),
                                                 (juce::int64) n.centre.y - b.getHeight() / 2);
        EXPECT_EQ (b.getPosition(), juce::Point<int> (x, y));
    }
    EXPECT_EQ (open.note (ids[0])->getBounds().getCentre(), juce::Point<int> (300, 200));
    // "least" is too far out on both axes and ends in the top left corner; "largest" ends in the
    // opposite one.
    EXPECT_EQ (open.note (ids[4])->getPosition(), area.getPosition());
    EXPECT_EQ (open.note (ids[3])->getBounds().getBottomRight(), area.getBottomRight());

    // Wider than the area: on the area's middle column, as a drag leaves it, and at the top.
    auto* wideNote = open.note (wide);
    ASSERT_NE (wideNote, nullptr);
    ASSERT_GT (wideNote->getWidth(), area.getWidth());
    // A note wider than the area has no valid range for jlimit, as the upper limit would lie below
    // the lower one. That is why it is kept out of ids and checked here by itself.
    EXPECT_EQ (wideNote->getX(), area.getX() + area.getWidth() / 2 - wideNote->getWidth() / 2);
    EXPECT_EQ (wideNote->getY(), area.getY());

    // And it can be reached: a drag moves it from where it is shown.
    NotesEditor::drag (*open.note (ids[4]), false, { 10, 10 });
    // Counted from the displayed corner. Had the drag started from the stored centre, ten pixels
    // would have left the note clamped in the corner.
    EXPECT_EQ (open.note (ids[4])->getPosition(), area.getPosition() + juce::Point<int> (10, 10));
}
