#include "framework/standalone/UserFolderInstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vx
{
UserFolderInstanceLock::UserFolderInstanceLock (const juce::File& folder)
{
    if (! folder.isDirectory() && folder.createDirectory().failed())
        return;

    // Close-on-exec, so a program started from here (a browser, a file manager) never inherits the lock.
    const int fd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;

    if (flock (fd, LOCK_EX | LOCK_NB) == 0)
    {
        descriptor = fd;
        return;
    }

    heldElsewhere = errno == EWOULDBLOCK;
    close (fd);
}

UserFolderInstanceLock::~UserFolderInstanceLock()
{
    if (descriptor >= 0)
        close (descriptor);
}
} // namespace vx
