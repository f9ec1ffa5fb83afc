#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The one way JSON from outside the process is read (update replies, stored preference values): a size cap, and a
    parser that counts its depth and refuses past maximumDepth before it descends, so it never recurses deeper than
    the cap. It takes what juce::JSON takes, with the same values and the same messages: both quote characters,
    escapes such as \x read as the character itself, trailing commas, leading zeros and text after the value.
    Where juce::JSON misreads, it refuses (a minus sign without a digit) or reads soundly (an integer too large for
    64 bits as a double, a \u surrogate pair as one character and a lone surrogate as U+FFFD).
    Thread-neutral.
*/
class SafeJsonReader
{
public:
    static constexpr size_t maximumTextBytes = 1024 * 1024;
    static constexpr int maximumDepth = 64;

    /** As juce::JSON::parse: an object or an array, or a void result for text of white space only; anything after
        the value is ignored. Fails with a "line:column: error: ..." message. */
    [[nodiscard]] static juce::Result parse (const juce::String& text, juce::var& result);

    /** As juce::JSON::fromString: any one value (object, array, string, number, true, false, null); void for a text
        that holds none, or one over the caps. */
    static juce::var fromString (const juce::String& text);
};
} // namespace vx
