#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace kest::test
{
/** The system folder the build staged, with the sprite boxes in its "assets_box". */
inline juce::File stagedSystemFolder()
{
    return juce::File (KEST_TEST_STAGE_SHARE).getChildFile ("Vantorel/Kest Arvel");
}

inline juce::File stagedBoxFolder()
{
    return stagedSystemFolder().getChildFile ("assets_box");
}

/** The bytes of every file below folder, by relative path. */
inline std::map<juce::String, juce::MemoryBlock> filesBelow (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        entry.getFile().loadFileAsData (files[entry.getFile().getRelativePathFrom (folder)]);

    return files;
}
} // namespace kest::test
