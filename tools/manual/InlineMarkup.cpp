/*
 * Converts inline markup in one pass from left to right that serves both outputs: with a style it
 * writes escaped Pango markup, without one just the characters a reader sees. Each step takes a
 * character, looks one ahead, and either toggles a span or emits text. The last emitted character
 * is remembered, as it decides which way a quote turns and whether a hyphen is a minus sign. The
 * order of the tests matters: backslash first, then backticks, then whatever is literal inside
 * code.
 */
#include "InlineMarkup.h"

namespace kest::manual
{
namespace
{
void appendEscaped (juce::String& out, juce::juce_wchar c)
{
    switch (c)
    {
        case '&':
            out << "&amp;";
            break;
        case '<':
            out << "&lt;";
            break;
        case '>':
            out << "&gt;";
            break;
        default:
            out << juce::String::charToString (c);
    }
}

bool opensQuote (juce::juce_wchar previous)
{
    // Zero stands for the start of the text, which opens a quote just as a space or a bracket
    // does.
    return previous == 0 || juce::CharacterFunctions::isWhitespace (previous) || previous == '(' || previous == '[' ||
           previous == 0x2013 || previous == '/';
}

// One pass that either writes Pango markup or plain text: both must agree on what the reader sees.
juce::Result convert (const juce::String& source, const InlineMarkup::Style* style, juce::String& out)
{
    out.clear();
    bool strong = false, emphasis = false, code = false;
    juce::juce_wchar previous = 0;

    const auto emit = [&out, &previous, style] (juce::juce_wchar c)
    {
        if (style != nullptr)
            appendEscaped (out, c);
        else
            out << juce::String::charToString (c);
        // Tags do not pass through here, so in **"word"** at the start of a text the first quote
        // still counts as opening.
        previous = c;
    };
    const auto tag = [&out, style] (const juce::String& pango)
    {
        if (style != nullptr)
            out << pango;
    };

    for (auto p = source.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto next = *p;

        if (c == '\\' && next != 0)
        {
            emit (p.getAndAdvance());
            continue;
        }

        if (c == '`')
        {
            code = ! code;
            // The style is tested here although tag tests it too, because building the argument
            // already reads it.
            if (style != nullptr)
                tag (code ? "<span font_family=\"" + style->codeFamily + "\" size=\"92%\" foreground=\"" +
                                style->codeColour + "\">"
                          : juce::String ("</span>"));
            continue;
        }

        if (code)
        {
            emit (c);
            continue;
        }

        // Has to come before the single asterisk, or "**" would open and close an emphasis.
        if (c == '*' && next == '*')
        {
            ++p;
            strong = ! strong;
            if (style != nullptr)
                tag (strong ? "<span weight=\"" + juce::String (style->strongWeight) + "\">"
                            : juce::String ("</span>"));
            continue;
        }

        if (c == '*')
        {
            emphasis = ! emphasis;
            tag (emphasis ? "<i>" : "</i>");
            continue;
        }

        if (c == '"')
        {
            emit (opensQuote (previous) ? 0x201c : 0x201d);
            continue;
        }

        if (c == '\'')
        {
            emit (opensQuote (previous) ? 0x2018 : 0x2019);
            continue;
        }

        if (c == '-' && next == '-')
        {
            ++p;
            emit (0x2013);
            continue;
        }

        // A hyphen that starts a number is a minus sign.
        if (c == '-' && juce::CharacterFunctions::isDigit (next) && opensQuote (previous))
        {
            // "-12---6" gives minus 12, an en dash and minus 6, since the dash counts as an
            // opening place; in "2-3" the hyphen stays.
            emit (0x2212);
            continue;
        }

        emit (c);
    }

    // A span may not run past the end of source. out keeps the converted text even then, which is
    // what toPlainText returns when it ignores the result.
    if (strong || emphasis || code)
        return juce::Result::fail ("unclosed " +
                                   juce::String (code     ? "`"
                                                 : strong ? "**"
                                                          : "*") +
                                   " in \"" + source.substring (0, 60) + "\"");
    return juce::Result::ok();
}
} // namespace

juce::Result InlineMarkup::toPango (const juce::String& source, const Style& style, juce::String& markup)
{
    return convert (source, &style, markup);
}

juce::String InlineMarkup::toPlainText (const juce::String& source)
{
    juce::String text;
    juce::ignoreUnused (convert (source, nullptr, text));
    return text;
}
} // namespace kest::manual
