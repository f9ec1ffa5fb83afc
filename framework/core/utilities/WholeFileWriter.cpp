/*
 * Replaces a file as a whole: the new content goes into a temporary file in the target's folder,
 * which is synced, closed and then renamed over the target, so a reader finds the old content or
 * the new and no mixture. Writing from memory and copying a file share that sequence and differ
 * only in the step that supplies the bytes. A failure before the rename leaves the target as it
 * was and removes the temporary file. A simulated disk limit, shared by the whole process, can
 * make the writing fail on purpose.
 */
#include "framework/core/utilities/WholeFileWriter.h"

#include "framework/core/utilities/TextUtilities.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vx
{
namespace
{
// Bytes a temporary file takes before append reports a full disk; a negative value means no limit.
// Atomic, as it may be set on one thread while another writes.
std::atomic<juce::int64> diskFullAfter { -1 };

juce::String systemReason (int error)
{
    return juce::String (std::strerror (error));
}

/** A file descriptor closed when it goes. */
struct Descriptor
{
    // Takes over the descriptor. The result of a failed open may be passed too: the negative
    // number stays readable in fd and is not closed.
    explicit Descriptor (int f)
        : fd (f)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    int fd;

    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};

/** The hidden file beside the target that becomes the target on commit; removed unless committed. */
class TemporaryTarget
{
public:
    explicit TemporaryTarget (const juce::File& t)
        : target (t)
    {
        const auto pattern = target.getSiblingFile ("." + target.getFileName() + ".XXXXXX").getFullPathName();
        // mkostemp writes the chosen name over the X's, so the path is a writable copy, with one
        // byte more for the closing null.
        path.assign (pattern.toRawUTF8(), pattern.toRawUTF8() + pattern.getNumBytesAsUTF8() + 1);
        fd = ::mkostemp (path.data(), O_CLOEXEC);
        if (fd < 0)
        {
            error = errno;
            return;
        }
        created = true;
        // mkostemp makes the file private; it takes the target's permissions, or those of a newly made file.
        struct stat existing;
        const auto mode =
            ::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 ? (existing.st_mode & 07777) : (mode_t) 0644;
        ::fchmod (fd, mode);
    }

    ~TemporaryTarget()
    {
        if (fd >= 0)
            ::close (fd);
        // Without the created flag, a failed mkostemp would lead to unlinking a path this object
        // never made.
        if (created && ! committed)
            ::unlink (path.data());
    }

    bool isCreated() const noexcept { return created; }

    // Loops because write may take fewer bytes than asked. On failure the bytes already written
    // stay in the temporary file, which goes with the object.
    bool append (const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);
        while (size > 0)
        {
            auto chunk = size;
            const auto limit = diskFullAfter.load();
            if (limit >= 0)
            {
                if (written >= limit)
                {
                    error = ENOSPC;
                    return false;
                }
                // Cuts the chunk so the file ends exactly at the limit, as on a disk that fills
                // midway: with a limit of 10 and two appends of 8 bytes, the second writes 2 and
                // then fails with ENOSPC.
                chunk = (size_t) std::min<juce::int64> ((juce::int64) chunk, limit - written);
            }

            const auto n = ::write (fd, bytes, chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                // A write that takes nothing sets no errno, so it is reported as a full disk;
                // retrying it could loop for ever.
                error = n < 0 ? errno : ENOSPC;
                return false;
            }
            bytes += n;
            size -= (size_t) n;
            written += n;
        }
        return true;
    }

    /** Syncs and closes the file; false with the error kept when the disk did not take everything. */
    bool finish()
    {
        const bool synced = ::fsync (fd) == 0;
        // Kept at once, since close may overwrite errno; when both calls fail, the sync error is
        // the one reported.
        const int syncError = errno;
        const bool closed = ::close (fd) == 0;
        const int closeError = errno;
        // The descriptor is given up even when close fails. The destructor must not close the
        // number again, as another thread may have been given it since.
        fd = -1;
        if (! synced || ! closed)
        {
            error = ! synced ? syncError : closeError;
            return false;
        }
        return true;
    }

    bool replaceTarget()
    {
        if (::rename (path.data(), target.getFullPathName().toRawUTF8()) != 0)
        {
            error = errno;
            return false;
        }
        // From here on the temporary name no longer exists, so the destructor has nothing to
        // remove.
        committed = true;

        // The rename itself reaches the disk with the folder.
        const int folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        if (folder >= 0)
        {
            ::fsync (folder);
            ::close (folder);
        }
        return true;
    }

    int error = 0;

private:
    juce::File target;
    std::vector<char> path;
    int fd = -1;
    juce::int64 written = 0;
    bool created = false, committed = false;
};

juce::Result failure (const juce::String& text, int error)
{
    return juce::Result::fail (text + " (" + systemReason (error) + ")");
}

juce::Result checkTarget (const juce::File& target)
{
    if (target.isDirectory())
        return juce::Result::fail (inQuotes (target) + " already exists and is a directory");
    return juce::Result::ok();
}

// Runs the steps in the order they depend on: fill appends the content, finish puts it on the
// disk, and only then does the rename show it under the target's name. Each early return destroys
// the temporary file.
template <typename Fill>
juce::Result writeThrough (const juce::File& target, Fill&& fill)
{
    if (auto checked = checkTarget (target); checked.failed())
        return checked;

    TemporaryTarget temporary (target);
    if (! temporary.isCreated())
        return failure ("Unable to write to " + inQuotes (target), temporary.error);

    if (auto filled = fill (temporary); filled.failed())
        return filled;
    if (! temporary.finish())
        return failure ("An error occurred when writing to " + inQuotes (target), temporary.error);
    if (! temporary.replaceTarget())
        return failure (inQuotes (target) + " already exists and cannot be replaced", temporary.error);
    return juce::Result::ok();
}
} // namespace

