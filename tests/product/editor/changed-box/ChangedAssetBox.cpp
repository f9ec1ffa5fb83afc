#include "StagedBoxes.h"
#include "framework/gui/sprites/BoxFiles.h"
#include "product/editor/panel/AssetBoxes.h"

#include <gtest/gtest.h>

// Its own test binary: the box root folder and the answers of the box check hold for the whole process.
TEST (ChangedAssetBox, AChangedByteFailsTheCheckBeforeAnyOtherBoxIsChecked)
{
    juce::TemporaryFile system;
    ASSERT_TRUE (kest::test::stagedBoxFolder().copyDirectoryTo (system.getFile().getChildFile ("assets_box")));

    const auto& registered = AssetBoxes::getRegistered();
    const auto& scribble = *registered[11];
    const auto& background = *registered[12];
    const auto root = system.getFile().getChildFile ("assets_box");

    const auto flipOneByte = [&root] (const AssetBoxInfo& info)
    {
        juce::MemoryBlock data;
        root.getChildFile (info.path).loadFileAsData (data);
        data[data.getSize() / 2] = (char) (data[data.getSize() / 2] ^ 0x01);
        root.getChildFile (info.path).replaceWithData (data.getData(), data.getSize());
    };

    flipOneByte (scribble);
    EXPECT_FALSE (AssetBoxes::verify (system.getFile()));

    // Had the check gone on to the background, its first answer (valid) would stand now.
    flipOneByte (background);
    EXPECT_FALSE (vx::box::isBoxFileValid (background));

    // The box of a file that failed is empty; the others open.
    EXPECT_FALSE (getScribbleAssetBox().getImage ("tape_start").isValid());
    EXPECT_EQ (getScribbleAssetBox().getTypeface ("Marker Felt Thin"), nullptr);
    EXPECT_EQ (getScribbleAssetBox().getFile(), juce::File());
    EXPECT_EQ (getHpfAssetBox().getNumFrames(), 4);
}
