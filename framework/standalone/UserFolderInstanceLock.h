#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** Keeps one running program per user data folder: an exclusive lock on the folder itself, taken at once without
    waiting and held while the object lives. Another holder of the same folder, in this process or another, is
    refused; other folders, and so other users and other data roots, are not affected. Creates no file.
    Message thread only. */
class UserFolderInstanceLock
{
public:
    /** Creates the folder when it is missing and tries to lock it. */
    explicit UserFolderInstanceLock (const juce::File& folder);

    /** Releases the folder. */
    ~UserFolderInstanceLock();

    /** Whether another holder has the folder: only then must the program not start. A folder that cannot be created,
        opened or locked at all (a file system without locks) is not held by anyone, and the start goes on to report
        or use it as it would without the lock. */
    bool isHeldElsewhere() const noexcept { return heldElsewhere; }

    /** Whether this object holds the folder. */
    bool isHeld() const noexcept { return descriptor >= 0; }

private:
    int descriptor = -1;
    bool heldElsewhere = false;

    JUCE_DECLARE_NON_COPYABLE (UserFolderInstanceLock)
};
} // namespace vx
