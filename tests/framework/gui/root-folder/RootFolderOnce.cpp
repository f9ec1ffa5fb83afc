#include "framework/gui/sprites/BoxFiles.h"

#include <gtest/gtest.h>

// Its own test binary: the root folder is set once per process.
TEST (BoxRootFolder, TheFirstFolderStays)
{
    const juce::File a ("/tmp/kest-root-a"), b ("/tmp/kest-root-b");
    const AssetBoxInfo info { "led/x.box", 0, {} };

    vx::box::setRootFolder (a);
    EXPECT_EQ (vx::box::getBoxFile (&info), a.getChildFile ("led/x.box"));

    vx::box::setRootFolder (a);
    vx::box::setRootFolder (b);
    EXPECT_EQ (vx::box::getBoxFile (&info), a.getChildFile ("led/x.box"));
}
