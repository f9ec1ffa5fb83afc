/*
 * Collects the full paths of read files in a sorted set, so duplicates collapse and the dependency
 * text does not depend on the order in which they were added.
 */
#include "InputRecord.h"

namespace kest::assets
{
namespace
{
juce::String escaped (const juce::String& path)
{
    return path.replace ("\\", "\\\\").replace (" ", "\\ ").replace ("#", "\\#").replace ("$", "$$");
}
} // namespace

void InputRecord::add (const juce::File& file)
{
    paths.insert (file.getFullPathName());
}

juce::Result InputRecord::writeDependencyFile (const juce::File& file, const juce::File& target) const
{
    if (file == juce::File())
        return juce::Result::ok();

    juce::String text = escaped (target.getFullPathName()) + ":";

    for (const auto& path : paths)
        text << " \\\n  " << escaped (path);

    text << "\n";

    if (! file.replaceWithText (text, false, false, "\n"))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}
} // namespace kest::assets
