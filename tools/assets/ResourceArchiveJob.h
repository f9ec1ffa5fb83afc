#pragma once

#include "InputRecord.h"

#include <juce_core/juce_core.h>

namespace kest::assets
{
/** Makes the enciphered resource archive from the asset sources: every file of <sources>/box_main/ under its own
    path, plus the entries that <sources>/box_main.txt makes from other inputs. Also writes the header that holds the
    archive's digest. */
class ResourceArchiveJob
{
public:
    struct Options
    {
        juce::File sources;
        juce::File archive;
        juce::File digestHeader;
        juce::File dependencyFile;
    };

    static juce::Result run (const Options& options, const juce::MemoryBlock& key);
};
} // namespace kest::assets
