#pragma once

#include "framework/core/resources/ScaledImage.h"
#include "framework/core/threads/LambdaThread.h"
#include "framework/core/threads/LambdaTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vx::box
{
/** One sprite box: a ZIP file of numbered frames ("<n>@<scale>x.png" at the archive root), named images, typefaces
    and drawings. Images are decoded when first asked for and kept; the frames can be decoded ahead on a background
    thread. An entry whose name ends in ".rc4" is enciphered as a whole and read by the name without that ending.
    Threads: built, painted from, asked for typefaces and destroyed on the message thread; its "box preload" thread
    only decodes frames. Each image entry has a lock of its own, so a painter waits at most for the one entry being
    decoded. */
class Box
{
public:
    enum class PreloadFrames
    {
        immediately = 0,  ///< decode every frame at once
        afterFirstUse = 1 ///< start decoding when the first frame is asked for
    };

    /** Opens and indexes the box; a missing file, or juce::File(), gives an empty box. Nothing is decoded but the
        hit-test mask. */
    explicit Box (const juce::File& file);

    /** Stops a preload thread, waiting for it at most a second. */
    ~Box();

    int getNumFrames() const noexcept { return (int) frames.size(); }

    /** The frame at index (frames in ascending frame number, gaps closed up); an empty image outside the frames. */
    const ScaledImage& getFrame (int index) const;

    /** The image of that stem (the name without scale suffix and extension); an empty image when there is none. */
    const ScaledImage& getImage (const juce::String& stem) const;

    /** The image "_hit_test", decoded when the box was opened; a null image when the box has none. */
    const ScaledImage& getHitTestMask() const noexcept { return hitTestMask; }

    /** The typeface of that key, read on first use and kept; null when the box has none. */
    juce::Typeface::Ptr getTypeface (const juce::String& key) const;

    /** Starts decoding every frame ahead of use, once per box: a later call changes nothing. */
    void preloadFrames (PreloadFrames mode) const;

    /** Gives back the decoded images nobody else holds: at once for 0, after delaySeconds for more (while a message
        manager exists), never for a negative delay. */
    void scheduleImageRelease (int delaySeconds);

    const juce::File& getFile() const noexcept { return file; }

private:
    struct ImageEntry
    {
        int entryIndex = 0;
        std::unique_ptr<juce::SpinLock> lock;
        std::optional<ScaledImage> image;
    };

    struct TypefaceEntry
    {
        int entryIndex = 0;
        std::optional<juce::Typeface::Ptr> typeface;
    };

    struct DrawableEntry
    {
        int entryIndex = 0;
        std::unique_ptr<juce::Drawable> drawable;
    };

    juce::String getEntryName (int entryIndex) const;
    juce::MemoryBlock readEntry (int entryIndex) const;
    const ScaledImage& getImageAt (size_t imageIndex) const;
    void releaseUnusedImages();
    void stopPreloading();

    const juce::File file;
    // Each stream it opens reads the file on its own, so the preload thread and painters read side by side.
    mutable juce::ZipFile zip;
    mutable std::vector<ImageEntry> images;
    std::map<juce::String, size_t> imageIndexByName;
    std::vector<size_t> frames;
    ScaledImage hitTestMask;
    mutable std::map<juce::String, TypefaceEntry> typefaces;
    std::map<juce::String, DrawableEntry> drawables;

    mutable PreloadFrames preloadMode = PreloadFrames::immediately;
    mutable bool preloadStarted = false;
    mutable bool firstFrameRequested = false;
    mutable std::unique_ptr<LambdaThread> preloadThread;
    std::unique_ptr<LambdaTimer> releaseTimer;

    JUCE_DECLARE_NON_COPYABLE (Box)
    JUCE_DECLARE_NON_MOVEABLE (Box)
};
} // namespace vx::box
