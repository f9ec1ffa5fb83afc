#pragma once

#include "MessageLoop.h"
#include "PresetLayout.h"
#include "PresetTestSupport.h"
#include "ProductFolders.h"
#include "ScriptedDialogPresenter.h"
#include "WindowManagerAtoms.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferenceIds.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/presets/browser/BankListBox.h"
#include "framework/presets/browser/PluginPresetManagerComponent.h"
#include "framework/presets/browser/PresetListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vx::test
{
/** The browser with its protected parts in reach and its enabled checks and disabled hooks under the test's
    control: a bank or slot listed as disabled is refused, and every disabled action is recorded. */
struct TestBrowser : PluginPresetManagerComponent
{
    explicit TestBrowser (PluginCore& owner, int buttonFlags = 0)
        : PluginPresetManagerComponent ("browser", owner, buttonFlags)
    {
    }

    /** A browser of other databases than the resources', such as one with banks of a fixed size. */
    TestBrowser (PluginCore& owner, PresetManager& userDatabase, PresetManager& factoryDatabase)
        : PluginPresetManagerComponent ("browser", owner, 0, &userDatabase, &factoryDatabase)
    {
    }

    using PluginPresetManagerComponent::bankAddButton;
    using PluginPresetManagerComponent::bankListBox;
    using PluginPresetManagerComponent::bankRemoveButton;
    using PluginPresetManagerComponent::bankRows;
    using PluginPresetManagerComponent::createBankBackgroundMenu;
    using PluginPresetManagerComponent::createBankRowMenu;
    using PluginPresetManagerComponent::createPresetBackgroundMenu;
    using PluginPresetManagerComponent::createPresetRowMenu;
    using PluginPresetManagerComponent::loadedPresetLabel;
    using PluginPresetManagerComponent::performBankBackgroundMenuItem;
    using PluginPresetManagerComponent::performPresetBackgroundMenuItem;
    using PluginPresetManagerComponent::performPresetRowMenuItem;
    using PluginPresetManagerComponent::presetAddButton;
    using PluginPresetManagerComponent::presetClearButton;
    using PluginPresetManagerComponent::presetDirtyIndicator;
    using PluginPresetManagerComponent::presetListBox;
    using PluginPresetManagerComponent::presetListModel;
    using PluginPresetManagerComponent::presetLoadButton;
    using PluginPresetManagerComponent::presetRows;
    using PluginPresetManagerComponent::presetSaveButton;
    using PluginPresetManagerComponent::rememberedPresets;

    bool isBankVisible (int b) override { return ! hiddenBanks.contains (b); }
    bool isPresetVisible (int b, int p) override { return ! hiddenPresets.contains (slotName (b, p)); }
    bool isBankEnabled (int b) override { return ! disabledBanks.contains (b); }
    bool isPresetEnabled (int b, int p) override { return ! disabledPresets.contains (slotName (b, p)); }
    void disabledBankActionAttempted (int b) override { attempts.add ("bank " + juce::String (b)); }
    void disabledPresetActionAttempted (int b, int p) override { attempts.add ("preset " + slotName (b, p)); }

    static juce::String slotName (int b, int p) { return juce::String (b) + "/" + juce::String (p); }

    int shownBank() const { return presetListModel->bankIndex; }
    int selectedBankRow() const { return bankListBox->getSelectedRow (0); }
    int selectedPresetRow() const { return presetListBox->getSelectedRow (0); }

    juce::Array<int> hiddenBanks, disabledBanks;
    juce::StringArray hiddenPresets;   ///< as "bank/slot"
    juce::StringArray disabledPresets; ///< as "bank/slot"
    juce::StringArray attempts;
};

/** The product's core over the staged system folder and a user folder of its own, a scripted dialog presenter, and
    helpers to lay out the user database and to make a browser on the core. */
struct BrowserFixture
{
    BrowserFixture() { announceWindowManagerAtoms(); }
    ~BrowserFixture()
    {
        browser.reset();
        pumpFor (10);
    }

    PresetManager& user() const { return *PluginResources::getInstance()->getUserPresetManager(); }
    PresetManager& factory() const { return *PluginResources::getInstance()->getFactoryPresetManager(); }
    PreferencesSet& preferences() const { return *PluginResources::getInstance()->getPreferences(); }
    juce::File databaseFile() const { return folders.file ("presets.db"); }

    /** A real state the core can load, told apart by the value of "input" (normalised). */
    juce::MemoryBlock stateWithInput (float value) { return presetStateWithInput (core, value); }

    float input() { return core.getCurrentSetup()->getParameter ({ 0, "input" })->getNormalisedValue(); }

    /** Replaces every bank: one per entry, its slots named as given ("" an empty slot). Filled slot k of the whole
        layout gets a state with input 0.01 × (k + 1) and the flag in flags (by the same count), 0 when absent. */
    void layOut (const BankLayout& banks, const juce::Array<int>& flags = {})
    {
        layOutBanks (
            user(), banks, [this] (int k) { return stateWithInput (0.01f * (float) (k + 1)); },
            [&flags] (int k) { return flags[k]; });
    }

    TestBrowser& open (int width = 300, int height = 400, int buttonFlags = 0)
    {
        browser = std::make_unique<TestBrowser> (core, buttonFlags);
        browser->setSize (width, height);
        return *browser;
    }

    /** The browser as a window of its own at the top-left corner of the screen, for real input. */
    TestBrowser& openOnDesktop (int width = 300, int height = 400)
    {
        auto& b = open (width, height);
        b.addToDesktop (0);
        b.setVisible (true);
        pumpFor (30);
        return b;
    }

    ::testing::AssertionResult consistent() const
    {
        return presettest::databaseIsConsistent (databaseFile(), 0, &user());
    }

    ProductFolders folders;
    std::unique_ptr<juce::AudioProcessor> processor = ProductFolders::start();
    Core& core = asCore (processor);
    ScriptedDialogPresenter dialogs;
    std::unique_ptr<TestBrowser> browser;
};

/** A menu as lines: "id text", "-" for a separator, "(off)" before a disabled item, a sub-menu's items indented
    below its "> text" line. */
inline juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add (indent + "-");
            continue;
        }
        const juce::String off = item.isEnabled ? "" : "(off) ";
        if (item.subMenu != nullptr)
        {
            lines.add (indent + off + "> " + item.text);
            lines.addArray (describe (*item.subMenu, indent + "  "));
            continue;
        }
        lines.add (indent + off + (item.itemID != 0 && ! item.action ? juce::String (item.itemID) + " " : "") +
                   item.text);
    }
    return lines;
}

/** Runs the action of the item with that text, searching sub-menus too; false when there is none. */
inline bool runItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().action)
        {
            it.getItem().action();
            return true;
        }
    return false;
}

/** The titles of the questions asked so far, in order. */
inline juce::StringArray titlesAsked (const ScriptedDialogPresenter& dialogs)
{
    juce::StringArray titles;
    for (const auto& q : dialogs.asked)
        titles.add (q.title);
    return titles;
}

/** The titles and texts of the messages shown so far, as "title: text". */
inline juce::StringArray messagesShown (const ScriptedDialogPresenter& dialogs)
{
    juce::StringArray lines;
    for (const auto& m : dialogs.shown)
        lines.add (m.title + ": " + m.message);
    return lines;
}
} // namespace vx::test
