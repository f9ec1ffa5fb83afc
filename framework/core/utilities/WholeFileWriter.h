#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace vx
{
/** Writes and copies whole files so that a reader finds the old content or the new one, never a part of either: the
    bytes go to a hidden temporary file beside the target with every write checked, are synced to the disk, and the
    temporary file then replaces the target by a rename. On any failure the target is left as it was, the temporary
    file is removed, and the result names the file and the system's reason.
    Any thread; a target has one writer at a time. */
class WholeFileWriter
{
public:
    [[nodiscard]] static juce::Result write (const juce::File& target, const void* data, size_t size);
    [[nodiscard]] static juce::Result write (const juce::File& target, const juce::MemoryBlock& data);
    /** The text as UTF-8, without a byte-order mark. */
    [[nodiscard]] static juce::Result writeText (const juce::File& target, const juce::String& text);

    /** Copies source over target; a source of more than maximumBytes is refused and target is left alone. */
    [[nodiscard]] static juce::Result copy (const juce::File& source, const juce::File& target,
                                            juce::int64 maximumBytes = std::numeric_limits<juce::int64>::max());

    /** For tests on machines where no small file system can be mounted: while one lives, every file this helper
        writes takes bytesAccepted bytes and then fails as a full disk does. */
    class ScopedDiskFull
    {
    public:
        explicit ScopedDiskFull (juce::int64 bytesAccepted);
        ~ScopedDiskFull();

        JUCE_DECLARE_NON_COPYABLE (ScopedDiskFull)
    };
};
} // namespace vx
