/*
 * Turns the markup into a flat list of blocks in one walk over the lines, with no backtracking.
 * The parser remembers at most one open block, the one that following lines may extend; blank
 * lines, headings and directives close it, and a line of another block kind replaces it. The order
 * of the tests decides what a line is, with plain text as the last case. The first error stops the
 * walk and is reported with its line number, and the document then keeps the blocks read so far.
 */
#include "ManualSource.h"

namespace kest::manual
{
namespace
{
juce::Result failAt (int line, const juce::String& message)
{
    return juce::Result::fail ("line " + juce::String (line) + ": " + message);
}

bool isTableLine (const juce::String& line)
{
    return line.trimStart().startsWithChar ('|');
}

// Takes a line that isTableLine accepted, since the first character is dropped unchecked. The
// closing pipe is optional: "| a | b |" and "| a | b" both give "a" and "b". Empty cells between
// pipes are kept, so they count as columns.
juce::StringArray splitCells (const juce::String& line)
{
    auto body = line.trim();
    body = body.substring (1);
    if (body.endsWithChar ('|'))
        body = body.dropLastCharacters (1);

    juce::StringArray cells;
    cells.addTokens (body, "|", "");
    for (auto& cell : cells)
        cell = cell.trim();
    return cells;
}

// An empty cell disqualifies the row, so each cell of an accepted separator has a length of at
// least 1. The column weights rely on this: their sum cannot be zero.
bool isSeparatorRow (const juce::StringArray& cells)
{
    for (const auto& cell : cells)
        if (cell.isEmpty() || ! cell.containsOnly ("-:"))
            return false;
    return ! cells.isEmpty();
}
} // namespace

const juce::StringArray& ManualSource::propertyKeys()
{
    static const juce::StringArray keys { "title", "subtitle", "document", "maker", "version", "cover-figure" };
    return keys;
}

juce::Result ManualSource::parse (const juce::String& text, ManualDocument& document)
{
    juce::StringArray lines;
    lines.addLines (text);

    ManualBlock* open = nullptr;
    const auto closeBlock = [&open] { open = nullptr; };
    // The open pointer is set again after each push_back, so it still points at the last block
    // when the container moves its elements. A caller that needs a one-line block closes it right
    // away; the returned reference stays usable until the next block is added.
    const auto startBlock = [&document, &open] (ManualBlock::Kind kind, int line) -> ManualBlock&
    {
        document.blocks.push_back ({});
        auto& block = document.blocks.back();
        block.kind = kind;
        block.line = line;
        open = &block;
        return block;
    };

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto lineNumber = i + 1;
        const auto raw = lines[i].trimEnd();
        const auto line = raw.trimStart();

        // A comment line leaves the open block open, so it can stand in the middle of a paragraph
        // or between two table rows. It cannot stand between a table's header and its separator,
        // which must be adjacent.
        if (line.startsWithChar ('%'))
            continue;

        if (line.isEmpty())
        {
            closeBlock();
            continue;
        }

        if (line.startsWithChar ('#'))
        {
            // The space after the marks is optional, as the title is whatever follows them,
            // trimmed.
            const auto level = line.initialSectionContainingOnly ("#").length();
            const auto title = line.substring (level).trim();
            if (level > 2)
                return failAt (lineNumber, "only \"#\" and \"##\" headings exist");
            if (title.isEmpty())
                return failAt (lineNumber, "a heading needs a title");
            auto& block = startBlock (ManualBlock::Kind::heading, lineNumber);
            block.level = level;
            block.text = title;
            closeBlock();
            continue;
        }

        if (line.startsWithChar ('@'))
        {
            closeBlock();
            const auto word = line.substring (1).upToFirstOccurrenceOf (" ", false, false);
            const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim();

            if (word == "contents" || word == "pagebreak")
            {
                startBlock (word == "contents" ? ManualBlock::Kind::contents : ManualBlock::Kind::pageBreak,
                            lineNumber);
                closeBlock();
            }
            else if (word == "figure")
            {
                auto& block = startBlock (ManualBlock::Kind::figure, lineNumber);
                block.text = rest.upToFirstOccurrenceOf ("|", false, false).trim();
                block.caption = rest.fromFirstOccurrenceOf ("|", false, false).trim();
                closeBlock();
                if (block.text.isEmpty())
                    return failAt (lineNumber, "a figure needs a name");
            }
            else if (propertyKeys().contains (word))
            {
                document.properties.set (word, rest);
            }
            else
            {
                return failAt (lineNumber, "unknown directive \"@" + word + "\"");
            }
            continue;
        }

        if (isTableLine (line))
        {
            if (open != nullptr && open->kind == ManualBlock::Kind::table)
            {
                // Rows of the wrong width are refused here because the page layout looks up a
                // column width for each cell by its index.
                const auto cells = splitCells (line);
                if (cells.size() != open->columnWeights.size())
                    return failAt (lineNumber, "the row has " + juce::String (cells.size()) + " cells, the table " +
                                                   juce::String (open->columnWeights.size()) + " columns");
                open->rows.push_back (cells);
                continue;
            }

            auto& block = startBlock (ManualBlock::Kind::table, lineNumber);
            block.rows.push_back (splitCells (line));
            // Past the last line the StringArray gives an empty string, which is no table line, so
            // a header at the end of the text fails like any other header without a separator.
            const auto separator = i + 1 < lines.size() ? splitCells (lines[i + 1]) : juce::StringArray();
            if (! isTableLine (lines[i + 1]) || ! isSeparatorRow (separator))
                return failAt (lineNumber + 1, "a table's second line is its separator row, e.g. |---|---|");
            if (separator.size() != block.rows.front().size())
                return failAt (lineNumber + 1, "the separator row has another number of columns than the header");
            // The whole cell counts, colons included: "|---|------|" gives the weights 3 and 6.
            for (const auto& cell : separator)
                block.columnWeights.add (cell.length());
            // The separator has been consumed here and must not be read again as a row.
            ++i;
            continue;
        }

        if (line.startsWith ("- "))
        {
            // Indentation was stripped from the line, so an indented "- " starts an item of the
            // same list, not a nested one.
            if (open == nullptr || open->kind != ManualBlock::Kind::bullets)
                startBlock (ManualBlock::Kind::bullets, lineNumber);
            open->items.add (line.substring (2).trim());
            continue;
        }

        if (line.startsWith ("> ") || line == ">")
        {
            if (open == nullptr || open->kind != ManualBlock::Kind::note)
                startBlock (ManualBlock::Kind::note, lineNumber);
            // Trimming the joined text removes the leading space on the first line and makes a
            // bare ">" add nothing.
            open->text = (open->text + " " + line.substring (1).trim()).trim();
            continue;
        }

        // Tested on the raw line, since the indentation is gone from the trimmed one. Two spaces
        // are needed; the list has an item by now, because a bullets block gets its first one as
        // it is created.
        if (open != nullptr && open->kind == ManualBlock::Kind::bullets && raw.startsWith ("  "))
        {
            open->items.getReference (open->items.size() - 1) << " " << line;
            continue;
        }

        if (open != nullptr && open->kind == ManualBlock::Kind::paragraph)
        {
            open->text << " " << line;
            continue;
        }

        // The open block is a list, a note or a table here. Unindented text right after it could
        // be meant as a continuation, so it is refused rather than guessed at.
        if (open != nullptr)
            return failAt (lineNumber, "a blank line must end the block above before a paragraph starts");

        startBlock (ManualBlock::Kind::paragraph, lineNumber).text = line;
    }

    return juce::Result::ok();
}
} // namespace kest::manual
