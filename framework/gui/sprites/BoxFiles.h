#pragma once

#include "framework/gui/sprites/AssetBoxInfo.h"

namespace vx::box
{
/** Sets the folder that box paths are relative to, once: a different folder given later is ignored.
    Message thread only, like getBoxFile. */
void setRootFolder (const juce::File& folder);

/** The installed file of a box: the root folder with the descriptor's path below it; juce::File() for none. */
juce::File getBoxFile (const AssetBoxInfo* info);

/** Whether the box file exists with the descriptor's size and MD5 digest (letter case aside). The file is hashed
    only when its size is right, and each path is checked once per process: later calls return the first answer.
    Any thread. */
[[nodiscard]] bool isBoxFileValid (const AssetBoxInfo& info);
} // namespace vx::box
