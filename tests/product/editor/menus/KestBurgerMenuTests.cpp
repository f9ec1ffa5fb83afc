/*
 * Builds the burger menu over a running editor, finds its items by text, picks them and checks
 * what reached the scripted presenter, the core and the setup. Most tests go through MenuOnEditor
 * and the product's own editor; the local family editor serves where the options or the
 * preferences window have to vary. Ticks and enabling are settled when a menu is created, so the
 * tests build a new menu after a change whose effect they read, and keep an older one where the
 * snapshot itself matters. Answers to questions have to be scripted before the pick that asks
 * them.
 */
#include "BurgerMenuTestSupport.h"
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"
#include "WindowManagerAtoms.h"

#include "framework/core/parameters/PluginCatalog.h"
#include "framework/gui/looks/SnowWhiteTheme.h"
#include "framework/standalone/PluginStandaloneWindow.h"
#include "product/core/processor/KestSetup.h"
#include "product/editor/menus/StateClipboard.h"
#include "product/editor/notes/KestScribbleComponent.h"

using kest::test::findItem;
using kest::test::itemTexts;
using kest::test::MenuOnEditor;
using kest::test::pick;

namespace
{
// The short form is listed without alt and the long one with it, but picking the item copies the
// long form from either menu that the tests try.
const juce::String versionWithoutRevision = "1.2.5 (App, Intel 64-bit, #2403)";
const juce::String versionWithRevision = "1.2.5 (App, Intel 64-bit, #2403, 20b43f960)";

/** A family editor with the options given and, when asked, a preferences window of its own. */
class FamilyEditor : public KestEditor
{
public:
    FamilyEditor (KestCore& owner, const Options& options, bool withPreferences)
        : KestEditor (&owner, options)
        , hasPreferences (withPreferences)
    {
        setSize (680, 400);
        // addChildComponent leaves the component invisible, so the window starts closed and the
        // first menu shows no tick.
        addChildComponent (preferences);
    }

    vx::box::Box& getScribbleBox() override { return getScribbleAssetBox(); }
    // A null return means the editor has no preferences window, and the menu then lists no
    // "Preferences" item. The component itself exists in both cases, hidden.
    juce::Component* getPreferencesWindow() override { return hasPreferences ? &preferences : nullptr; }

    juce::Component preferences;

private:
    bool hasPreferences;
};

/** The burger menu over a family editor. */
struct MenuOnFamilyEditor
{
    MenuOnFamilyEditor (const KestEditor::Options& options, bool withPreferences)
        : editor (running.core, options, withPreferences)
    {
    }

    // Creates a new menu on each call, so it reflects the editor as it is at that moment. The
    // index is handed over through a lambda that captures this, so a menu made here belongs to the
    // lifetime of the fixture.
    juce::PopupMenu menu (bool alt)
    {
        return KestBurgerMenu::create (kest::test::contextFor (
                                           editor, editor, [this]() -> const PresetNameIndex& { return index; }, saves),
                                       alt);
    }

    // The declaration order matters: the editor's constructor is given running.core, so running
    // must be constructed before the editor and destroyed after it.
    vx::test::RunningCore running;
    FamilyEditor editor;
    vx::test::ScriptedDialogPresenter presenter;
    PresetNameIndex index;
    int saves = 0;
};

// Lets the expected menus stand as lists of literals in the case tables. The order is kept,
// because the menu is compared position by position.
juce::StringArray texts (std::initializer_list<const char*> list)
{
    juce::StringArray result;
    for (auto* t : list)
        result.add (t);
    return result;
}
} // namespace

