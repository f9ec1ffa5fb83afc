#pragma once

#include <juce_core/juce_core.h>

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
} // namespace kest::test
