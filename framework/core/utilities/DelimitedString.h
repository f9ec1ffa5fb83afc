#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** Items joined by a one-character delimiter; empty items are kept and no quoting is done. */
class DelimitedString
{
public:
    explicit DelimitedString (const juce::String& delimiter);

    /** Splits text at every delimiter character; an empty text gives no items. */
    DelimitedString (const juce::String& text, juce::juce_wchar delimiter);

    void add (const juce::String& item);
    void add (int value);

    int size() const noexcept { return items.size(); }

    /** The item at index, or an empty text when index is out of range. */
    juce::String operator[] (int index) const;

    /** Empty for no items, else the items joined with the delimiter. */
    juce::String toString() const;

private:
    juce::String delimiter;
    juce::StringArray items;
};
} // namespace vx
