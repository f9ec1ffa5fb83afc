#include "framework/core/ui/DialogPresenter.h"
#include "product/editor/looks/KestAlertWindowLookAndFeel.h"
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
                               const juce::String& noText)
    {
        vx::DialogPresenter::Question question;
        question.icon = juce::MessageBoxIconType::NoIcon;
        question.title = title;
        question.message = message;
        question.okText = yesText;
        question.cancelText = noText;
        question.associatedComponent = editor;
        question.lookAndFeel = &KestAlertWindowLookAndFeel::getInstance();
        return vx::DialogPresenter::get().askOkCancel (question);
    };
    context.showMessage = [this] (const juce::String& title, const juce::String& message, const juce::String& button)
    {
        vx::DialogPresenter::Message box;
        box.title = title;
        box.message = message;
        box.buttonText = button;
        box.associatedComponent = editor;
        box.lookAndFeel = &KestAlertWindowLookAndFeel::getInstance();
        vx::DialogPresenter::get().showMessageModal (box);
    };
    context.savePreset = [this] { savePreset_(); };
    context.presetIndex = [this]() -> const PresetNameIndex& { return presetIndex; };
    KestBurgerMenu::show (context, burgerButton);
}
