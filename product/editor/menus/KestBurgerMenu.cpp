/*
 * Builds the main menu from the editor, the clipboard and the Alt key at the moment of opening,
 * and shows it without waiting for a pick. Since a pick can come after the toolbar has gone,
 * actions that need the context are wrapped by whileAlive, which checks it again before running
 * them. The version item needs no such check, because it carries nothing but its text. Clipboard,
 * message and file-opening work goes through the shared DialogPresenter, while notes and pasted
 * states go to the editor's core.
 */
#include "product/editor/menus/KestBurgerMenu.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/gui/looks/SnowWhiteTheme.h"
#include "framework/standalone/PluginStandaloneWindow.h"
#include "product/editor/looks/KestPopupMenuLookAndFeel.h"
#include "product/editor/menus/PresetFileActions.h"
#include "product/editor/menus/StateClipboard.h"
#include "product/editor/panel/KestEditor.h"

#include <memory>

namespace
{
/** The colour the audio settings dialog is given behind the light theme's selector. */
const juce::Colour audioSettingsBackground { 0xfff1f0ed };

// Copies first and then confirms with a modal message. It uses the presenter directly instead of
// the context's showMessage, so it works without a living toolbar.
void copyVersionLine (const juce::String& line)
{
    auto& presenter = vx::DialogPresenter::get();
    presenter.copyTextToClipboard (line);

    vx::DialogPresenter::Message message;
    message.icon = juce::MessageBoxIconType::NoIcon;
    message.title = "Copied to the clipboard";
    message.message = "Version information has been copied to the clipboard";
    message.native = true;
    presenter.showMessageModal (message);
}

// Flips the window's visibility and brings it forward when it has just been shown. The window is
// looked up again here because the pick comes later than the menu's creation; without one nothing
// happens.
void togglePreferences (KestEditor& editor)
{
    if (auto* window = editor.getPreferencesWindow())
    {
        window->setVisible (! window->isVisible());
        if (window->isVisible())
            window->toFront (false);
    }
}

void showAudioSettings (const BurgerMenuContext& context)
{
    // The settings belong to the standalone window, found by walking up from the toolbar. Where no
    // such parent exists, the item does nothing.
    auto* window = context.owner->findParentComponentOfClass<vx::PluginStandaloneWindow>();
    if (window == nullptr)
        return;
    // The background must be set before the dialog is opened, which then uses the light theme over
    // it.
    window->dialogBackgroundColour = audioSettingsBackground;
    window->showAudioSettingsDialog (context.editor, vx::SnowWhiteTheme::getInstance());
}

/** Tells the user when the system's opener could not take what it was given; the message names it. */
void showOpenFailure (const BurgerMenuContext& context, const juce::Result& opened)
{
    if (opened.failed())
        context.showMessage ("Open error", opened.getErrorMessage(), "OK");
}

// An empty File when the resources do not exist.
juce::File userFolder()
{
    auto* resources = vx::PluginResources::getInstance();
    return resources != nullptr ? resources->getUserFolder() : juce::File();
}

// Places the note at the centre of the visible note area: an area at x = 100 that is 300 wide
// gives a centre x of 250.
void addScribble (KestEditor& editor)
{
    const auto area = editor.getScribbleArea();
    const juce::Point<int> centre { area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2 };
    editor.getKestCore().addScribble (KestBurgerMenu::newScribbleText, centre, KestBurgerMenu::newScribbleHeight, true);
}

/** The state document on the clipboard when it may be pasted; null otherwise. */
std::shared_ptr<const juce::XmlElement> pastableClipboardState()
{
    // Without a catalog the text cannot be checked, so nothing counts as pastable and the menu
    // item is disabled.
    auto* resources = vx::PluginResources::getInstance();
    if (resources == nullptr || resources->getCatalog() == nullptr)
        return nullptr;
    const auto text = vx::DialogPresenter::get().getTextFromClipboard (StateClipboard::maximumTextBytes);
    return StateClipboard::readPastable (text, *resources->getCatalog());
}

// Replaces the whole state with the document. The question comes up just when there are unsaved
// changes and the core wants them confirmed; a "No" leaves the state untouched.
void pasteState (const BurgerMenuContext& context, const juce::XmlElement& document)
{
    auto& core = context.editor->getKestCore();
    if (core.isDirty() && core.shouldConfirmLosingChanges() &&
        ! context.askYesNo ("Unsaved changes", "Pasting a new state will discard unsaved changes. Continue?", "Yes",
                            "No"))
        return;
    // The question is modal, and the editor may have been closed while it was open. The core
    // reference taken above must not be used until this check has passed.
    if (! context.isAlive())
        return;

    const auto result = StateClipboard::paste (core, document);
    if (result.failed())
        context.showMessage ("Paste error", result.getErrorMessage(), "OK");
}

/** An action that runs only while the menu's toolbar still exists. */
std::function<void()> whileAlive (const BurgerMenuContext& context, std::function<void (const BurgerMenuContext&)> f)
{
    // The context is captured by value, so the action does not depend on the caller's copy. Its
    // owner is a SafePointer, which turns null when the toolbar is deleted, and that is what
    // isAlive sees.
    return [context, f = std::move (f)]
    {
        if (context.isAlive())
            f (context);
    };
}
} // namespace

