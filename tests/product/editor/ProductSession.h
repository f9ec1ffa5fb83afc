#pragma once

#include "ScopedEnvironment.h"
#include "ScratchFolder.h"

#include "assets/ArchiveKey.h"
#include "assets/ResourceArchiveDigest.h"
#include "framework/core/resources/StuffRepository.h"
#include "product/core/processor/Core.h"

#include <gtest/gtest.h>

#include <memory>

namespace vx::test
{
/** A user folder of its own and the staged system folder, given to the product through its overrides, and the
    product's processor started as the standalone application starts it. */
struct ProductSession
{
    ProductSession()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        processor.reset (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        core = dynamic_cast<Core*> (processor.get());
    }

    ~ProductSession() { processor.reset(); }

    ScratchFolder root;
    ScopedEnvironment dataRoot { "KEST_DATA_ROOT", root.getChildFile ("data").getFullPathName() };
    ScopedEnvironment systemRoot { "KEST_SYSTEM_ROOT", KEST_TEST_STAGE_SHARE };
    std::unique_ptr<juce::AudioProcessor> processor;
    Core* core = nullptr;
};

/** The staged resource archive, loaded as the product loads it. */
inline std::unique_ptr<vx::StuffRepository> loadStagedRepository()
{
    auto repository = std::make_unique<vx::StuffRepository> (vx::assets::getResourceArchiveKey());
    const auto archive = juce::File (KEST_TEST_STAGE_SHARE)
                             .getChildFile ("Vantorel")
                             .getChildFile ("Kest Arvel")
                             .getChildFile (vx::assets::resourceArchiveFileName);
    EXPECT_TRUE (repository->loadEncryptedArchive (archive, vx::assets::resourceArchiveMd5));
    return repository;
}
} // namespace vx::test
