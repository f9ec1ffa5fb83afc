/*
 * Drives the notes of a real editor through simulated clicks, drags, menus and text prompts, then
 * compares what the core recorded with what the note component shows. A NotesEditor supplies the
 * editor, its core and the lookups by id, and the expected sizes are worked out anew from the tape
 * images and the height limits 17 and 42. An edit goes from the gesture to the core's record and
 * back to the note's bounds, so many tests check both ends. Some edits rebuild the components,
 * which is why notes are often fetched again by id. Dialog results arrive through the message
 * loop, so those tests pump it before checking.
 */
#include "NotesTestSupport.h"
#include "Painting.h"
#include "PromptResponder.h"
#include "ScriptedDialogPresenter.h"
#include "WindowManagerAtoms.h"

#include "framework/core/ui/GuiUtilities.h"
#include "product/editor/looks/KestAlertWindowLookAndFeel.h"
#include "product/editor/panel/AssetBoxes.h"

#include <cmath>

using kest::test::MenuKeys;
using kest::test::NotesEditor;

namespace
{
const vx::ScaledImage& tape (const char* piece)
{
    return getScribbleAssetBox().getImage (piece);
}

/** The size a note of this unscaled area takes at a record height, as the note computes it. */
juce::Rectangle<int> scaledSize (juce::Rectangle<int> unscaled, float height)
{
    // The scale comes from the height of the tape's start piece, and the container rounds
    // outwards, so a fractional size gains a pixel: a height of 29.5 gives a note 30 pixels high.
    const auto s = juce::jlimit (17.0f, 42.0f, height) / tape ("tape_start").getFloatHeight();
    return (unscaled.toFloat() * s).getSmallestIntegerContainer();
}

// Shared by the suites that open native menus or windows. Each alias below names a suite of its
// own, and googletest runs the set-up once for each of them before its first test. Tests written
// with TEST do not get it.
struct WindowsOnBareServer : ::testing::Test
{
    static void SetUpTestSuite() { vx::test::announceWindowManagerAtoms(); }
};

using ScribbleMenu = WindowsOnBareServer;

// The note menu's items from the top: "Set Text...", "Size", "Duplicate", a separator, "Delete".
constexpr int sizeItem = 1, duplicateItem = 2, deleteItem = 4;
using ScribbleTextDialog = WindowsOnBareServer;
} // namespace

TEST (ScribbleComponent, TakesItsTapeAndTypefaceAndKeepsItsResizerInTheCorner)
{
    NotesEditor open;
    const int id = open.add ("Kick", { 300, 200 }, 30.0f);
    auto* note = open.note (id);
    ASSERT_NE (note, nullptr);

    const auto& start = tape ("tape_start");
    ASSERT_GT (start.getHeight(), 0) << "the staged scribble box holds the tape";
    EXPECT_EQ (note->getName(), "scribble" + juce::String (id));
    EXPECT_FALSE (note->isOpaque());
    EXPECT_EQ (note->getText(), "Kick");

    // The text is set at three quarters of the tape's height. Its width is rounded up to a whole
    // pixel and laid between the two end pieces, so the unscaled area depends on the text alone,
    // not on the note's height of 30.
    const auto font =
        vx::fontFromTypeface (getScribbleAssetBox().getTypeface ("Marker Felt Thin"), 0.75f * start.getFloatHeight());
    ASSERT_NE (getScribbleAssetBox().getTypeface ("Marker Felt Thin"), nullptr);
    const int textWidth = (int) std::ceil (font.getStringWidthFloat ("Kick"));
    EXPECT_EQ (
        note->getUnscaledArea(),
        juce::Rectangle<int> (0, 0, start.getWidth() + textWidth + tape ("tape_end").getWidth(), start.getHeight()));

    auto& resizer = note->getResizer();
    EXPECT_EQ (resizer.getName(), "resizer");
    EXPECT_EQ (resizer.getBounds(), juce::Rectangle<int> (note->getWidth() - 16, note->getHeight() - 16, 16, 16));
    EXPECT_EQ (resizer.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor));
    bool clicks = false, childClicks = true;
    // The resizer has to take clicks itself, otherwise a drag on the corner would reach the note
    // and move it.
    resizer.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks);
    EXPECT_FALSE (childClicks);
}

