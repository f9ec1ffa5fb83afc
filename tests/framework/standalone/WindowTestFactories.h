#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vx::test
{
/** What createPluginFilter returns in the window tests; null when unset. */
std::function<juce::AudioProcessor*()>& filterFactory();
} // namespace vx::test
