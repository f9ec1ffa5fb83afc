/*
 * Hands the burger menu a context made of the toolbar's own members. The callbacks capture a bare
 * this, so they may be called only while isAlive() holds. presetIndex returns a reference to the
 * member, so readers see the index as it is at that moment.
 */
#include "product/editor/menus/KestBurgerMenu.h"
#include "product/editor/panel/KestEditor.h"
#include "product/editor/toolbar/KestToolbar.h"

void KestToolbar::popupBurgerMenu_()
{
    BurgerMenuContext context;
    context.owner = this;
    context.editor = editor;
    context.userManual = userManual;
    context.askYesNo = [this] (const juce::String& title, const juce::String& message, const juce::String& yesText,
                               const juce::String& noText) { return askYesNo_ (title, message, yesText, noText); };
    context.showMessage = [this] (const juce::String& title, const juce::String& message, const juce::String& button)
    { showMessage_ (title, message, button); };
    context.savePreset = [this] { savePreset_(); };
    context.presetIndex = [this]() -> const PresetNameIndex& { return presetIndex; };
    KestBurgerMenu::show (context, burgerButton);
}
