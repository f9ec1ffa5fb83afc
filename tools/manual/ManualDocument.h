#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kest::manual
{
/** One piece of the manual's flow, as read from its source text. Texts hold the source's inline markup. */
struct ManualBlock
{
    enum class Kind
    {
        heading,
        paragraph,
        bullets,
        table,
        note,
        figure,
        contents,
        pageBreak
    };

    Kind kind = Kind::paragraph;
    /** Headings: 1 for a chapter, 2 for a section. */
    int level = 0;
    /** Heading, paragraph and note text; the figure's name. */
    juce::String text;
    /** A figure's caption. */
    juce::String caption;
    /** Bullet items. */
    juce::StringArray items;
    /** Table rows, the header row first; every row has one cell per column. */
    std::vector<juce::StringArray> rows;
    /** Relative column widths of a table, from the lengths of its separator row's dashes. */
    juce::Array<int> columnWeights;
    /** The source line the block starts on, for messages. */
    int line = 0;
};

/** The parsed manual: the cover's texts by key ("title", "subtitle", ...) and the flow of blocks. */
struct ManualDocument
{
    juce::StringPairArray properties;
    std::vector<ManualBlock> blocks;
};
} // namespace kest::manual
