/*
 * Locates box files below one root folder and checks them against their descriptors.
 * isBoxFileValid resolves the path with getBoxFile, checks the file at the first question and
 * answers from a cache after that, so setRootFolder has to come first.
 */
#include "framework/gui/sprites/BoxFiles.h"

#include <juce_cryptography/juce_cryptography.h>

#include <map>

namespace vx::box
{
namespace
{
juce::File& rootFolder()
{
    static juce::File folder;
    return folder;
}

struct ValidationCache
{
    juce::CriticalSection lock;
    std::map<juce::String, bool> answers;
};

ValidationCache& validationCache()
{
    static ValidationCache cache;
    return cache;
}

bool hasExpectedContent (const juce::File& file, const AssetBoxInfo& info)
{
    // Comparing sizes first spares reading and hashing a file that cannot match.
    if (! file.existsAsFile() || file.getSize() != (juce::int64) info.size)
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    return juce::MD5 (stream).toHexString().equalsIgnoreCase (info.md5);
}
} // namespace

void setRootFolder (const juce::File& folder)
{
    auto& root = rootFolder();

    // The first non-empty folder stays for good; a different one is ignored.
    if (root == juce::File() || root == folder)
        root = folder;
}

juce::File getBoxFile (const AssetBoxInfo* info)
{
    if (info == nullptr)
        return {};

    return juce::URL (rootFolder()).getChildURL (info->path).getLocalFile();
}

bool isBoxFileValid (const AssetBoxInfo& info)
{
    auto& cache = validationCache();
    const juce::ScopedLock lock (cache.lock);
    const auto path = getBoxFile (&info).getFullPathName();

    if (const auto found = cache.answers.find (path); found != cache.answers.end())
        return found->second;

    const auto valid = hasExpectedContent (juce::File (path), info);
    // A negative answer is kept too, for as long as the program runs.
    cache.answers[path] = valid;
    return valid;
}
} // namespace vx::box
