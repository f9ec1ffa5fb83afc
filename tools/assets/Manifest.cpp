/*
 * Parses a manifest line by line into kind, name and input file, stopping at the first malformed
 * line with a message that names its place. Results are appended, so lines read before a failure
 * stay in the caller's vector.
 */
#include "Manifest.h"

namespace kest::assets
{
juce::Result Manifest::read (const juce::File& manifest, const juce::StringArray& kinds, std::vector<Line>& lines,
                             InputRecord& inputs)
{
    if (! manifest.existsAsFile())
        return juce::Result::fail ("missing manifest " + manifest.getFullPathName());

    // Only the manifest is recorded here; the inputs it names are neither recorded nor checked for
    // existence.
    inputs.add (manifest);
    juce::StringArray texts;
    manifest.readLines (texts);

    for (int number = 1; number <= texts.size(); ++number)
    {
        const auto line = texts[number - 1].upToFirstOccurrenceOf ("#", false, false).trim();

        if (line.isEmpty())
            continue;

        const auto where = manifest.getFileName() + ":" + juce::String (number) + ": ";
        const auto kind = line.upToFirstOccurrenceOf (" ", false, false);
        const auto name =
            line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("=", false, false).trim();
        // Splits at the first "=", so the path may contain others. A "#" cannot be part of it, as
        // the comment was cut off before.
        const auto input = line.fromFirstOccurrenceOf ("=", false, false).trim();

        if (! kinds.contains (kind) || name.isEmpty() || input.isEmpty() || ! line.containsChar ('='))
            return juce::Result::fail (where + "expected: <" + kinds.joinIntoString ("|") + "> <name> = <input>");

        lines.push_back ({ kind, name, manifest.getParentDirectory().getChildFile (input), where });
    }

    return juce::Result::ok();
}
} // namespace kest::assets
