#pragma once

#include "ScriptedDialogPresenter.h"
#include "ToolbarTestSupport.h"

#include "product/editor/menus/KestBurgerMenu.h"
#include "product/editor/panel/AssetBoxes.h"

namespace kest::test
{
/** The texts of a menu's items in order: a separator is "-", the items of a sub-menu follow it, each after "> ". */
inline juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.isSeparator ? juce::String ("-") : item.text);
        if (item.subMenu != nullptr)
            for (const auto& inner : itemTexts (*item.subMenu))
                texts.add ("> " + inner);
    }
    return texts;
}

/** The item with this text, searched through the sub-menus too; null when there is none. */
inline const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

/** Chooses an enabled item as the user does: its action runs. */
inline void pick (const juce::PopupMenu& menu, const juce::String& text)
{
    const auto* item = findItem (menu, text);
    ASSERT_NE (item, nullptr) << text;
    ASSERT_TRUE (item->isEnabled) << text;
    ASSERT_TRUE (item->action) << text;
    item->action();
}

/** The questions and messages as the toolbar puts them, asked of the presenter; SAVE only counted. */
inline BurgerMenuContext contextFor (juce::Component& owner, KestEditor& editor,
                                     std::function<const PresetNameIndex&()> presetIndex, int& saves)
{
    BurgerMenuContext context;
    context.owner = &owner;
    context.editor = &editor;
    context.userManual = editor.getOptions().userManual;
    context.askYesNo =
        [] (const juce::String& title, const juce::String& message, const juce::String& yes, const juce::String& no)
    {
        vx::DialogPresenter::Question question;
        question.title = title;
        question.message = message;
        question.okText = yes;
        question.cancelText = no;
        return vx::DialogPresenter::get().askOkCancel (question);
    };
    context.showMessage = [] (const juce::String& title, const juce::String& message, const juce::String& button)
    {
        vx::DialogPresenter::Message box;
        box.title = title;
        box.message = message;
        box.buttonText = button;
        vx::DialogPresenter::get().showMessageModal (box);
    };
    context.savePreset = [&saves] { ++saves; };
    context.presetIndex = std::move (presetIndex);
    return context;
}

/** The product's editor with its toolbar, a scripted presenter, and the burger menu's context over both. */
struct MenuOnEditor : ToolbarOnPanel
{
    Core& core() const { return open.running.core; }
    static vx::PresetManager& presets() { return *vx::PluginResources::getInstance()->getUserPresetManager(); }

    BurgerMenuContext context() { return contextFor (toolbar(), editor(), indexOf (toolbar()), saves); }

    /** The toolbar's name index, as it keeps it current. */
    static std::function<const PresetNameIndex&()> indexOf (KestToolbar& toolbar)
    {
        return [&toolbar]() -> const PresetNameIndex& { return toolbar.getPresetIndex(); };
    }

    juce::PopupMenu menu (bool alt = false) { return KestBurgerMenu::create (context(), alt); }

    vx::test::ScriptedDialogPresenter presenter;
    int saves = 0;
};
} // namespace kest::test