juce::PopupMenu KestBurgerMenu::create (const BurgerMenuContext& context, bool altHeld)
{
    auto& look = KestPopupMenuLookAndFeel::getInstance();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    // Without a toolbar or editor the menu is returned empty, before the editor is dereferenced
    // below.
    if (! context.isAlive())
        return menu;

    auto& editor = *context.editor;
    auto& core = editor.getKestCore();

    // The label follows the Alt key, but the copied line asks for the long version string either
    // way. The line is composed now, so the action needs no editor later.
    menu.addItem ("Ver. " + core.getVersionString (altHeld),
                  [line = core.getName() + " " + core.getVersionString (true)] { copyVersionLine (line); });

    if (context.userManual != juce::File())
        menu.addItem ("Manual", whileAlive (context,
                                            [] (const BurgerMenuContext& c)
                                            {
                                                // A manual that is not installed does nothing, as before.
                                                if (c.userManual.existsAsFile())
                                                    showOpenFailure (c, vx::DialogPresenter::get().openWithSystem (
                                                                            c.userManual.getFullPathName()));
                                            }));

    // The tick shows whether the window is visible as the menu opens, and picking the item
    // reverses the visibility found at that later moment.
    if (auto* preferences = editor.getPreferencesWindow())
        menu.addItem ("Preferences", true, preferences->isVisible(),
                      whileAlive (context, [] (const BurgerMenuContext& c) { togglePreferences (*c.editor); }));

    menu.addItem ("Audio settings", whileAlive (context, showAudioSettings));

    if (altHeld)
    {
        menu.addItem ("Reveal user data files",
                      whileAlive (context, [] (const BurgerMenuContext& c)
                                  { showOpenFailure (c, vx::DialogPresenter::get().revealToUser (userFolder())); }));
        menu.addItem (
            "Reveal application folder",
            whileAlive (
                context,
                [] (const BurgerMenuContext& c)
                {
                    showOpenFailure (
                        c,
                        vx::DialogPresenter::get().revealToUser (
                            juce::File::getSpecialLocation (juce::File::currentApplicationFile).getParentDirectory()));
                }));
    }

    // At their cap a state takes no more notes: another would make it a state that no longer loads.
    menu.addItem ("Add Scribble", editor.isShowingScribbles() && editor.getKestCore().canAddScribble(), false,
                  whileAlive (context, [] (const BurgerMenuContext& c) { addScribble (*c.editor); }));

    menu.addSeparator();

    menu.addItem ("Copy current state", whileAlive (context,
                                                    [] (const BurgerMenuContext& c)
                                                    {
                                                        // The state is taken when the item is picked, not
                                                        // when the menu opens. An empty text is not copied,
                                                        // so the clipboard keeps what it had.
                                                        const auto text =
                                                            StateClipboard::stateText (c.editor->getKestCore());
                                                        if (text.isNotEmpty())
                                                            vx::DialogPresenter::get().copyTextToClipboard (text);
                                                    }));

    // Read now, kept by the item: a later change of the clipboard does not change what is pasted.
    const auto pastable = pastableClipboardState();
    // The item is disabled when the clipboard held nothing pastable. The shared pointer lets
    // copies of the action share one document and keeps it alive as long as any of them.
    menu.addItem ("Paste current state", pastable != nullptr, false,
                  whileAlive (context,
                              [pastable] (const BurgerMenuContext& c)
                              {
                                  if (pastable != nullptr)
                                      pasteState (c, *pastable);
                              }));

    // Export and import appear just for editors whose options allow them.
    if (editor.getOptions().importExport)
    {
        menu.addSeparator();
        juce::PopupMenu exportMenu;
        exportMenu.setLookAndFeel (&look);
        exportMenu.addItem ("Current state", whileAlive (context, PresetFileActions::exportCurrentState));
        exportMenu.addItem ("All presets", whileAlive (context, PresetFileActions::exportAllPresets));
        menu.addSubMenu ("Export...", exportMenu);
        menu.addItem ("Import preset(s)", whileAlive (context, PresetFileActions::importPresets));
    }

    return menu;
}

void KestBurgerMenu::show (const BurgerMenuContext& context, juce::Component& target)
{
    // Alt is sampled here, once; pressing or releasing it while the menu is open changes nothing.
    create (context, juce::ModifierKeys::currentModifiers.isAltDown())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target));
}