TEST (ScribbleComponent, DrawsAtItsHeightClampedTo17To42AndKeepsTheStoredHeight)
{
    struct Case
    {
        float stored;
        float drawn;
    };
    // One height below the range, both limits, a fraction inside it and one above. The fraction
    // shows the rounding: 29.5 is drawn 30 pixels high.
    const Case cases[] = { { 10.0f, 17.0f }, { 17.0f, 17.0f }, { 29.5f, 29.5f }, { 42.0f, 42.0f }, { 60.0f, 42.0f } };

    NotesEditor open;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        const int id = open.add ("Vocal air", { 201, 150 }, c.stored);
        auto& note = *open.note (id);
        const auto size = scaledSize (note.getUnscaledArea(), c.drawn);
        EXPECT_EQ (note.getHeight(), (int) std::ceil (c.drawn));
        // The stored position is the note's centre and the half size is an integer division. With
        // a width of 101 the left edge would be 201 - 50 = 151; rounding the half up instead would
        // shift the note by a pixel.
        EXPECT_EQ (note.getBounds(), juce::Rectangle<int> (201 - size.getWidth() / 2, 150 - size.getHeight() / 2,
                                                           size.getWidth(), size.getHeight()));
        // Clamping is for drawing alone: a note added at 10 is drawn at 17 and still has 10 in its
        // record.
        EXPECT_EQ (open.record (id).height, c.stored);
        // Takes the note away so that the next case starts with none. The reference above must not
        // be used after this.
        open.core().removeScribble (id, true);
    }
}

TEST (ScribbleComponent, PaintsOneUnbrokenTapeWithTheTextInDarkInkAtBothScales)
{
    NotesEditor open;
    auto& note = *open.note (open.add ("Mix bus", { 300, 200 }, 42.0f));
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = note.createComponentSnapshot (note.getLocalBounds(), true, scale);
        // Between the torn ends the tape covers a row below the letters whole, and its tiles overlap without a
        // seam: no column is more or less opaque, or lighter, than its neighbours.
        const int row = (int) ((float) image.getHeight() * 0.8f);
        // The margin leaves out the torn ends and grows with the snapshot scale: 4 * 1 * 42 / 30 =
        // 5.6 gives 6 pixels, and at scale 2 it is 11.2, so 12. It also keeps x - 1 inside the
        // image.
        const int margin = (int) std::ceil (4.0f * scale * 42.0f / 30.0f);
        for (int x = margin; x < image.getWidth() - margin; ++x)
        {
            const auto c = image.getPixelAt (x, row), left = image.getPixelAt (x - 1, row);
            ASSERT_EQ (c.getAlpha(), 255) << "column " << x;
            // A gap between tiles would show as lower alpha and a doubled overlap as a jump in
            // colour. The difference of 2 leaves room for the tape's own gentle shading and
            // rounding.
            ASSERT_LE (std::abs (c.getRed() - left.getRed()), 2) << "column " << x;
        }
        const auto ink = vx::test::inkBounds (image);
        // Ink has to reach into both margins, so a tape that stops short of the note's ends fails
        // here even though the loop above skipped those columns.
        EXPECT_LE (ink.getX(), margin);
        EXPECT_GE (ink.getRight(), image.getWidth() - margin);

        // The letters are dark on the cream tape.
        const int dark = vx::test::countPixels (image, [] (juce::Colour c)
                                                { return c.getAlpha() > 200 && c.getBrightness() < 0.35f; });
        // The number of dark pixels grows with the area, so the threshold does too: 40 at scale 1
        // and 160 at scale 2.
        EXPECT_GT (dark, (int) (40 * scale * scale));
    }
}

