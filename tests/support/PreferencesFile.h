#pragma once

#include <juce_core/juce_core.h>

namespace vx::test
{
/** A fresh folder for one test, removed with everything in it afterwards. */
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("kest-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};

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
