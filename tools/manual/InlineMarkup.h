#pragma once

#include <juce_core/juce_core.h>

namespace kest::manual
{
/** Turns the source's inline markup into Pango markup: "**strong**", "*emphasis*" and "`file or key name`", with
    typographic quotes, apostrophes, dashes ("--") and minus signs; a backslash keeps the next character as it is. */
class InlineMarkup
{
public:
    struct Style
    {
        /** Font family and colour of "`...`" spans. */
        juce::String codeFamily = "DejaVu Sans Mono";
        juce::String codeColour = "#3a3a38";
        /** Weight of "**...**" spans. */
        int strongWeight = 600;
    };

    [[nodiscard]] static juce::Result toPango (const juce::String& source, const Style& style, juce::String& markup);

    /** The text without markup, as a reader sees it; for outlines and messages. */
    static juce::String toPlainText (const juce::String& source);
};
} // namespace kest::manual