TEST (ScribbleComponent, DraggingClampsIntoTheScribbleAreaAndCentresAnOversizedAxis)
{
    NotesEditor open;
    auto& editor = open.editor();
    const auto area = editor.getScribbleArea();

    const int id = open.add ("Drums", { 300, 200 }, 29.5f);
    auto* note = open.note (id);
    const int w = note->getWidth(), h = note->getHeight();

    struct Case
    {
        juce::Point<int> offset;
        juce::Point<int> centre;
    };
    const auto startTopLeft = note->getPosition();
    // A free move, then the left edge, the right and bottom edges together, and the top edge. The
    // right-hand centre is written as - w + w / 2 because it differs from - w / 2 when w is odd:
    // for 101 it is -51, not -50.
    const Case cases[] = {
        { { 15, -20 }, startTopLeft + juce::Point<int> (15 + w / 2, -20 + h / 2) },
        { { -5000, 0 }, { area.getX() + w / 2, startTopLeft.y + h / 2 } },
        { { 5000, 5000 }, { area.getRight() - w + w / 2, area.getBottom() - h + h / 2 } },
        { { 0, -5000 }, { startTopLeft.x + w / 2, area.getY() + h / 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offset.toString());
        // Each drag starts from where the note was first.
        open.core().setScribblePosition (id, { 300, 200 }, true);
        // The expected centres are all built on this starting corner, so a reset that did not
        // bring the note back would make the rest of the case meaningless.
        ASSERT_EQ (note->getPosition(), startTopLeft);
        NotesEditor::drag (*note, false, c.offset);
        EXPECT_EQ (juce::Point<int> (open.record (id).x, open.record (id).y), c.centre);
        EXPECT_EQ (note->getBounds().getCentre(), note->getBounds().getPosition() + juce::Point<int> (w / 2, h / 2));
        EXPECT_EQ (note->getPosition(), c.centre - juce::Point<int> (w / 2, h / 2)) << "the note follows its record";
        EXPECT_EQ (note->getWidth(), w);
        EXPECT_TRUE (area.contains (note->getBounds()));
    }

    // Wider than the area: centred on its middle column, overhanging both sides, wherever it is dragged.
    const int wide = open.add ("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", { 300, 200 }, 42.0f);
    // Adding the wide note has rebuilt the others, so the earlier note pointer must not be used
    // from here on.
    auto* wideNote = open.note (wide);
    ASSERT_GT (wideNote->getWidth(), area.getWidth());
    for (const int dx : { -300, 0, 400 })
    {
        NotesEditor::drag (*wideNote, false, { dx, 10 });
        // No position keeps an oversized note inside, so the horizontal drag has no effect on x,
        // whichever way it goes.
        EXPECT_EQ (open.record (wide).x, area.getX() + area.getWidth() / 2) << dx;
        EXPECT_LT (wideNote->getX(), area.getX());
        EXPECT_GT (wideNote->getRight(), area.getRight());
    }
}

TEST (ScribbleComponent, TheResizerGrowsTheNoteAroundItsCentreWithin17To42)
{
    NotesEditor open;
    const int id = open.add ("Bass", { 300, 200 }, 25.0f);
    auto* note = open.note (id);
    const auto before = note->getBounds();

    // The centre stays put while the corner follows the pointer, so 10 pixels to the right add 10
    // on both sides, 20 in all.
    NotesEditor::drag (*note, true, { 10, 0 });
    const auto after = note->getBounds();
    EXPECT_NEAR (after.getWidth(), before.getWidth() + 20, 1) << "twice the pointer's travel, rounded up";
    EXPECT_NEAR (after.getCentreX(), before.getCentreX(), 1);
    // The record keeps the exact centre. The drawn bounds may sit a pixel off it through rounding,
    // hence the tolerance above.
    EXPECT_EQ (juce::Point<int> (open.record (id).x, open.record (id).y), juce::Point<int> (300, 200));
    // The height is found from the wanted width: new width over unscaled width is the scale, and
    // the scale times the tape's height is the height to store.
    const float expected = tape ("tape_start").getFloatHeight() * (float) (before.getWidth() + 20) /
                           (float) note->getUnscaledArea().getWidth();
    EXPECT_FLOAT_EQ (open.record (id).height, expected);

    NotesEditor::drag (*note, true, { -500, -500 });
    // Unlike a note added with an outlying height, a resize stores the clamped value itself.
    EXPECT_FLOAT_EQ (open.record (id).height, 17.0f);
    EXPECT_EQ (note->getHeight(), 17);
    // Vertical travel alone resizes as well; dx is 0 here.
    NotesEditor::drag (*note, true, { 0, 500 });
    EXPECT_FLOAT_EQ (open.record (id).height, 42.0f);
    EXPECT_EQ (note->getHeight(), 42);
}

TEST (ScribbleComponent, OnlyAPlainLeftDragMovesOrResizes)
{
    NotesEditor open;
    const int id = open.add ("Keys", { 300, 200 }, 29.5f);
    auto* note = open.note (id);
    const auto before = note->getBounds();
    // Adding the note may already have changed the flag, so it is compared with its value at this
    // point instead of with false.
    const bool wasDirty = open.core().isDirty();

    // Ctrl with the left button, and the right button, are each tried on the note's body and on
    // its resizer: four drags that must leave no trace.
    for (const int mods : { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier,
                            (int) juce::ModifierKeys::rightButtonModifier })
        for (const bool onResizer : { false, true })
            NotesEditor::drag (*note, onResizer, { 40, 30 }, mods);

    EXPECT_EQ (note->getBounds(), before);
    EXPECT_EQ (open.record (id).height, 29.5f);
    EXPECT_EQ (open.core().isDirty(), wasDirty);
}

TEST (ScribbleComponent, EditsMarkTheStateDirtyWithoutAnUndoEntry)
{
    NotesEditor open;
    auto& core = open.core();
    const int id = open.add ("Pad", { 300, 200 }, 29.5f);
    // Saving clears the dirty flag, which gives the drags below a clean state to change.
    ASSERT_TRUE (core.saveStateToFile (open.running.folders.file ("clean.bin"), true, "Clean", {}).wasOk());
    ASSERT_FALSE (core.isDirty());
    const auto entries = open.running.history().getNumStates();

    NotesEditor::drag (*open.note (id), false, { 20, 20 });
    EXPECT_TRUE (core.isDirty());
    // The move has already set the dirty flag, so the resize is covered here by the history count
    // alone.
    NotesEditor::drag (*open.note (id), true, { 20, 0 });
    EXPECT_EQ (open.running.history().getNumStates(), entries);
}

TEST_F (ScribbleMenu, SizesGiveTheFiveHeights)
{
    NotesEditor open;
    const int id = open.add ("Strings", { 300, 200 }, 30.0f);
    // Four equal steps of (42 - 17) / 4 = 6.25 from the lower limit to the upper. The drawn
    // heights round up to 17, 24, 30, 36 and 42.
    const float heights[] = { 17.0f, 23.25f, 29.5f, 35.75f, 42.0f };
    for (int i = 0; i < 5; ++i)
    {
        // The path counts from 0: item 1 of the menu, then entry i of its submenu. The keys are
        // set up before the click that opens the menu.
        MenuKeys menu ({ sizeItem, i });
        NotesEditor::popupClick (*open.note (id));
        ASSERT_TRUE (menu.wasPressed());
        EXPECT_FLOAT_EQ (open.record (id).height, heights[i]) << i;
        EXPECT_EQ (open.note (id)->getHeight(), (int) std::ceil (heights[i]));
    }
}

TEST_F (ScribbleMenu, DuplicateAndDeleteRebuildTheNotesFromInsideTheNotesOwnHandler)
{
    NotesEditor open;
    const int id = open.add ("Lead", { 100, 200 }, 23.0f);
    auto& editor = open.editor();

    {
        MenuKeys menu ({ duplicateItem });
        NotesEditor::popupClick (*open.note (id));
        ASSERT_TRUE (menu.wasPressed());
    }
    const auto& ids = open.core().getKestSetup()->getScribbleIds();
    ASSERT_EQ (ids.size(), 2);
    const int copy = ids[1];
    EXPECT_EQ (open.record (copy).text, "Lead");
    EXPECT_EQ (open.record (copy).height, 23.0f);
    // The copy is placed 5 pixels right and down, from 100, 200 to 105, 205. Text and height are
    // equal, so its bounds are the original's, merely shifted.
    EXPECT_EQ (juce::Point<int> (open.record (copy).x, open.record (copy).y), juce::Point<int> (105, 205));
    ASSERT_NE (editor.getScribbleComponent (copy), nullptr);
    EXPECT_EQ (editor.getScribbleComponent (copy)->getBounds(),
               editor.getScribbleComponent (id)->getBounds().translated (5, 5));

    {
        // The index 4 counts the separator, which sits at 3.
        MenuKeys menu ({ deleteItem });
        NotesEditor::popupClick (*open.note (id));
        ASSERT_TRUE (menu.wasPressed());
    }
    EXPECT_EQ (open.core().getKestSetup()->getScribbleIds(), juce::Array<int> ({ copy }));
    EXPECT_EQ (editor.getScribbleComponent (id), nullptr);
    ASSERT_NE (editor.getScribbleComponent (copy), nullptr);
    // Looking up the id would not reveal a component that was dropped from the lookup but is still
    // a child of the editor, so the children are searched by name too.
    for (auto* child : editor.getChildren())
        EXPECT_NE (child->getName(), "scribble" + juce::String (id));

    // A dismissed menu changes nothing.
    const bool dirty = open.core().isDirty();
    {
        MenuKeys menu (MenuKeys::dismiss());
        NotesEditor::popupClick (*open.note (copy));
        ASSERT_TRUE (menu.wasPressed());
    }
    EXPECT_EQ (open.core().getKestSetup()->getScribbleIds(), juce::Array<int> ({ copy }));
    EXPECT_EQ (open.core().isDirty(), dirty);
}

TEST (ScribbleTextDialogScripted, TrimsCutsAndLeavesAnUnchangedTextClean)
{
    NotesEditor open;
    const int id = open.add ("Old", { 300, 200 }, 29.5f);
    auto& core = open.core();
    vx::test::ScriptedDialogPresenter presenter;

    struct Case
    {
        std::optional<juce::String> answer;
        juce::String stored;
    };
    // The rows run in order on one note, each starting from the text the last one left. The 40
    // digits are cut to 32, ending in "01"; no answer means cancelled and keeps them; an empty
    // answer is a real one and clears the text.
    const Case cases[] = {
        { juce::String ("  Snare  \t"), "Snare" },
        { juce::String ("0123456789012345678901234567890123456789"), "01234567890123456789012345678901" },
        { std::nullopt, "01234567890123456789012345678901" },
        { juce::String (""), "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // The answer is queued before the double click, and it is delivered while the loop is
        // pumped, so the dialog can still be seen right after the click.
        presenter.texts.push_back (c.answer);
        NotesEditor::doubleClick (*open.note (id));
        EXPECT_NE (open.note (id)->getTextDialog(), nullptr);
        ASSERT_TRUE (vx::test::pumpUntil ([&] { return open.note (id)->getTextDialog() == nullptr; }));
        EXPECT_EQ (open.record (id).text, c.stored);
        EXPECT_EQ (open.note (id)->getText(), c.stored);
    }

    // The last prompt belongs to the empty answer, so the text it offered is still the 32 digits,
    // not the empty text now stored.
    const auto& asked = presenter.prompted.back();
    EXPECT_EQ (asked.title, "Scribble Text");
    EXPECT_EQ (asked.message, "");
    EXPECT_EQ (asked.editorName, "scribbleText");
    EXPECT_EQ (asked.text, "01234567890123456789012345678901");
    EXPECT_EQ (asked.maximumLength, 32);
    EXPECT_TRUE (asked.selectAllWhenFocused);
    EXPECT_EQ (asked.lookAndFeel, &KestAlertWindowLookAndFeel::getInstance());

    // The same text again leaves a clean state clean.
    open.core().setScribbleText (id, "Same", true);
    ASSERT_TRUE (core.saveStateToFile (open.running.folders.file ("clean.bin"), true, "Clean", {}).wasOk());
    // Trimmed, this equals the stored "Same", so the comparison has to be made after trimming for
    // the state to stay clean.
    presenter.texts.push_back (juce::String (" Same "));
    NotesEditor::doubleClick (*open.note (id));
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return open.note (id)->getTextDialog() == nullptr; }));
    EXPECT_FALSE (core.isDirty());
}

