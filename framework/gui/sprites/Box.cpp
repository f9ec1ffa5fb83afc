/*
 * Indexes a ZIP of images, typefaces and drawings by name, and decodes images and typefaces on
 * demand. The constructor fills the index tables once; after that getFrame and getImage both end
 * in getImageAt, which decodes under the entry's lock and keeps the result. The preload thread
 * calls the same getImageAt, so painter and thread share one cache. releaseUnusedImages stops that
 * thread before it empties the cache, and later requests decode again.
 */
#include "framework/gui/sprites/Box.h"

#include "assets/ArchiveKey.h"
#include "framework/core/resources/RC4.h"

namespace vx::box
{
namespace
{
const juce::String rc4Ending (".rc4");

bool isEnciphered (const juce::String& name)
{
    return name.endsWithIgnoreCase (rc4Ending);
}

/** The name cut at its last "." and then at its last "@". */
juce::String stemOf (const juce::String& logicalName)
{
    const auto withoutExtension = logicalName.upToLastOccurrenceOf (".", false, false);
    return withoutExtension.containsChar ('@') ? withoutExtension.upToLastOccurrenceOf ("@", false, false)
                                               : withoutExtension;
}

juce::String keyOf (const juce::String& logicalName)
{
    return logicalName.upToLastOccurrenceOf (".", false, false);
}

const ScaledImage& emptyFrame()
{
    static const ScaledImage empty;
    return empty;
}

const ScaledImage& emptyImage()
{
    static const ScaledImage empty;
    return empty;
}

const juce::Identifier fileNameProperty ("file_name");
} // namespace

Box::Box (const juce::File& boxFile)
    : file (boxFile)
    , zip (boxFile)
    , releaseTimer (std::make_unique<LambdaTimer>())
{
    // images stays empty on this path, so scheduleImageRelease returns before it could start the
    // timer, whose callback is still unset.
    if (file == juce::File() || ! file.existsAsFile())
        return;

    const auto numEntries = zip.getNumEntries();
    images.reserve ((size_t) juce::jmax (0, numEntries));
    // Sorts by number, not by text, and closes gaps: stems 2, 10 and 7 get the frame indices 0, 2
    // and 1. A later entry with the same number replaces the earlier one.
    std::map<int, size_t> imageByFrameNumber;

    for (int entryIndex = 0; entryIndex < numEntries; ++entryIndex)
    {
        const auto name = getEntryName (entryIndex);

        if (name.endsWithIgnoreCase (".png"))
        {
            // The lock lives on the heap because a SpinLock cannot be moved, while the elements of
            // a growing vector must be.
            images.push_back ({ entryIndex, std::make_unique<juce::SpinLock>(), std::nullopt });
            const auto index = images.size() - 1;
            const auto stem = stemOf (name);
            imageIndexByName[stem] = index;

            if (stem.containsOnly ("0123456789"))
                imageByFrameNumber[stem.getIntValue()] = index;
        }
        else if (name.endsWithIgnoreCase (".typeface"))
        {
            typefaces.try_emplace (keyOf (name), TypefaceEntry { entryIndex, std::nullopt });
        }
        else if (name.endsWithIgnoreCase (".svg"))
        {
            drawables.try_emplace (keyOf (name), DrawableEntry { entryIndex, nullptr });
        }
    }

    const auto release = [this] { releaseUnusedImages(); };

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        const juce::MessageManagerLock lock;
        releaseTimer->setCallback (release);
    }
    else
    {
        releaseTimer->setCallback (release);
    }

    for (const auto& numberAndImage : imageByFrameNumber)
        frames.push_back (numberAndImage.second);

    // Has to come after the loop, since getImage looks the stem up in the tables filled there.
    hitTestMask = getImage ("_hit_test");
}

Box::~Box()
{
    // The thread's function uses this box's images and archive, so it is stopped before anything
    // is torn down.
    stopPreloading();
    releaseTimer->stopTimer();
    releaseTimer.reset();
    preloadThread.reset();
}

void Box::stopPreloading()
{
    if (preloadThread == nullptr)
        return;

    preloadThread->signalThreadShouldExit();
    // The thread may wait for the first frame request; asking it to exit alone would not wake it.
    preloadThread->notify();
    preloadThread->stopThread (1000);
}

const ScaledImage& Box::getFrame (int index) const
{
    if (index < 0 || index >= getNumFrames())
        return emptyFrame();

    const auto& image = getImageAt (frames[(size_t) index]);

    // The requested frame is decoded by now, so the woken thread finds it in place and goes on to
    // the others. Requests made before preloadFrames do not count as the first use.
    if (preloadStarted && preloadMode == PreloadFrames::afterFirstUse && ! firstFrameRequested)
    {
        firstFrameRequested = true;

        if (preloadThread != nullptr)
            preloadThread->notify();
    }

    return image;
}

