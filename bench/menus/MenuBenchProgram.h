#pragma once

#include "WindowManagerAtoms.h"

#include "framework/gui/editor/PluginEditorComponent.h"
#include "product/core/processor/Core.h"
#include "product/editor/panel/Editor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace bench::menus
{
/** The product's core and editor as the program builds them, in a data folder of their own over the staged system
    folder, for a process whose JUCE is initialised on an X server. The folder goes with it. */
struct MenuBenchProgram
{
    explicit MenuBenchProgram (const juce::String& name)
        : data (juce::File::createTempFile (name))
    {
        vx::test::announceWindowManagerAtoms();
        data.createDirectory();
        setenv ("KEST_DATA_ROOT", data.getFullPathName().toRawUTF8(), 1);
        setenv ("KEST_SYSTEM_ROOT", KEST_BENCH_STAGE_SHARE, 1);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        processor.reset (createPluginFilter());
        core = dynamic_cast<Core*> (processor.get());
        if (core != nullptr)
        {
            shell = std::make_unique<vx::PluginEditorComponent> (*core);
            editor = dynamic_cast<Editor*> (shell->getContent());
        }
    }

    ~MenuBenchProgram()
    {
        shell.reset();
        processor.reset();
        data.deleteRecursively();
    }

    bool isReady() const { return editor != nullptr; }

    juce::File data;
    std::unique_ptr<juce::AudioProcessor> processor;
    Core* core = nullptr;
    std::unique_ptr<vx::PluginEditorComponent> shell;
    Editor* editor = nullptr;
};
} // namespace bench::menus
