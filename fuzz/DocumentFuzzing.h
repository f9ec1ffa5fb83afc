// What the document fuzzers share: the outside text as the program reads it, and a failed check that libFuzzer
// reports as a crash with its input.
#pragma once

#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/core/utilities/WellFormedUtf8.h"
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

/** A document the reader accepts is one the toolkit's parser reads to the same tree, so it never descends deeper
    than the cap there either: the user-folder files meet that parser after the check. */
inline void checkReadAsTheToolkitReads (const juce::String& text, const juce::XmlElement& ours)
{
    // The toolkit skips a byte-order mark only when it reads a file itself.
    auto start = text.getCharPointer().findEndOfWhitespace();
    if (*start == 0xfeff)
        ++start;
    juce::XmlDocument document { juce::String (start, text.getCharPointer().findTerminatingNull()) };
    document.setEmptyTextElementsIgnored (true);
    const auto theirs = document.getDocumentElement();
    check (theirs != nullptr && theirs->isEquivalentTo (&ours, false));
}

/** The document element of the bytes as a file or the clipboard would give them; null when the reader refuses. */
inline std::unique_ptr<juce::XmlElement> readDocument (const uint8_t* data, size_t size)
{
    // As the readers of files and stored states check them before they become text.
    const auto* chars = reinterpret_cast<const char*> (data);
    if (! vx::isWellFormedUtf8 (chars, size))
        return nullptr;
    juce::String reason;
    const auto text = juce::String::fromUTF8 (chars, (int) size);
    auto document = vx::SafeXmlReader::parse (text, &reason);
    check (document != nullptr || reason.isNotEmpty());
    if (document != nullptr)
        checkReadAsTheToolkitReads (text, *document);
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