// Two things vary the list. Alt adds the revision and the two reveal items; the options add
// "Manual", "Preferences" and the five export and import entries. So the plain menu has 6 entries,
// alt makes it 8, all options without alt make 6 + 2 + 5 = 13, and both together 15. The "> "
// prefix belongs to the listing: other tests pick the same entries as "Current state" and "All
// presets".
TEST (BurgerMenu, ListsItsItemsByAltAndTheEditorsOptions)
{
    // The test never creates this file. A path in the options is enough for "Manual" to be listed,
    // and a default juce::File stands for no manual.
    const juce::File manual = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("manual.pdf");
    const struct
    {
        bool alt, importExport, preferences;
        juce::File manual;
        juce::StringArray expected;
    } cases[] = {
        { false,
          false,
          false,
          {},
          texts ({ "Ver. 1.2.5 (App, Intel 64-bit, #2403)", "Audio settings", "Add Scribble", "-", "Copy current state",
                   "Paste current state" }) },
        { true,
          false,
          false,
          {},
          texts ({ "Ver. 1.2.5 (App, Intel 64-bit, #2403, 20b43f960)", "Audio settings", "Reveal user data files",
                   "Reveal application folder", "Add Scribble", "-", "Copy current state", "Paste current state" }) },
        { false, true, true, manual,
          texts ({ "Ver. 1.2.5 (App, Intel 64-bit, #2403)", "Manual", "Preferences", "Audio settings", "Add Scribble",
                   "-", "Copy current state", "Paste current state", "-", "Export...", "> Current state",
                   "> All presets", "Import preset(s)" }) },
        { true, true, true, manual,
          texts ({ "Ver. 1.2.5 (App, Intel 64-bit, #2403, 20b43f960)", "Manual", "Preferences", "Audio settings",
                   "Reveal user data files", "Reveal application folder", "Add Scribble", "-", "Copy current state",
                   "Paste current state", "-", "Export...", "> Current state", "> All presets", "Import preset(s)" }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected.joinIntoString (" | "));
        // The options go in at construction, so every case needs an editor of its own.
        MenuOnFamilyEditor family (KestEditor::Options().withUserManual (c.manual).withImportExport (c.importExport),
                                   c.preferences);
        EXPECT_EQ (itemTexts (family.menu (c.alt)), c.expected);
    }
}

TEST (BurgerMenu, TheProductsEditorOffersItsStagedManualAndPresetFiles)
{
    MenuOnEditor on;
    // Without an argument the menu is the one without alt: no revision and no reveal items.
    EXPECT_EQ (itemTexts (on.menu()),
               texts ({ "Ver. 1.2.5 (App, Intel 64-bit, #2403)", "Manual", "Preferences", "Audio settings",
                        "Add Scribble", "-", "Copy current state", "Paste current state", "-", "Export...",
                        "> Current state", "> All presets", "Import preset(s)" }));

    // The manual the build staged goes to the system's opener as it is.
    const auto manual = on.editor().getOptions().userManual;
    EXPECT_EQ (manual.getFileName(), "Vantorel Kest - User Manual.pdf");
    // Stops here when the staged file is missing, because the opener check below would then say
    // nothing about a real manual.
    ASSERT_TRUE (manual.existsAsFile());
    pick (on.menu(), "Manual");
    EXPECT_EQ (on.presenter.opened, juce::StringArray (manual.getFullPathName()));

    // The preferences window inside the editor, shown over the notes.
    auto* preferences = on.editor().getPreferencesWindow();
    ASSERT_NE (preferences, nullptr);
    // The note gives the preferences window something to be raised above. JUCE draws later
    // children over earlier ones, so being the last child afterwards means being on top.
    on.core().addScribble ("On top", { 200, 100 }, 29.5f, true);
    pick (on.menu(), "Preferences");
    EXPECT_TRUE (preferences->isVisible());
    EXPECT_EQ (on.editor().getChildren().getLast(), preferences);
    EXPECT_TRUE (findItem (on.menu(), "Preferences")->isTicked);
}

TEST (BurgerMenu, TheVersionLineGoesToTheClipboardWithTheRevisionAndTheProgramSaysSo)
{
    MenuOnEditor on;
    // Picked from the menu without alt on purpose: the line shows no revision, yet the clipboard
    // text must carry it. The "Ver. " prefix is replaced by the product's name.
    pick (on.menu (false), "Ver. " + versionWithoutRevision);
    EXPECT_EQ (on.presenter.clipboard, "Kest Arvel " + versionWithRevision);
    ASSERT_EQ (on.presenter.shown.size(), 1u);
    const auto& box = on.presenter.shown[0];
    EXPECT_EQ (box.title, "Copied to the clipboard");
    EXPECT_EQ (box.message, "Version information has been copied to the clipboard");
    EXPECT_TRUE (box.native);
    EXPECT_EQ (box.icon, juce::MessageBoxIconType::NoIcon);
}

TEST (BurgerMenu, TheRevealItemsOpenTheUserAndApplicationFolders)
{
    MenuOnEditor on;
    pick (on.menu (true), "Reveal user data files");
    pick (on.menu (true), "Reveal application folder");
    // Both items are listed with alt alone. The presenter records the folders in the order of the
    // picks, so the assertion on the size also guards the two index reads.
    ASSERT_EQ (on.presenter.revealed.size(), 2u);
    EXPECT_EQ (on.presenter.revealed[0], on.open.running.folders.userFolder);
    EXPECT_EQ (on.presenter.revealed[1],
               juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory());
}

TEST (BurgerMenu, WhenTheSystemsOpenerCannotBeStartedTheUserIsToldWhatWasToBeOpened)
{
    MenuOnEditor on;
    // Makes the presenter go as far as starting the system's opener, so that a real failure can
    // come back instead of a mere record of the path.
    on.presenter.startsSystemOpener = true;
    vx::test::ScratchFolder noOpener;
    // PATH names an empty folder, so xdg-open is not found and the start fails with the system's
    // "No such file or directory", which the expected message quotes.
    vx::test::ScopedEnvironment path ("PATH", noOpener.get().getFullPathName());

    const struct
    {
        const char* item;
        bool alt;
        juce::File named;
    } cases[] = {
        { "Manual", false, on.editor().getOptions().userManual },
        { "Reveal user data files", true, on.open.running.folders.userFolder },
        { "Reveal application folder", true,
          juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        // The presenter keeps its boxes between cases. Emptying the list lets the size of 1 below
        // speak for this pick alone.
        on.presenter.shown.clear();
        pick (on.menu (c.alt), c.item);
        ASSERT_EQ (on.presenter.shown.size(), 1u);
        EXPECT_EQ (on.presenter.shown[0].title, "Open error");
        EXPECT_EQ (on.presenter.shown[0].message, "Unable to open \"" + c.named.getFullPathName() +
                                                      "\": xdg-open could not be started (No such file or directory)");
    }
}

TEST (BurgerMenu, PreferencesIsTickedWhileItsWindowShowsAndShowsOrHidesIt)
{
    MenuOnFamilyEditor family (KestEditor::Options(), true);
    EXPECT_FALSE (findItem (family.menu (false), "Preferences")->isTicked);

    // The same item shows and hides the window, depending on whether it is visible at the time.
    // The menu is created anew before each look at the tick, because an existing menu keeps the
    // tick it was built with.
    pick (family.menu (false), "Preferences");
    EXPECT_TRUE (family.editor.preferences.isVisible());
    EXPECT_TRUE (findItem (family.menu (false), "Preferences")->isTicked);

    pick (family.menu (false), "Preferences");
    EXPECT_FALSE (family.editor.preferences.isVisible());
}

TEST (BurgerMenu, AddScribblePlacesANewNoteAtTheNoteAreasCentreWhileNotesAreShown)
{
    MenuOnEditor on;
    auto& setup = *on.core().getKestSetup();
    const auto before = setup.getScribbles().size();
    pick (on.menu(), "Add Scribble");

    ASSERT_EQ (setup.getScribbles().size(), before + 1);
    // The notes are an ordered map by id, and the new note is expected under the highest one, so
    // rbegin reaches the note just added.
    const auto& note = *setup.getScribbles().rbegin()->second;
    const auto area = on.editor().getScribbleArea();
    // Pins a top edge other than zero. With a top of 0, a centre computed without the offset would
    // pass the next check unnoticed.
    EXPECT_EQ (area.getY(), 40);
    EXPECT_EQ (note.text, "New scribble");
    // The y adds the area's top, while the x comes from the width alone. An area 600 wide and 300
    // high with its top at 40 gives (300, 190).
    EXPECT_EQ (juce::Point<int> (note.x, note.y),
               juce::Point<int> (area.getWidth() / 2, area.getY() + area.getHeight() / 2));
    EXPECT_EQ (note.height, 29.5f);
    EXPECT_TRUE (on.core().isDirty());
    auto* shown = on.editor().getScribbleComponent (setup.getScribbles().rbegin()->first);
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (shown->isVisible());
    EXPECT_EQ (shown->getBounds().getCentre(), juce::Point<int> (note.x, note.y));

    // Hiding the notes keeps the item in the menu but disables it, so a note cannot be added where
    // it would not be seen.
    kest::test::OpenEditor::preferences().setValue (KestPreferenceIds::showScribbles, false, 0, true);
    EXPECT_FALSE (findItem (on.menu(), "Add Scribble")->isEnabled);

    // Shown again, the notes at their cap take no more: one more would make a state that no longer loads.
    kest::test::OpenEditor::preferences().setValue (KestPreferenceIds::showScribbles, true, 0, true);
    EXPECT_TRUE (findItem (on.menu(), "Add Scribble")->isEnabled);
    // Fills the setup by asking the core instead of counting to a fixed number, so the test does
    // not depend on the size of the cap.
    while (on.core().canAddScribble())
        on.core().addScribble ("n", {}, 29.5f, false);
    EXPECT_FALSE (findItem (on.menu(), "Add Scribble")->isEnabled);
}

// Enabling is decided while the menu is being built, from whatever the clipboard holds, so odd or
// oversized text has to be turned down at that point and not at the pick.
TEST (BurgerMenu, PasteIsEnabledOnlyForAStateDocumentOfAKnownEffect)
{
    MenuOnEditor on;
    pick (on.menu(), "Copy current state");
    // Kept in a variable because the loop below overwrites the clipboard with each case's text.
    const auto copied = on.presenter.clipboard;

    // 200000 opening tags that are never closed. A parser that recursed once per level could run
    // out of stack here.
    const auto deep = juce::String::repeatedString ("<a>", 200000);
    // Each entity holds ten of the one before: a is 10 characters, b 100 and c 1000. The effect id
    // is a known one, so the id cannot be the reason for the refusal.
    const juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                              "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                              "<setup version=\"1\"><effect id=\"TA_BRNM\">&c;</effect></setup>";
    // A valid state followed by 52,428,800 blanks. The same text without them is enabled in the
    // last case, so size alone decides.
    const auto huge = copied + juce::String::repeatedString (" ", 50 * 1024 * 1024);

    // Several refusals sit close to an accepted text. The unknown effect differs from the bare
    // state in its id alone, and the nested effect has a known id but is no direct child of the
    // root. In the case with too many elements, 1024 scribbles plus setup, scribbles and effect
    // make 1027.
    const struct
    {
        const char* what;
        juce::String text;
        bool enabled;
    } cases[] = {
        { "empty", "", false },
        { "not XML", "Kest Arvel 1.2.5", false },
        { "no effect child", "<setup version=\"1\"><scribbles/></setup>", false },
        { "an effect nested deeper", "<setup><x><effect id=\"TA_BRNM\"/></x></setup>", false },
        { "an unknown effect", "<setup version=\"1\"><effect id=\"TA_XXXX\"/></setup>", false },
        { "an entity bomb", bomb, false },
        { "200 000 nested elements", deep, false },
        { "50 MB", huge, false },
        { "more elements than a state may hold",
          "<setup version=\"1\"><effect id=\"TA_BRNM\"/><scribbles>" +
              juce::String::repeatedString ("<scribble id=\"1\"/>", 1024) + "</scribbles></setup>",
          false },
        { "a bare state of the effect", "<setup version=\"1\"><effect id=\"TA_BRNM\"/></setup>", true },
        { "the copied state", copied, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        on.presenter.clipboard = c.text;
        EXPECT_EQ (findItem (on.menu(), "Paste current state")->isEnabled, c.enabled);
    }
}

TEST (BurgerMenu, CopiedStateTextIsTheSessionDocumentAndPastingItBringsTheStateBack)
{
    MenuOnEditor on;
    auto& core = on.core();
    core.setParameterNormalisedValue ({ 0, "high_gain" }, 0.8f, true, nullptr);
    core.addScribble ("Kick", { 120, 90 }, 23.25f, true);
    pick (on.menu(), "Copy current state");

    const auto text = on.presenter.clipboard;
    // Pins the layout of the text as well as its content: CRLF line ends, a blank line after the
    // declaration and two blanks of indent.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<setup "));
    EXPECT_TRUE (text.contains ("\r\n  <effect id=\"TA_BRNM\">"));
    // The copy was made with changes pending, and the document carries that mark along.
    EXPECT_TRUE (text.contains ("setup_dirty=\"1\""));
    EXPECT_TRUE (text.contains ("text=\"Kick\""));

    // Changed afterwards, the clipboard changed too: the item pastes what the clipboard held when the menu opened.
    const auto menu = on.menu();
    on.presenter.clipboard = "something else";
    core.setParameterNormalisedValue ({ 0, "high_gain" }, 0.1f, true, nullptr);
    core.removeScribble (core.getKestSetup()->getScribbles().rbegin()->first, true);

    // The same menu object is picked first with No and then with Yes. After No the gain must still
    // be 0.1, which shows that the question comes before anything is replaced.
    on.presenter.answers = { false };
    pick (menu, "Paste current state");
    EXPECT_FLOAT_EQ (core.getCurrentSetup()->getParameterNormalisedValue ({ 0, "high_gain" }), 0.1f) << "No stops";

    on.presenter.answers = { true };
    pick (menu, "Paste current state");
    ASSERT_EQ (on.presenter.asked.size(), 2u);
    EXPECT_EQ (on.presenter.asked[1].title, "Unsaved changes");
    EXPECT_EQ (on.presenter.asked[1].message, "Pasting a new state will discard unsaved changes. Continue?");
    EXPECT_EQ (on.presenter.asked[1].okText, "Yes");
    EXPECT_EQ (on.presenter.asked[1].cancelText, "No");
    // The value has been through text and back, hence a tolerance instead of an exact comparison.
    EXPECT_NEAR (core.getCurrentSetup()->getParameterNormalisedValue ({ 0, "high_gain" }), 0.8f, 1.0e-6f);
    ASSERT_FALSE (core.getKestSetup()->getScribbles().empty());
    EXPECT_EQ (core.getKestSetup()->getScribbles().rbegin()->second->text, "Kick");
    EXPECT_TRUE (on.presenter.shown.empty());

    // A clean state is replaced without a question.
    core.setDirty (false, true);
    pick (menu, "Paste current state");
    EXPECT_EQ (on.presenter.asked.size(), 2u);
}

TEST (BurgerMenu, AStateTheSetupWouldRefuseIsNotPastedAndTheProgramSaysWhy)
{
    MenuOnEditor on;
    auto& core = on.core();
    core.addScribble ("Keep me", { 120, 90 }, 23.25f, true);
    // With the dirty mark cleared, the pick goes on to load without a question, for which no
    // answer is scripted here.
    core.setDirty (false, true);
    const auto before = StateClipboard::stateText (core);

    // The effect is known, so the item is enabled, and it is the version that makes the load fail.
    // The notes element comes first, so a load that applied parts as it met them would already
    // have dropped "Keep me".
    on.presenter.clipboard = "<setup version=\"2\"><scribbles/><effect id=\"TA_BRNM\"/></setup>";
    pick (on.menu(), "Paste current state");
    ASSERT_EQ (on.presenter.shown.size(), 1u);
    EXPECT_EQ (on.presenter.shown[0].title, "Paste error");
    EXPECT_EQ (on.presenter.shown[0].message, "The preset has been created with a newer version and cannot be loaded");
    EXPECT_EQ (StateClipboard::stateText (core), before) << "the notes too are as they were";
}

TEST (BurgerMenu, AudioSettingsOpensTheStandaloneWindowsDialogInTheLightTheme)
{
    {
        MenuOnEditor on;
        pick (on.menu(), "Audio settings");
        EXPECT_TRUE (on.presenter.dialogTitles.isEmpty()) << "no standalone window, nothing to open";
    }

    // Called before a window exists, here as in the toolbar test below.
    vx::test::announceWindowManagerAtoms();
    vx::test::ProductFolders folders;
    vx::test::ScriptedDialogPresenter presenter;
    vx::PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
    // The editor sits two levels down: the window's content is a PluginEditorComponent, whose own
    // content is the editor.
    auto* editor =
        dynamic_cast<Editor*> (dynamic_cast<vx::PluginEditorComponent*> (window.getContentComponent())->getContent());
    ASSERT_NE (editor, nullptr);
    int saves = 0;
    const auto context = kest::test::contextFor (
        *editor, *editor,
        []() -> const PresetNameIndex&
        {
            // Static because the lambda returns a reference, which has to stay valid after the
            // call.
            static const PresetNameIndex none;
            return none;
        },
        saves);

    pick (KestBurgerMenu::create (context, false), "Audio settings");
    EXPECT_EQ (presenter.dialogTitles, juce::StringArray ("Audio Settings"));
    EXPECT_EQ (window.dialogBackgroundColour, juce::Colour (0xfff1f0ed));
    ASSERT_EQ (presenter.dialogContents.size(), 1u);
    // Compares addresses: the dialog's content must use the theme's shared instance, not merely a
    // similar look.
    EXPECT_EQ (&presenter.dialogContents[0]->getLookAndFeel(), vx::SnowWhiteTheme::getInstance());
    // Locals are destroyed in reverse order, so the window would go before the presenter. Emptying
    // the list here drops the dialog's content while the window still stands.
    presenter.dialogContents.clear();
}

TEST (BurgerMenu, TheToolbarsBurgerButtonShowsTheMenuAndALatePickAfterTheToolbarWentDoesNothing)
{
    vx::test::announceWindowManagerAtoms();
    MenuOnEditor on;
    on.editor().addToDesktop (0);
    on.editor().setVisible (true);
    kest::test::button (on.toolbar(), "burger menu").triggerClick();
    // triggerClick delivers the click through the message queue, so the loop runs until a menu was
    // open to dismiss; dismissAllActiveMenus returns true once it found one.
    EXPECT_TRUE (vx::test::pumpUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); }));
    vx::test::pumpFor (50); // the dismissed menu's window goes asynchronously

    // A second toolbar serves as the menu's owner, so it can be destroyed while the editor and the
    // core live on. The menu outlives it, and the unchanged number of notes shows that the late
    // pick was dropped.
    auto gone = std::make_unique<KestToolbar> (on.editor());
    const auto menu = KestBurgerMenu::create (
        kest::test::contextFor (*gone, on.editor(), MenuOnEditor::indexOf (*gone), on.saves), false);
    const auto notes = on.core().getKestSetup()->getScribbles().size();
    gone.reset();
    pick (menu, "Add Scribble");
    EXPECT_EQ (on.core().getKestSetup()->getScribbles().size(), notes);
    on.editor().removeFromDesktop();
}
