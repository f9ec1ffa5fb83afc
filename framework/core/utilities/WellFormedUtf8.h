#pragma once

#include <cstddef>

namespace vx
{
/** Whether the bytes are UTF-8 as its standard defines it: no overlong form, no surrogate, nothing past U+10FFFF
    and no sequence cut short. Outside bytes pass this before they become a juce::String: the toolkit's own check
    lets overlong forms through, and the toolkit measures and copies a string that holds one inconsistently, which
    can write past the end of a copy. */
bool isWellFormedUtf8 (const void* data, size_t size) noexcept;
} // namespace vx
