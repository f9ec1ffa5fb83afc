/*
 * Opens the product's editor in its shell on a running core, and prepares a user folder whose
 * settings file holds a window position. Tests reach knobs and preferences through OpenEditor,
 * which needs the PluginResources instance to exist for the latter.
 */
#pragma once

#include "MessageLoop.h"
#include "Pointer.h"
#include "RunningCore.h"
#include "WindowManagerAtoms.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/gui/editor/PluginEditorComponent.h"
#include "product/core/resources/KestPreferenceIds.h"
#include "product/editor/panel/Editor.h"

#include <gtest/gtest.h>

namespace kest::test
{
/** The product's core with its editor in the editor shell, as the program builds them. */
struct OpenEditor
{
    OpenEditor() = default;

    Editor& editor() const
    {
        // The cast gives null if the shell holds something else; the expectation then reports it,
        // but does not stop the return below.
        auto* e = dynamic_cast<Editor*> (shell->getContent());
        EXPECT_NE (e, nullptr) << "the shell holds the front panel";
        return *e;
    }

    vx::ProSlider& knob (const juce::String& parameter) const { return *editor().findKnob (parameter); }

    static vx::PreferencesSet& preferences() { return *vx::PluginResources::getInstance()->getPreferences(); }

    static void setZoom (const juce::var& percent)
    {
        preferences().setValue (KestPreferenceIds::userScalePercent, percent, 0, true);
    }

    vx::test::RunningCore running;
    // Built from running.core, so it must stay declared after running; it is also destroyed first,
    // while the core still exists.
    std::unique_ptr<vx::PluginEditorComponent> shell = std::make_unique<vx::PluginEditorComponent> (running.core);
};

/** The product's folders for the program's own window, placed at (x, y). */
struct PlacedWindowFolders
{
    PlacedWindowFolders (int x, int y)
    {
        vx::test::announceWindowManagerAtoms();
        juce::PropertiesFile::Options options;
        // A negative value turns off timed saving; the file is written when settings is destroyed
        // at the end of this constructor.
        options.millisecondsBeforeSaving = -1;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        folders.userFolder.createDirectory();
        juce::PropertiesFile settings (folders.file ("standalone.xml"), options);
        settings.setValue ("windowX", x);
        settings.setValue ("windowY", y);
    }

    vx::test::ProductFolders folders;
};
} // namespace kest::test
