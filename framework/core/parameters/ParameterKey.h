#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The key by which the core, the setups, the carers and the automation address a parameter. */
struct ParameterKey
{
    int index = 0;
    juce::String name;

    bool operator== (const ParameterKey& other) const noexcept { return index == other.index && name == other.name; }
    bool operator!= (const ParameterKey& other) const noexcept { return ! operator== (other); }
    bool operator<(const ParameterKey& other) const noexcept
    {
        return index != other.index ? index < other.index : name < other.name;
    }
};
} // namespace vx
