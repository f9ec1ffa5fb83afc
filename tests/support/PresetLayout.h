#pragma once

#include "framework/core/processor/PluginCore.h"
#include "framework/presets/database/PresetManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace vx::test
{
/** Banks by name, each with its slots' names ("" an empty slot). */
using BankLayout = std::vector<std::pair<juce::String, juce::StringArray>>;

/** The core's preset-mode state with "input" at value (normalised); the core and its dirty flag stay as they were. */
inline juce::MemoryBlock presetStateWithInput (PluginCore& core, float value)
{
    const ParameterKey key { 0, "input" };
    const auto before = core.getCurrentSetup()->getParameterNormalisedValue (key);
    const bool wasDirty = core.isDirty();
    core.setParameterNormalisedValue (key, value, false, nullptr);
    juce::MemoryBlock block;
    core.getStateData ((int) PluginCore::StateMode::preset, block);
    core.setParameterNormalisedValue (key, before, false, nullptr);
    core.setDirty (wasDirty, false);
    return block;
}

/** Replaces every bank of the manager: one per entry, in order. Filled slot k of the whole layout holds contentOf (k)
    with the flag flagOf (k). */
inline void layOutBanks (
    PresetManager& m, const BankLayout& banks, const std::function<juce::MemoryBlock (int)>& contentOf,
    const std::function<int (int)>& flagOf = [] (int) { return 0; })
{
    while (m.getNumBanks() > 0)
        ASSERT_TRUE (m.deleteBank (0, true));
    int k = 0;
    for (const auto& [name, slots] : banks)
    {
        ASSERT_TRUE (m.insertBank (-1, name, {}, true));
        const int b = m.getNumBanks() - 1;
        for (const auto& slot : slots)
        {
            if (slot.isEmpty())
            {
                ASSERT_TRUE (m.insertEmptyPreset (b, -1, true));
                continue;
            }
            const PresetManager::PresetData data { slot, flagOf (k), contentOf (k), m.getProductName() };
            ASSERT_TRUE (m.storePreset (true, b, -1, data, true));
            ++k;
        }
    }
}
} // namespace vx::test
