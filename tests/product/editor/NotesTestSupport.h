#pragma once

#include "EditorTestSupport.h"

#include "product/core/processor/KestSetup.h"
#include "product/editor/looks/KestColours.h"
#include "product/editor/notes/KestScribbleComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace kest::test
{
/** The editor with notes added through the product core, and synthetic mouse gestures on them. */
struct NotesEditor : OpenEditor
{
    /** After the editor's first refresh, which rebuilds every note, so none is replaced under a test's feet. */
    NotesEditor()
    {
        const int probe = add ({}, { 10, 100 }, 20.0f);
        juce::Component::SafePointer<juce::Component> first (note (probe));
        EXPECT_TRUE (vx::test::pumpUntil ([&] { return first == nullptr; }));
        core().removeScribble (probe, true);
    }

    KestCore& core() const { return running.core; }

    int add (const juce::String& text, juce::Point<int> centre, float height)
    {
        return core().addScribble (text, centre, height, true);
    }

    KestScribbleComponent* note (int id) const { return editor().getScribbleComponent (id); }

    const KestSetup::Scribble& record (int id) const
    {
        auto* scribble = core().getKestSetup()->getScribble (id);
        EXPECT_NE (scribble, nullptr) << "scribble " << id;
        return *scribble;
    }

    /** A mouse event on component with its press at downAt, in the note's coordinates as the toolkit gives them. */
    static juce::MouseEvent event (juce::Component& component, juce::Point<float> at, juce::Point<float> downAt,
                                   int modifiers, int clicks = 1, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (modifiers),
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, downAt, now, clicks,
                                 dragged);
    }

    /** Presses on the note itself (or on its resizer) and drags by offset, with the given buttons and keys; the
        button stays down. */
    static void drag (KestScribbleComponent& note, bool onResizer, juce::Point<int> offset,
                      int modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        juce::Component& target = onResizer ? note.getResizer() : static_cast<juce::Component&> (note);
        const juce::Point<float> down (4.0f, 4.0f);
        note.mouseDown (event (target, down, down, modifiers));
        // The note moves under the pointer; the offset from the press stays what the pointer travelled.
        note.mouseDrag (event (target, down + offset.toFloat(), down, modifiers, 1, true));
    }

    /** A press and release that asks for the note's menu (control and the left button). */
    static void popupClick (KestScribbleComponent& note)
    {
        const int mods = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier;
        const juce::Point<float> at (4.0f, 4.0f);
        juce::Component::SafePointer<KestScribbleComponent> safe (&note);
        note.mouseDown (event (note, at, at, mods));
        if (safe != nullptr)
            note.mouseUp (event (note, at, at, mods));
    }

    static void doubleClick (KestScribbleComponent& note)
    {
        const juce::Point<float> at (4.0f, 4.0f);
        note.mouseDoubleClick (event (note, at, at, juce::ModifierKeys::leftButtonModifier, 2));
    }
};
/** Once a popup menu is up, chooses an item with the keyboard: at each level of the path the item at that index
    (separators count) is highlighted with the arrow keys, then a submenu is opened with the right key or the last
    item triggered with return. Where the highlight starts (the pointer may lie over the menu) is read from what the
    menu paints. Post it before the click that shows the menu. */
class MenuKeys : private juce::Timer
{
public:
    explicit MenuKeys (std::vector<int> itemPath)
        : path (std::move (itemPath))
    {
        startTimer (10);
    }

    /** Escape instead of a choice. */
    static std::vector<int> dismiss() { return {}; }

    bool wasPressed() const noexcept { return pressed; }

private:
    static int highlightedItem (juce::Component& menu)
    {
        for (int i = 0; i < menu.getNumChildComponents(); ++i)
        {
            auto& item = *menu.getChildComponent (i);
            if (item.getHeight() < 4)
                continue;
            const auto image = item.createComponentSnapshot (item.getLocalBounds(), true, 1.0f);
            if (image.getPixelAt (2, item.getHeight() / 2) == KestColours::accent)
                return i;
        }
        return -1;
    }

    void timerCallback() override
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        if (modal.getNumModalComponents() == 0)
            return;
        stopTimer();
        pressed = true;

        if (path.empty())
        {
            modal.getModalComponent (0)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            return;
        }
        for (size_t level = 0; level < path.size(); ++level)
        {
            auto* menu = modal.getModalComponent (0);
            for (int presses = 0; presses <= menu->getNumChildComponents() && highlightedItem (*menu) != path[level];
                 ++presses)
                menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            EXPECT_EQ (highlightedItem (*menu), path[level]) << "level " << level;
            menu->keyPressed (
                juce::KeyPress (level + 1 < path.size() ? juce::KeyPress::rightKey : juce::KeyPress::returnKey));
        }
    }

    std::vector<int> path;
    bool pressed = false;
};
} // namespace kest::test
