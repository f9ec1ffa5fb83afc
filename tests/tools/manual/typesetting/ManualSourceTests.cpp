/*
 * Tests the text stages that come before page layout, each called directly on short literals.
 * ManualSource::parse turns source lines into typed blocks, InlineMarkup turns the text within a
 * block into Pango markup or plain text, and CatalogTexts puts the product's own names and ranges
 * in place of placeholders. Failures come back as a juce::Result whose message names the source
 * line where there is one. The expected strings are spelled out, so a change to wording or
 * typography has to be made here as well.
 */
#include "CatalogTexts.h"
#include "InlineMarkup.h"
#include "ManualSource.h"

#include "product/core/resources/Catalog.h"

#include <gtest/gtest.h>

namespace kest::manual::test
{
namespace
{
TEST (ManualSource, ReadsEveryKindOfBlock)
{
    const auto source = "% a comment\n"
                        "@title Kest Arvel\n"
                        "@contents\n"
                        "# Chapter\n"
                        "First line\n"
                        "second line.\n"
                        "\n"
                        "## Section\n"
                        "- one\n"
                        "  continued\n"
                        "- two\n"
                        "\n"
                        "> a note\n"
                        "> on two lines\n"
                        "\n"
                        "| A | B |\n"
                        "|--|------|\n"
                        "| 1 | 2 |\n"
                        "\n"
                        "@figure toolbar | The toolbar\n"
                        "@pagebreak\n";
    ManualDocument document;
    ASSERT_TRUE (ManualSource::parse (source, document).wasOk());

    EXPECT_EQ (document.properties["title"], "Kest Arvel");
    using Kind = ManualBlock::Kind;
    std::vector<Kind> kinds;
    for (const auto& block : document.blocks)
        kinds.push_back (block.kind);
    // The comment and "@title" add no block, so the 21 source lines give nine. The indexes used
    // below follow this order.
    EXPECT_EQ (kinds, (std::vector<Kind> { Kind::contents, Kind::heading, Kind::paragraph, Kind::heading, Kind::bullets,
                                           Kind::note, Kind::table, Kind::figure, Kind::pageBreak }));

    const auto& blocks = document.blocks;
    EXPECT_EQ (blocks[1].level, 1);
    EXPECT_EQ (blocks[2].text, "First line second line.");
    EXPECT_EQ (blocks[3].level, 2);
    // An indented line continues the item above it and is joined to it with one space.
    EXPECT_EQ (blocks[4].items, juce::StringArray ({ "one continued", "two" }));
    EXPECT_EQ (blocks[5].text, "a note on two lines");
    // The separator row is not kept as a row: only the header and "| 1 | 2 |" remain.
    ASSERT_EQ (blocks[6].rows.size(), 2u);
    EXPECT_EQ (blocks[6].rows[1], juce::StringArray ({ "1", "2" }));
    // A column's weight is the number of dashes under it: "--" gives 2 and "------" gives 6.
    EXPECT_EQ (blocks[6].columnWeights, juce::Array<int> ({ 2, 6 }));
    EXPECT_EQ (blocks[7].text, "toolbar");
    EXPECT_EQ (blocks[7].caption, "The toolbar");
    // Lines count from 1 and include comments and blank lines; a table's line is that of its
    // header row.
    EXPECT_EQ (blocks[6].line, 16);
}

TEST (ManualSource, RefusesMalformedSourceNamingTheLine)
{
    const struct
    {
        const char* source;
        const char* message;
    } cases[] = {
        { "text\n\n@colour red\n", "line 3: unknown directive \"@colour\"" },
        { "### Deep\n", "line 1: only \"#\" and \"##\" headings exist" },
        { "#\n", "line 1: a heading needs a title" },
        { "| A | B |\n| 1 | 2 |\n", "line 2: a table's second line is its separator row" },
        { "| A | B |\n|---|\n", "line 2: the separator row has another number of columns" },
        { "| A | B |\n|---|---|\n| 1 |\n", "line 3: the row has 1 cells, the table 2 columns" },
        { "| A |\n|---|\n| 1 |\nNo gap\n", "line 4: a blank line must end the block above" },
        { "@figure | caption only\n", "line 1: a figure needs a name" },
    };
    for (const auto& c : cases)
    {
        ManualDocument document;
        const auto result = ManualSource::parse (c.source, document);
        ASSERT_TRUE (result.failed()) << c.source;
        // Only the beginning is compared, so a message may go on after the expected words.
        EXPECT_TRUE (result.getErrorMessage().startsWith (c.message)) << result.getErrorMessage();
    }
}

TEST (InlineMarkup, GivesPangoMarkupWithTypographyAndEscapes)
{
    // A hyphen before a number becomes a minus sign, one inside a word stays, and a double hyphen
    // becomes an en dash. Within backticks quotes and asterisks are left alone. The expected
    // literals are split before digits because a hex escape takes in every hex digit after it:
    // "\x92" directly followed by "15" would be read as one escape.
    const struct
    {
        const char* source;
        const char* markup;
    } cases[] = {
        { "**Ctrl** + *click*", "<span weight=\"600\">Ctrl</span> + <i>click</i>" },
        { "A & B <c>", "A &amp; B &lt;c&gt;" },
        { "\"Untitled\" isn't", "\xe2\x80\x9cUntitled\xe2\x80\x9d isn\xe2\x80\x99t" },
        { "-15 to +15, Ctrl-click, 50--200", "\xe2\x88\x92"
                                             "15 to +15, Ctrl-click, 50\xe2\x80\x93"
                                             "200" },
        { "\\*literal\\*", "*literal*" },
        { "`a \"b\" *c*`", "<span font_family=\"Mono\" size=\"92%\" foreground=\"#333\">a \"b\" *c*</span>" },
    };
    // Only the code font and its colour are set here; the size and the weight in the expected
    // markup come from InlineMarkup itself.
    InlineMarkup::Style style;
    style.codeFamily = "Mono";
    style.codeColour = "#333";
    for (const auto& c : cases)
    {
        juce::String markup;
        ASSERT_TRUE (InlineMarkup::toPango (c.source, style, markup).wasOk()) << c.source;
        // A juce::String made from a plain char pointer expects ASCII, so the UTF-8 bytes need the
        // explicit pointer type.
        EXPECT_EQ (markup, juce::String (juce::CharPointer_UTF8 (c.markup)));
    }

    // Plain text keeps angle brackets as they are, where Pango markup has to escape them.
    EXPECT_EQ (InlineMarkup::toPlainText ("**Show** <scribbles>"), "Show <scribbles>");
    // An opening mark without its partner is an error, not literal text; a literal asterisk needs
    // a backslash.
    for (const auto* unclosed : { "**open", "*open", "`open" })
    {
        juce::String markup;
        EXPECT_TRUE (InlineMarkup::toPango (unclosed, style, markup).failed()) << unclosed;
    }
}

TEST (CatalogTexts, FillsPlaceholdersFromTheProductsCatalog)
{
    const Catalog catalog;
    const auto effect = catalog.createEffect (Catalog::effectClassId);
    ASSERT_NE (effect, nullptr);
    const CatalogTexts texts (*effect, "1.2.5");

    // The part before the colon picks the kind of text and the part after it the parameter;
    // "version" stands alone and returns the constructor's second argument. Ranges come with an
    // ASCII hyphen, as in "-10 to +10", which InlineMarkup later turns into a minus sign.
    const struct
    {
        const char* placeholder;
        const char* text;
    } cases[] = {
        { "name:output", "Output Level" },
        { "steps:mid_q", "Narrow, Normal, Wide" },
        { "default:mid_q", "Normal" },
        { "default:lpf", "Bypass" },
        { "steps:hpf", "Bypass, 40, 63, 80" },
        { "count:mid_freq", "11" },
        { "steps:input", "-10 to +10" },
        { "default:input", "0" },
        { "steps:power", "Off, On" },
        { "default:power", "On" },
        { "version", "1.2.5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (texts.lookUp (c.placeholder), c.text) << c.placeholder;

    // Reading the range leaves the parameter's value as it was.
    EXPECT_EQ (effect->getParameter ("input")->getUserValue(), 0.0f);
}

TEST (CatalogTexts, ExpandsLinesButNotCommentsAndRefusesUnknownNames)
{
    const Catalog catalog;
    const auto effect = catalog.createEffect (Catalog::effectClassId);
    const CatalogTexts texts (*effect, "1.2.5");

    juce::String out;
    // A line starting with "%" is copied with its placeholder untouched, and the line breaks stay,
    // so line numbers still fit after expansion.
    ASSERT_TRUE (texts.expand ("% about {name:id}\n{name:hpf} and {name:lpf}\n", out).wasOk());
    EXPECT_EQ (out, "% about {name:id}\nHPF and LPF\n");

    EXPECT_EQ (texts.expand ("ok\n{name:treble}\n", out).getErrorMessage(),
               "line 2: \"{name:treble}\" names no parameter text of the product");
    EXPECT_EQ (texts.expand ("{steps:hpf", out).getErrorMessage(), "line 1: a \"{\" without its \"}\"");
    // The parameter exists here, so it is the unknown kind "colour" that is refused.
    EXPECT_TRUE (texts.expand ("{colour:hpf}", out).failed());
}
} // namespace
} // namespace kest::manual::test
