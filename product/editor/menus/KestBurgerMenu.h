#pragma once

#include "product/editor/menus/BurgerMenuContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's main menu behind the toolbar's three-bar button: the version line, the manual, the preferences
    window, the audio settings, the user and application folders (with Alt), a new sticky note, the whole state
    copied and pasted as text, and preset export and import. It is built anew at every opening, from the Alt key,
    the clipboard and the editor as they are then; every item carries its own action.
    Message thread only. */
class KestBurgerMenu
{
public:
    /** The text and size of the note "Add Scribble" places at the centre of the editor's note area. */
    static constexpr const char* newScribbleText = "New scribble";
    static constexpr float newScribbleHeight = 29.5f;

    /** The menu as things stand now; with altHeld the version carries the source revision and the two folder
        items are there. The clipboard is read once, here. */
    static juce::PopupMenu create (const BurgerMenuContext& context, bool altHeld);

    /** Builds the menu with the Alt key's current state and shows it at target; returns at once. */
    static void show (const BurgerMenuContext& context, juce::Component& target);
};
