#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vx::test
{
/** A file system mounted for one test and unmounted when it goes: a small tmpfs on a folder (a disk that fills up),
    or a read-only bind mount of a file or folder over itself. Mounting needs root, as on the CI machines; where it
    is not allowed, isMounted() is false and whyNot() says why, for the test to skip with. Declare it after the
    scratch folder it mounts in, so it is unmounted before the folder is removed. */
class ScopedMount
{
public:
    static ScopedMount smallDisk (const juce::File& folder, int kilobytes)
    {
        ScopedMount m (folder);
        folder.createDirectory();
        const auto options = "size=" + juce::String (kilobytes) + "k,mode=0755";
        m.mounted = ::mount ("tmpfs", m.path(), "tmpfs", MS_NOSUID | MS_NODEV, options.toRawUTF8()) == 0;
        m.keepReason();
        return m;
    }

    static ScopedMount readOnly (const juce::File& fileOrFolder)
    {
        ScopedMount m (fileOrFolder);
        m.mounted = ::mount (m.path(), m.path(), nullptr, MS_BIND, nullptr) == 0;
        m.keepReason();
        if (m.mounted && ::mount (nullptr, m.path(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        {
            m.keepReason();
            m.unmount();
        }
        return m;
    }

    /** Writes zeros to a file in the folder until the disk holds no more. */
    static void fill (const juce::File& folder)
    {
        const int fd = ::open (folder.getChildFile ("filler").getFullPathName().toRawUTF8(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        char zeros[4096] = {};
        while (fd >= 0 && ::write (fd, zeros, sizeof (zeros)) > 0)
        {
        }
        if (fd >= 0)
            ::close (fd);
    }

    ScopedMount (ScopedMount&& other) noexcept
        : target (other.target)
        , mounted (std::exchange (other.mounted, false))
        , reason (other.reason)
    {
    }
    ~ScopedMount() { unmount(); }

    bool isMounted() const noexcept { return mounted; }
    juce::String whyNot() const { return "mounting needs root, as on the CI machines (" + reason + ")"; }

private:
    explicit ScopedMount (const juce::File& f)
        : target (f)
    {
    }
    const char* path() const { return target.getFullPathName().toRawUTF8(); }
    void keepReason() { reason = mounted ? juce::String() : juce::String (std::strerror (errno)); }
    void unmount()
    {
        if (std::exchange (mounted, false))
            ::umount2 (path(), MNT_DETACH);
    }

    juce::File target;
    bool mounted = false;
    juce::String reason;

    JUCE_DECLARE_NON_COPYABLE (ScopedMount)
};
} // namespace vx::test