juce::Result WholeFileWriter::write (const juce::File& target, const void* data, size_t size)
{
    return writeThrough (target,
                         [&] (TemporaryTarget& temporary)
                         {
                             // Empty data skips append, so its pointer is not looked at, and the
                             // target becomes an empty file.
                             if (size > 0 && ! temporary.append (data, size))
                                 return failure ("An error occurred when writing to " + inQuotes (target),
                                                 temporary.error);
                             return juce::Result::ok();
                         });
}

juce::Result WholeFileWriter::write (const juce::File& target, const juce::MemoryBlock& data)
{
    return write (target, data.getData(), data.getSize());
}

juce::Result WholeFileWriter::writeText (const juce::File& target, const juce::String& text)
{
    return write (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::Result WholeFileWriter::copy (const juce::File& source, const juce::File& target, juce::int64 maximumBytes)
{
    if (source.isDirectory())
        return juce::Result::fail ("Unable to read from " + inQuotes (source) + " because it is a directory");

    // Opened before the temporary file is made, so an unreadable source leaves nothing behind. The
    // size check and the reading use this one descriptor and therefore the same file, even if the
    // path is replaced meanwhile.
    const Descriptor in (::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return failure ("Unable to read from " + inQuotes (source), errno);

    const auto tooLarge = [&]
    {
        return juce::Result::fail (inQuotes (source) + " is larger than " + juce::String (maximumBytes) +
                                   " bytes and is not copied");
    };
    struct stat info;
    if (::fstat (in.fd, &info) == 0 && (juce::int64) info.st_size > maximumBytes)
        return tooLarge();

    return writeThrough (target,
                         [&] (TemporaryTarget& temporary)
                         {
                             std::vector<char> buffer (65536);
                             juce::int64 total = 0;
                             for (;;)
                             {
                                 const auto n = ::read (in.fd, buffer.data(), buffer.size());
                                 if (n < 0 && errno == EINTR)
                                     continue;
                                 if (n < 0)
                                     return failure ("An error occurred when reading from " + inQuotes (source), errno);
                                 if (n == 0)
                                     return juce::Result::ok();
                                 // A file that grows while it is read is held to the same cap.
                                 total += n;
                                 // Tested before the append, so the temporary file never holds
                                 // more than maximumBytes; a source of exactly that size still
                                 // passes.
                                 if (total > maximumBytes)
                                     return tooLarge();
                                 if (! temporary.append (buffer.data(), (size_t) n))
                                     return failure ("An error occurred when writing to " + inQuotes (target),
                                                     temporary.error);
                             }
                         });
}

// The limit holds for each temporary file by itself, as each counts its bytes from 0. With 0, the
// first append that has bytes fails.
WholeFileWriter::ScopedDiskFull::ScopedDiskFull (juce::int64 bytesAccepted)
{
    diskFullAfter = bytesAccepted;
}

WholeFileWriter::ScopedDiskFull::~ScopedDiskFull()
{
    diskFullAfter = -1;
}
} // namespace vx
