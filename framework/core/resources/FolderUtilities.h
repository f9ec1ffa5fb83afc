#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The current user's home folder from the system's user database (the entry of the real user id); JUCE's user
    home folder when the database has no entry. */
juce::File getRealUserHomeDirectory();

/** True when folder is, or has been made, a folder with write access. A file standing at its path is deleted to make
    room only when the user agrees (asked through the DialogPresenter); a missing folder is created with its
    parents. */
bool ensureWritableFolder (const juce::File& folder, const juce::String& appName);
} // namespace vx
