#pragma once

#include "ProductFolders.h"

namespace vx::test
{
/** The product's core, started as the application starts it, over the staged system folder and a user folder of its
    own. */
struct RunningCore
{
    RunningCore() = default;

    const UndoHistory& history() const { return core.getUndoHistory(); }
    Parameter& parameter (const juce::String& name) { return *core.getCurrentSetup()->getParameter ({ 0, name }); }

    ProductFolders folders;
    std::unique_ptr<juce::AudioProcessor> processor = ProductFolders::start();
    Core& core = asCore (processor);
};
} // namespace vx::test
