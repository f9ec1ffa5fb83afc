#pragma once

#include "ScopedEnvironment.h"
#include "ScratchFolder.h"

#include "product/core/processor/Core.h"

#include <gtest/gtest.h>

#include <memory>

namespace vx::test
{
/** A user folder of its own and the staged system folder, given to the product through its overrides. The binary
    that includes this defines KEST_TEST_STAGE_SHARE, the staged tree's share folder. */
struct ProductFolders
{
    /** What the standalone application does: the processor is made as the application's own. */
    static std::unique_ptr<juce::AudioProcessor> start()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    juce::File file (const char* name) const { return userFolder.getChildFile (name); }

    ScratchFolder root;
    ScopedEnvironment dataRoot { "KEST_DATA_ROOT", root.getChildFile ("data").getFullPathName() };
    ScopedEnvironment systemRoot { "KEST_SYSTEM_ROOT", KEST_TEST_STAGE_SHARE };
    juce::File userFolder = root.getChildFile ("data").getChildFile ("Vantorel").getChildFile ("Kest Arvel");
};

/** The product core a started processor is; fails the test when it is the failed-load processor. */
inline Core& asCore (const std::unique_ptr<juce::AudioProcessor>& processor)
{
    auto* core = dynamic_cast<Core*> (processor.get());
    EXPECT_NE (core, nullptr);
    return *core;
}
} // namespace vx::test
