/*
 * Splits text into items and joins items into text, with nothing escaped, so an item that holds
 * the delimiter comes back as several after joining and splitting.
 */
#include "framework/core/utilities/DelimitedString.h"

namespace vx
{
DelimitedString::DelimitedString (const juce::String& d)
    : delimiter (d)
{
}

DelimitedString::DelimitedString (const juce::String& text, juce::juce_wchar d)
    : delimiter (juce::String::charToString (d))
{
    if (text.isEmpty())
        return;

    int start = 0;
    for (;;)
    {
        const int next = text.indexOfChar (start, d);
        if (next < 0)
        {
            // The rest after the last delimiter is an item even when empty: "a,,b," gives "a", "",
            // "b" and "".
            items.add (text.substring (start));
            break;
        }
        items.add (text.substring (start, next));
        start = next + 1;
    }
}

void DelimitedString::add (const juce::String& item)
{
    items.add (item);
}

void DelimitedString::add (int value)
{
    items.add (juce::String (value));
}

juce::String DelimitedString::operator[] (int index) const
{
    return items[index];
}

juce::String DelimitedString::toString() const
{
    return items.joinIntoString (delimiter);
}
} // namespace vx
