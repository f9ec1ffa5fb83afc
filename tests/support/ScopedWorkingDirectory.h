#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace vx::test
{
/** Makes the folder the process's working directory for as long as it lives, then goes back; a path that the
    toolkit takes for a relative one lands there, where a test can look for it. */
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory (const juce::File& folder)
    {
        EXPECT_TRUE (folder.setAsCurrentWorkingDirectory()) << folder.getFullPathName();
    }
    ~ScopedWorkingDirectory() { previous.setAsCurrentWorkingDirectory(); }

private:
    const juce::File previous = juce::File::getCurrentWorkingDirectory();

    JUCE_DECLARE_NON_COPYABLE (ScopedWorkingDirectory)
};
} // namespace vx::test