const ScaledImage& Box::getImage (const juce::String& stem) const
{
    const auto found = imageIndexByName.find (stem);
    return found != imageIndexByName.end() ? getImageAt (found->second) : emptyImage();
}

juce::Typeface::Ptr Box::getTypeface (const juce::String& key) const
{
    const auto found = typefaces.find (key);

    if (found == typefaces.end())
        return nullptr;

    auto& entry = found->second;

    if (! entry.typeface.has_value())
    {
        const auto data = readEntry (entry.entryIndex);
        juce::MemoryInputStream stream (data, false);
        entry.typeface = juce::Typeface::Ptr (new juce::CustomTypeface (stream));
    }

    return *entry.typeface;
}

void Box::preloadFrames (PreloadFrames mode) const
{
    if (preloadStarted)
        return;

    preloadMode = mode;
    preloadStarted = true;

    if (mode == PreloadFrames::immediately)
        firstFrameRequested = true;

    if (frames.empty())
        return;

    preloadThread = std::make_unique<LambdaThread> ("box preload");
    preloadThread->startWithFunction (
        [this, mode]
        {
            // Sleeps without a time limit until getFrame or stopPreloading notifies it; the exit
            // check at the top of the loop tells the two apart.
            if (mode == PreloadFrames::afterFirstUse)
                juce::Thread::getCurrentThread()->wait (-1);

            for (size_t index = 0; index < frames.size(); ++index)
            {
                if (juce::Thread::currentThreadShouldExit())
                    return;

                getImageAt (frames[index]);
                juce::Thread::yield();
            }
        });
}

void Box::scheduleImageRelease (int delaySeconds)
{
    if (delaySeconds < 0 || images.empty())
        return;

    if (delaySeconds == 0)
        releaseUnusedImages();
    else if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        releaseTimer->startTimer (delaySeconds * 1000);
}

juce::String Box::getEntryName (int entryIndex) const
{
    const auto* entry = zip.getEntry (entryIndex);

    if (entry == nullptr)
        return {};

    return isEnciphered (entry->filename) ? entry->filename.dropLastCharacters (rc4Ending.length()) : entry->filename;
}

juce::MemoryBlock Box::readEntry (int entryIndex) const
{
    juce::MemoryBlock data;

    if (const std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (entryIndex)); stream != nullptr)
        stream->readIntoMemoryBlock (data);

    // Tests the stored name, because getEntryName returns it with the ending already cut. A fresh
    // RC4 for each entry restarts the key stream, so entries can be read in any order.
    if (const auto* entry = zip.getEntry (entryIndex); entry != nullptr && isEnciphered (entry->filename))
    {
        const auto key = vx::assets::getSpriteBoxEntryKey();
        RC4 (key.getData(), key.getSize()).process (static_cast<juce::uint8*> (data.getData()), data.getSize());
    }

    return data;
}

const ScaledImage& Box::getImageAt (size_t imageIndex) const
{
    auto& entry = images[imageIndex];
    // Held through reading and decoding, so a second caller for the same entry waits and then
    // finds the image ready. The returned reference outlives the lock, but not a later release of
    // the entry.
    const juce::SpinLock::ScopedLockType lock (*entry.lock);

    if (! entry.image.has_value())
    {
        const auto name = getEntryName (entry.entryIndex);
        const auto data = readEntry (entry.entryIndex);
        juce::MemoryInputStream stream (data, false);
        // The result is stored even when decoding fails, so a broken image is not tried again at
        // the next request.
        entry.image.emplace (stream, getImageScaleFromFileName (name));

        if (entry.image->isValid())
            entry.image->getImage().getProperties()->set (fileNameProperty, name);
    }

    return *entry.image;
}

void Box::releaseUnusedImages()
{
    // A preload still running would decode again what is given back here; later frames load when drawn.
    stopPreloading();

    for (auto& entry : images)
    {
        const juce::SpinLock::ScopedLockType lock (*entry.lock);

        // A count of 1 means the entry is the only holder; anyone else keeping the image raises
        // the count, and the image stays.
        if (entry.image.has_value() && entry.image->isValid() && entry.image->getImage().getReferenceCount() == 1)
            entry.image.reset();
    }

    // Timers repeat, so stopping here makes a delayed release happen once.
    releaseTimer->stopTimer();
}
} // namespace vx::box
