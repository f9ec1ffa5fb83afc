#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace vx::test
{
/** Waits for the menu window that the next click shows (also from inside its modal loop), then acts on it once. */
struct MenuResponder : juce::Timer
{
    explicit MenuResponder (std::function<void (juce::Component&)> onMenu)
        : act (std::move (onMenu))
    {
        startTimer (20);
    }

    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr || modal->getChildren().isEmpty())
            return;
        stopTimer();
        act (*modal);
        acted = true;
    }

    /** The menu window's items from top to bottom, disabled ones included (separators, which have no text, left
        out). Needs the menu's target component to be accessible. */
    static std::vector<juce::Component*> items (juce::Component& window)
    {
        std::vector<juce::Component*> found;
        for (auto* child : window.getChildren())
            if (auto* handler = child->getAccessibilityHandler();
                handler != nullptr && handler->getTitle().isNotEmpty())
                found.push_back (child);
        std::sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
        return found;
    }

    /** The items as lines: the text, with "(off) " before one that cannot be chosen and " (ticked)" after a ticked
        one. */
    static juce::StringArray describe (juce::Component& window)
    {
        juce::StringArray lines;
        for (auto* item : items (window))
        {
            auto* handler = item->getAccessibilityHandler();
            const bool off = ! handler->getActions().contains (juce::AccessibilityActionType::press);
            lines.add ((off ? "(off) " : "") + handler->getTitle() +
                       (handler->getCurrentState().isChecked() ? " (ticked)" : ""));
        }
        return lines;
    }

    /** The texts of the items that can be chosen, from top to bottom. */
    static juce::StringArray choosableTexts (juce::Component& window)
    {
        juce::StringArray texts;
        for (auto* item : items (window))
            if (auto* handler = item->getAccessibilityHandler();
                handler->getActions().contains (juce::AccessibilityActionType::press))
                texts.add (handler->getTitle());
        return texts;
    }

    /** Chooses the item as a click would; false when the menu has no such item that can be chosen. */
    static bool choose (juce::Component& window, const juce::String& text)
    {
        for (auto* item : items (window))
            if (auto* handler = item->getAccessibilityHandler(); handler->getTitle() == text)
                return handler->getActions().invoke (juce::AccessibilityActionType::press);
        return false;
    }

    std::function<void (juce::Component&)> act;
    bool acted = false;
};
} // namespace vx::test
