// What the preset and bank document fuzzers share: the outside text as the program reads it, and a failed check
// that libFuzzer reports as a crash with its input.
#pragma once

#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/presets/database/PresetManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzing
{
inline void check (bool condition, int line = __builtin_LINE())
{
    if (! condition)
    {
        std::fprintf (stderr, "failed check at line %d\n", line);
        std::abort();
    }
}

/** The document element of the bytes as a file or the clipboard would give them; null when the reader refuses. */
inline std::unique_ptr<juce::XmlElement> readDocument (const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*> (data);
    if (size > 0 && ! juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return nullptr;
    juce::String reason;
    auto document = vx::SafeXmlReader::parse (juce::String::fromUTF8 (chars, (int) size), &reason);
    check (document != nullptr || reason.isNotEmpty());
    return document;
}

/** A content the reader accepted is a state the core can read, or nothing. */
inline void checkContent (const juce::MemoryBlock& content)
{
    check (content.isEmpty() || vx::SafeXmlReader::parseBinaryState (content.getData(), content.getSize()) != nullptr);
}

/** Both contents hold the same state: the inline form keeps the document, not its bytes. */
inline bool sameState (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    if (a == b)
        return true;
    const auto x = vx::SafeXmlReader::parseBinaryState (a.getData(), a.getSize());
    const auto y = vx::SafeXmlReader::parseBinaryState (b.getData(), b.getSize());
    return x != nullptr && y != nullptr && x->isEquivalentTo (y.get(), false);
}
} // namespace fuzzing
