#pragma once

#include "InputRecord.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kest::assets
{
/** A manifest of inputs taken from outside the sources folder: lines "<kind> <name> = <input>", where "#" starts a
    comment; a relative input path starts in the folder of the manifest. */
class Manifest
{
public:
    struct Line
    {
        juce::String kind, name;
        juce::File input;
        juce::String where; ///< "<manifest>:<line>: ", for messages
    };

    /** Reads the manifest, failing on a line of another form or of a kind not in kinds; records it as an input. */
    static juce::Result read (const juce::File& manifest, const juce::StringArray& kinds, std::vector<Line>& lines,
                              InputRecord& inputs);
};
} // namespace kest::assets
