#pragma once

#include <juce_core/juce_core.h>

namespace kest::manual
{
/** Writes a PDF again through libqpdf: every object that is reached from the document is kept as it is, streams
    untouched, and written with a cross-reference table of its own. cairo 1.16 lists in its table objects that it
    never writes (those it keeps for the structure of link annotations when no structure tree follows); readers
    that do not repair files quietly refuse or warn about such a file. */
class PdfRewriter
{
public:
    /** The PDF in pdf, written again into rewritten; fails when libqpdf cannot read it, or when what it wrote does
        not pass its own check without a warning. The document's /ID is made from its content, so the same input
        gives the same file. */
    [[nodiscard]] static juce::Result rewrite (const juce::MemoryBlock& pdf, juce::MemoryBlock& rewritten);
};
} // namespace kest::manual
