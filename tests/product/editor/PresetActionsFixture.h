#pragma once

#include "EditorTestSupport.h"
#include "MenuResponder.h"
#include "PresetLayout.h"
#include "PresetTestSupport.h"
#include "ScriptedDialogPresenter.h"
#include "WindowManagerAtoms.h"

#include "framework/core/resources/PreferenceIds.h"
#include "product/editor/toolbar/KestToolbar.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kest::test
{
/** The product's editor with its toolbar across the top, a scripted dialog presenter, and helpers to lay out the user
    database and to read it back from its file with sqlite3. */
struct PresetActions
{
    using Banks = vx::test::BankLayout;

    PresetActions()
    {
        // The presets menu opens a window of its own on the bare X server.
        vx::test::announceWindowManagerAtoms();
        // The editor keeps itself out of the accessibility tree, and with it the menus it opens: the tests read and
        // choose the menu's items through it.
        open.editor().setAccessible (true);
        open.editor().addAndMakeVisible (*toolbar);
        toolbar->setBounds (0, 0, 680, 40);
    }

    ~PresetActions() { juce::ModifierKeys::currentModifiers = {}; }

    Core& core() const { return open.running.core; }
    vx::PresetManager& user() const { return *vx::PluginResources::getInstance()->getUserPresetManager(); }
    juce::File file (const char* name) const { return open.running.folders.file (name); }
    const juce::String& currentName() const { return core().getCurrentSetup()->getSourcePresetName(); }
    const juce::String& currentId() const { return core().getCurrentSetup()->getSourcePresetId(); }

    float input() const { return core().getCurrentSetup()->getParameterNormalisedValue ({ 0, "input" }); }
    void setInput (float value) const { core().setParameterNormalisedValue ({ 0, "input" }, value, true, nullptr); }

    static void setPreference (int id, bool value) { OpenEditor::preferences().setValue (id, value, 0, true); }

    /** The core's preset-mode state with "input" at value, the core left as it was. */
    juce::MemoryBlock stateWithInput (float value) const { return vx::test::presetStateWithInput (core(), value); }

    /** Replaces every bank: one per entry, its slots named as given ("" an empty slot). Filled slot k of the whole
        layout holds a state with "input" at inputOf (k). */
    void layOutBanks (const Banks& banks) const
    {
        vx::test::layOutBanks (user(), banks, [this] (int k) { return stateWithInput (inputOf (k)); });
    }

    /** Bank 0 "Presets" alone, its slots as given. */
    void layOut (const juce::StringArray& slots) const { layOutBanks ({ { "Presets", slots } }); }

    static float inputOf (int filledSlot) { return 0.02f * (float) (filledSlot + 1); }
    /** Whether "input" is at value, as far as the parameter keeps it. */
    ::testing::AssertionResult inputIs (float value) const
    {
        if (std::abs (input() - value) < 1.0e-5f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "input is " << input() << ", not " << value;
    }

    /** What sqlite3 prints for the query on the user database, trimmed. When sqlite3 cannot answer, the test fails and
        the text equals no other. */
    juce::String sql (const juce::String& query) const
    {
        juce::ChildProcess sqlite;
        juce::String output = "sqlite3 cannot be started";
        if (sqlite.start (juce::StringArray { "sqlite3", "-readonly", file ("presets.db").getFullPathName(), query }))
        {
            output = sqlite.readAllProcessOutput().trim();
            if (sqlite.getExitCode() == 0)
                return output;
        }
        ADD_FAILURE() << "sqlite3 cannot answer " << query << ": " << output;
        return "no answer (" + output + ") " + juce::Uuid().toString();
    }

    /** Lines joined with " / ", which read well in a failure. */
    static juce::String list (const juce::StringArray& lines) { return lines.joinIntoString (" / "); }

    /** Every slot of the bank at bankIndex as "index|name|filled", in slot order. */
    juce::String slots (int bankIndex = 0) const
    {
        return list (juce::StringArray::fromLines (
            sql ("SELECT p.presetindex, p.name, p.contentid IS NOT NULL FROM presets p JOIN banks b USING (bankid) "
                 "WHERE b.bankindex = " +
                 juce::String (bankIndex) + " ORDER BY p.presetindex")));
    }

    /** Whether the stored content of the slot is exactly the core's current preset-mode state. */
    bool holdsCurrentState (int bankIndex, int slot) const
    {
        juce::MemoryBlock state;
        core().getStateData ((int) vx::PluginCore::StateMode::preset, state);
        return sql ("SELECT hex(c.content) FROM presets p JOIN banks b USING (bankid) JOIN presetcontents c USING "
                    "(contentid) WHERE b.bankindex = " +
                    juce::String (bankIndex) + " AND p.presetindex = " + juce::String (slot)) ==
               juce::String::toHexString (state.getData(), (int) state.getSize(), 0).toUpperCase();
    }

    /** The database's rows and user version; equal before and after means nothing was written. */
    juce::String dump() const { return presettest::databaseDump (file ("presets.db")); }

    juce::Button* button (const juce::String& name) const
    {
        for (auto* child : toolbar->getChildren())
            if (child->getName() == name)
                return dynamic_cast<juce::Button*> (child);
        return nullptr;
    }

    /** Clicks a toolbar button as the toolkit delivers a click and lets the action run. */
    void press (const juce::String& name) const
    {
        auto* b = button (name);
        ASSERT_NE (b, nullptr) << name;
        b->triggerClick();
        vx::test::pumpFor (20);
    }

    /** Opens the presets menu, with Alt held or not, and hands its window to act, which picks an item or dismisses
        it; false when no menu showed. */
    bool withPresetsMenu (bool alt, const std::function<void (juce::Component&)>& act) const
    {
        juce::ModifierKeys::currentModifiers =
            alt ? juce::ModifierKeys (juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        vx::test::MenuResponder responder (act);
        press ("openMenuButton");
        juce::ModifierKeys::currentModifiers = {};
        return responder.acted;
    }

    /** The menu's items, described as vx::test::MenuResponder::describe does, joined by list. */
    juce::String presetsMenu (bool alt = false) const
    {
        juce::StringArray lines;
        EXPECT_TRUE (withPresetsMenu (alt,
                                      [&lines] (juce::Component& window)
                                      {
                                          lines = vx::test::MenuResponder::describe (window);
                                          juce::PopupMenu::dismissAllActiveMenus();
                                      }));
        return list (lines);
    }

    /** Chooses the item of the presets menu with that text; false when it could not be chosen. */
    bool choose (const juce::String& item, bool alt = false) const
    {
        bool chosen = false;
        const bool shown = withPresetsMenu (alt,
                                            [&] (juce::Component& window)
                                            {
                                                chosen = vx::test::MenuResponder::choose (window, item);
                                                if (! chosen)
                                                    juce::PopupMenu::dismissAllActiveMenus();
                                            });
        vx::test::pumpFor (10);
        return shown && chosen;
    }

    /** The titles of the messages shown so far, in order. */
    juce::String messageTitles() const
    {
        juce::StringArray titles;
        for (const auto& m : dialogs.shown)
            titles.add (m.title);
        return list (titles);
    }

    /** The undo history's entry names. */
    juce::String history() const { return list (core().getUndoHistory().getNames()); }

    OpenEditor open;
    std::unique_ptr<KestToolbar> toolbar = std::make_unique<KestToolbar> (open.editor());
    vx::test::ScriptedDialogPresenter dialogs;
};
} // namespace kest::test
