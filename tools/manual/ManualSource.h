#pragma once

#include "ManualDocument.h"

namespace kest::manual
{
/** Reads the manual's source text: a small line-based markup.

    "# Chapter" and "## Section" headings; paragraphs of lines up to a blank line; "- " bullet items (indented lines
    continue an item); "> " notes; pipe tables whose second line is a separator of dashes ("|---|------|", the dash
    counts set the relative column widths); "@contents", "@pagebreak" and "@figure name | caption"; "@key value" for
    the cover's texts; lines starting with "%" are comments. */
class ManualSource
{
public:
    /** The cover texts that "@key value" may set. */
    static const juce::StringArray& propertyKeys();

    [[nodiscard]] static juce::Result parse (const juce::String& text, ManualDocument& document);
};
} // namespace kest::manual
