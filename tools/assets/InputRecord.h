#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace kest::assets
{
/** The files a generator job read, written as a make-style dependency file so that the build runs the job again
    when one of them changes. */
class InputRecord
{
public:
    void add (const juce::File& file);

    /** Writes "target: inputs..." with spaces escaped; nothing when file is a null file. */
    juce::Result writeDependencyFile (const juce::File& file, const juce::File& target) const;

private:
    std::set<juce::String> paths;
};
} // namespace kest::assets
