#pragma once

#include "framework/gui/sprites/BoxFiles.h"

namespace vx::test
{
/** The box root folder of this test process, a temporary folder set once: the root is process-wide and set once.
    Tests write their box files below it under names of their own. */
inline const juce::File& boxRootForTests()
{
    static const juce::TemporaryFile root;
    static const bool created = []
    {
        root.getFile().getChildFile ("boxes").createDirectory();
        vx::box::setRootFolder (root.getFile().getChildFile ("boxes"));
        return true;
    }();
    juce::ignoreUnused (created);
    static const auto folder = root.getFile().getChildFile ("boxes");
    return folder;
}
} // namespace vx::test