TEST (ScribbleTextDialogScripted, AnAnswerAfterTheNoteIsGoneChangesNothing)
{
    NotesEditor open;
    const int id = open.add ("Keep", { 300, 200 }, 29.5f);
    const int other = open.add ("Other", { 300, 300 }, 29.5f);
    vx::test::ScriptedDialogPresenter presenter;
    presenter.texts.push_back (juce::String ("Changed"));

    NotesEditor::doubleClick (*open.note (id));
    // Adding a note rebuilds every note: the one with the open dialog goes, and its dialog with it.
    const int third = open.add ("Third", { 300, 100 }, 29.5f);
    // Nothing is expected to happen, so there is no condition to wait for; the fixed time gives a
    // late answer the chance to do harm.
    vx::test::pumpFor (50);
    EXPECT_EQ (open.record (id).text, "Keep");
    EXPECT_EQ (open.record (other).text, "Other");
    EXPECT_EQ (open.record (third).text, "Third");
    EXPECT_EQ (open.note (id)->getTextDialog(), nullptr);
}

TEST_F (ScribbleTextDialog, TheRealDialogTakesAtMost32CharactersAndSetsTheTextOnOk)
{
    NotesEditor open;
    const int id = open.add ("Guitar", { 300, 200 }, 29.5f);
    auto* note = open.note (id);

    NotesEditor::doubleClick (*note);
    // With no scripted presenter in place, the double click opens a real alert window.
    auto* alert = dynamic_cast<juce::AlertWindow*> (note->getTextDialog());
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_EQ (alert->getName(), "Scribble Text");
    EXPECT_EQ (&alert->getLookAndFeel(), &KestAlertWindowLookAndFeel::getInstance());
    auto* editor = alert->getTextEditor ("scribbleText");
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "Guitar");
    EXPECT_EQ (alert->getNumButtons(), 2);

    // Typing over the whole text, once the dialog is up, as a user would.
    vx::test::pumpFor (20);
    editor->selectAll();
    editor->insertTextAtCaret ("  An acoustic guitar, doubled left and right  ");
    // The field itself cuts the input, leading spaces included. Its 32 characters are two spaces
    // and 30 of text, so the trim on OK leaves "An acoustic guitar, doubled le".
    EXPECT_EQ (editor->getText().length(), 32);

    // Ends the dialog with the result of OK, where 0 further down is Cancel. The result is handled
    // later from the message loop, hence the pumping.
    alert->exitModalState (1);
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return note->getTextDialog() == nullptr; }));
    EXPECT_EQ (open.record (id).text, "An acoustic guitar, doubled le");

    // Cancel changes nothing; the note, not the dialog, owns what is left.
    NotesEditor::doubleClick (*note);
    ASSERT_NE (note->getTextDialog(), nullptr);
    note->getTextDialog()->exitModalState (0);
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return note->getTextDialog() == nullptr; }));
    EXPECT_EQ (open.record (id).text, "An acoustic guitar, doubled le");

    // A note deleted with its dialog open takes the dialog along, and the late callback finds nothing.
    NotesEditor::doubleClick (*note);
    // This destroys the note, so its pointer is not used again and the check asks the modal
    // manager instead.
    open.core().removeScribble (id, true);
    vx::test::pumpFor (50);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (ScribbleTextDialog, TypingReplacesTheTextOnceTheWindowGetsTheFocus)
{
    NotesEditor open;
    const int id = open.add ("Guitar", { 300, 200 }, 29.5f);

    // The responder must exist before the prompt opens, since it acts on the prompt while the loop
    // is pumped and keeps what it saw for the checks below.
    vx::test::PromptResponder typing ("Snare");
    NotesEditor::doubleClick (*open.note (id));
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return typing.acted; })) << "no prompt showed";
    EXPECT_EQ (typing.title, "Scribble Text");
    EXPECT_TRUE (typing.fieldHadFocus);
    EXPECT_EQ (typing.shownText, "Guitar");
    // With the whole text selected, typing gives "Snare"; with a bare caret the old "Guitar" would
    // remain around it.
    EXPECT_TRUE (typing.wholeTextSelected);
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return open.note (id)->getTextDialog() == nullptr; }));
    EXPECT_EQ (open.record (id).text, "Snare");
}
