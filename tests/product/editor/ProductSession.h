#pragma once

#include "ScratchFolder.h"

#include "assets/ArchiveKey.h"
#include "assets/ResourceArchiveDigest.h"
#include "framework/core/resources/StuffRepository.h"
#include "product/core/processor/Core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace vx::test
{
/** A user folder of its own and the staged system folder, given to the product through its overrides, and the
    product's processor started as the standalone application starts it. */
struct ProductSession
{
    ProductSession()
    {
        setenv ("KEST_DATA_ROOT", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("KEST_SYSTEM_ROOT", KEST_TEST_STAGE_SHARE, 1);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        processor.reset (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        core = dynamic_cast<Core*> (processor.get());
    }

    ~ProductSession()
    {
        processor.reset();
        unsetenv ("KEST_DATA_ROOT");
        unsetenv ("KEST_SYSTEM_ROOT");
    }

    ScratchFolder root;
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
