#pragma once

#include <juce_core/juce_core.h>

namespace vx::test
{
/** The text stored under key in a properties file in its XML form; a void var when the key is absent. */
inline juce::var readStoredText (const juce::File& file, const juce::String& key)
{
    if (auto xml = juce::parseXML (file.loadFileAsString()))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");
    return {};
}
} // namespace vx::test
