/*
 * Checks how a Box turns archive entries into frames, named images, a hit-test mask and typefaces,
 * and when it decodes and drops images. Each test writes an archive with BoxFixture and opens it.
 * Decoding is made visible by deleting the archive: a frame that still comes back valid was
 * decoded before. The preload thread is followed by its name, "box preload", while the test pumps
 * the message loop.
 */
#include "BoxFixture.h"
#include "MessageLoop.h"
#include "assets/ArchiveKey.h"
#include "framework/core/resources/RC4.h"
#include "framework/gui/sprites/Box.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using vx::box::Box;
using vx::test::BoxFixture;
using vx::test::countThreadsNamed;

// Image property that holds the name of the entry the picture was decoded from; it shows which of
// several entries was chosen.
const juce::Identifier fileName ("file_name");

juce::String nameOf (const vx::ScaledImage& image)
{
    // "?" marks a decoded image without a name and "null" an invalid one, so the two failures read
    // differently in a comparison.
    return image.isValid() ? image.getImage().getProperties()->getWithDefault (fileName, "?").toString() : "null";
}

juce::StringArray frameNames (const Box& box)
{
    juce::StringArray names;

    // Each getFrame() call needs the file if that frame is not decoded yet, so the archive must
    // still be there.
    for (int i = 0; i < box.getNumFrames(); ++i)
        names.add (nameOf (box.getFrame (i)));

    return names;
}

juce::MemoryBlock serialisedTypeface (const juce::String& name)
{
    juce::CustomTypeface typeface;
    typeface.setCharacteristics (name, 0.8f, false, false, ' ');
    juce::Path square;
    square.addRectangle (0.0f, -0.5f, 0.5f, 0.5f);
    // A square for 'x' is the only glyph, enough to show that outlines survive being written and
    // read back.
    typeface.addGlyph ('x', square, 0.6f);
    juce::MemoryOutputStream out;
    typeface.writeToStream (out);
    return out.getMemoryBlock();
}

class BoxTest : public ::testing::Test
{
protected:
    // A second write in the same test replaces the first archive, as both use the same file name.
    juce::File write (const BoxFixture& fixture) { return fixture.writeTo (folder.getFile().getChildFile ("t.box")); }

    // Only its unique path is used, as the folder the archive is written into.
    juce::TemporaryFile folder;
};
} // namespace

TEST_F (BoxTest, FramesAreNumericStemsAtTheRootInNumericOrder)
{
    // Stems are compared as numbers, so 10 follows 2, where a comparison as text would put it
    // first. The index is the place in that order and not the stem: with only 7 and 9 present,
    // frame 0 is "7" and frame 1 is "9".
    const struct
    {
        const char* what;
        std::vector<const char*> entries;
        std::vector<const char*> frames;
    } cases[] = {
        { "any archive order",
          { "10@2x.png", "2@2x.png", "0@2x.png", "1@2x.png" },
          { "0@2x.png", "1@2x.png", "2@2x.png", "10@2x.png" } },
        { "gaps closed up", { "9@2x.png", "7@2x.png" }, { "7@2x.png", "9@2x.png" } },
        { "the later of one stem wins", { "3@1x.png", "3@2x.png" }, { "3@2x.png" } },
        { "leading zeros", { "007@2x.png", "8@2x.png" }, { "007@2x.png", "8@2x.png" } },
        { "an empty stem is frame 0", { "@2x.png", "1@2x.png" }, { "@2x.png", "1@2x.png" } },
        { "capitals", { "4@2x.PNG" }, { "4@2x.PNG" } },
        { "not frames", { "_hit_test@2x.png", "a1@2x.png", "knob/4@2x.png", "5@2x.jpg", "6.png.txt" }, {} },
    };

    for (const auto& c : cases)
    {
        BoxFixture fixture;

        for (const auto* entry : c.entries)
            fixture.addImage (entry);

        const Box box (write (fixture));
        juce::StringArray expected;

        for (const auto* frame : c.frames)
            expected.add (frame);

        EXPECT_EQ (frameNames (box), expected) << c.what;
        // The indices just before the first and just after the last frame give an invalid image.
        EXPECT_FALSE (box.getFrame (-1).isValid()) << c.what;
        EXPECT_FALSE (box.getFrame (box.getNumFrames()).isValid()) << c.what;
    }
}

TEST_F (BoxTest, ImagesByStemAndScale)
{
    BoxFixture fixture;
    fixture.add ("3@1x.png", vx::test::pngOf (4, 4, juce::Colours::red))
        .add ("3@2x.png", vx::test::pngOf (4, 4, juce::Colours::green))
        .add ("a1@2x.png", vx::test::pngOf (6, 4, juce::Colours::blue))
        .add ("knob/4@2x.png", vx::test::pngOf (2, 2, juce::Colours::white))
        .add ("plain.png", vx::test::pngOf (3, 3, juce::Colours::white))
        .add ("broken@2x.png", juce::MemoryBlock ("not a picture", 13));
    const Box box (write (fixture));

    const auto& three = box.getImage ("3");
    EXPECT_EQ (nameOf (three), "3@2x.png");
    // The suffix @2x makes the 4 pixels of the file 2 logical pixels wide. Of the two entries with
    // stem "3" the later one is used.
    EXPECT_EQ (three.getScale(), 2);
    EXPECT_EQ (three.getWidth(), 2);
    // Both ways of asking lead to the same object, so the frame is not held twice.
    EXPECT_EQ (&three, &box.getFrame (0));

    // 6 × 4 pixels at scale 2 are 3 × 2 logical ones.
    EXPECT_EQ (box.getImage ("a1").getBounds(), juce::Rectangle<int> (0, 0, 3, 2));
    EXPECT_EQ (nameOf (box.getImage ("knob/4")), "knob/4@2x.png");

    // Without a scale suffix the image counts as drawn at scale 1.
    EXPECT_EQ (box.getImage ("plain").getScale(), 1);
    EXPECT_EQ (box.getImage ("plain").getWidth(), 3);

    // An entry that cannot be decoded gives the same kind of result as a missing name: an invalid
    // image.
    EXPECT_FALSE (box.getImage ("broken").isValid());
    EXPECT_FALSE (box.getImage ("missing").isValid());
    // "3" is the only numeric stem at the root, so index 5 is out of range. The two invalid
    // results are separate objects.
    EXPECT_NE (&box.getImage ("missing"), &box.getFrame (5));
    EXPECT_FALSE (box.getHitTestMask().isValid());
}

TEST_F (BoxTest, HitTestMaskIsAnImageButNoFrame)
{
    juce::Image mask (juce::Image::ARGB, 4, 2, true);
    // One opaque pixel out of 4 × 2: at scale 2 the mask measures 2 × 1, and logical (0, 0) reads
    // this pixel while (1, 0) falls on a transparent one.
    mask.setPixelAt (0, 0, juce::Colours::black);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (mask, png);

    BoxFixture fixture;
    fixture.add ("_hit_test@2x.png", png.getMemoryBlock()).addImage ("0@2x.png");
    const Box box (write (fixture));

    // The mask's stem is not a number, so it takes no frame index.
    EXPECT_EQ (box.getNumFrames(), 1);
    EXPECT_EQ (box.getHitTestMask().getBounds(), juce::Rectangle<int> (0, 0, 2, 1));
    EXPECT_TRUE (box.getHitTestMask().isOpaqueAt (0, 0));
    EXPECT_FALSE (box.getHitTestMask().isOpaqueAt (1, 0));
}

TEST_F (BoxTest, EncipheredEntriesAreReadByTheirLogicalName)
{
    auto data = vx::test::pngOf (2, 2, juce::Colours::red);
    const auto key = vx::assets::getSpriteBoxEntryKey();
    // RC4 enciphers and deciphers with the same operation, so running it once over the plain
    // picture gives the entry's content. A new RC4 object is needed for each entry, as its state
    // moves on with the bytes processed.
    vx::RC4 (key.getData(), key.getSize()).process (static_cast<juce::uint8*> (data.getData()), data.getSize());

    BoxFixture fixture;
    fixture.addImage ("3@2x.png").add ("12@2x.png.rc4", data);
    const Box box (write (fixture));

    ASSERT_EQ (box.getNumFrames(), 2);
    // 12 sorts after 3. Its name has lost the ".rc4" ending, and the red pixel below shows that
    // the data was deciphered.
    const auto& twelve = box.getFrame (1);
    EXPECT_EQ (nameOf (twelve), "12@2x.png");
    ASSERT_TRUE (twelve.isValid());
    EXPECT_EQ (twelve.getImage().getPixelAt (1, 1), juce::Colours::red);
}

TEST_F (BoxTest, TypefacesAreReadOnceAndTheFirstOfAKeyWins)
{
    BoxFixture fixture;
    // Two entries with one key: here the first is kept, unlike images of one stem, where the later
    // one is. The empty enciphered entry must not disturb the reading of the others.
    fixture.add ("Marker Felt Thin.typeface", serialisedTypeface ("first"))
        .add ("Marker Felt Thin.typeface", serialisedTypeface ("second"))
        .add ("Other.typeface.rc4", juce::MemoryBlock());
    const Box box (write (fixture));

    const auto typeface = box.getTypeface ("Marker Felt Thin");
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "first");
    // The same pointer comes back, so the typeface is not built again for each request.
    EXPECT_EQ (box.getTypeface ("Marker Felt Thin"), typeface);

    juce::Path glyph;
    EXPECT_TRUE (typeface->getOutlineForGlyph ('x', glyph));
    EXPECT_FALSE (glyph.isEmpty());

    EXPECT_EQ (box.getTypeface ("missing"), nullptr);
}

TEST_F (BoxTest, AMissingFileIsAnEmptyBox)
{
    // An empty path and a path with no file behind it must behave alike.
    for (const auto& file : { juce::File(), folder.getFile().getChildFile ("none.box") })
    {
        Box box (file);
        EXPECT_EQ (box.getNumFrames(), 0);
        EXPECT_FALSE (box.getFrame (0).isValid());
        EXPECT_FALSE (box.getImage ("background").isValid());
        EXPECT_EQ (box.getTypeface ("Marker Felt Thin"), nullptr);

        box.preloadFrames (Box::PreloadFrames::immediately);
        // With no frames to decode, no thread is started, and a release has nothing to drop.
        EXPECT_EQ (countThreadsNamed ("box preload"), 0);
        box.scheduleImageRelease (0);
    }
}

namespace
{
// Frames that are still encoded need the file: after it is gone only decoded frames come back valid.
int countDecodedAfterDeleting (const Box& box, const juce::File& file)
{
    file.deleteFile();
    // Asking for the frames cannot raise this count, since the file is already gone.
    int decoded = 0;

    for (int i = 0; i < box.getNumFrames(); ++i)
        decoded += box.getFrame (i).isValid() ? 1 : 0;

    return decoded;
}

BoxFixture frames (int count)
{
    BoxFixture fixture;

    for (int i = 0; i < count; ++i)
        fixture.addImage (juce::String (i) + "@2x.png");

    return fixture;
}
} // namespace

TEST_F (BoxTest, PreloadsEveryFrameAheadAtOnce)
{
    const auto file = write (frames (40));
    const Box box (file);
    // A new thread carries its name only once it runs, so its end shows in the number of threads. A sanitizer starts
    // a thread of its own beside the first one the process makes: that one is made and gone before counting.
    std::thread ([] {}).join();
    const auto threadsBefore = countThreadsNamed ({});
    box.preloadFrames (Box::PreloadFrames::immediately);
    // The first request decides: this one must not turn the running preload into one that waits.
    box.preloadFrames (Box::PreloadFrames::afterFirstUse);

    ASSERT_TRUE (vx::test::pumpUntil ([&] { return countThreadsNamed ({}) == threadsBefore; }, 5000));
    EXPECT_EQ (countDecodedAfterDeleting (box, file), 40);
}

TEST_F (BoxTest, PreloadsAfterTheFirstFrameRequest)
{
    const auto file = write (frames (40));
    const Box box (file);
    box.preloadFrames (Box::PreloadFrames::afterFirstUse);
    // Here the waiting preload came first, so asking for an immediate one must not start it.
    box.preloadFrames (Box::PreloadFrames::immediately);

    // Requests outside the frames do not count as a first use.
    box.getFrame (-1);
    box.getFrame (40);
    ASSERT_TRUE (vx::test::pumpUntil ([] { return countThreadsNamed ("box preload") == 1; }));
    // Gives a preload that was wrongly set off by the two requests time to finish and be noticed.
    vx::test::pumpFor (50);
    EXPECT_EQ (countThreadsNamed ("box preload"), 1);

    // The first request inside the range wakes the waiting thread, which then decodes the frames
    // and ends.
    EXPECT_TRUE (box.getFrame (0).isValid());
    ASSERT_TRUE (vx::test::pumpUntil ([] { return countThreadsNamed ("box preload") == 0; }, 5000));
    EXPECT_EQ (countDecodedAfterDeleting (box, file), 40);
}

TEST_F (BoxTest, DestroyingAWaitingPreloadReturnsPromptly)
{
    auto box = std::make_unique<Box> (write (frames (3)));
    box->preloadFrames (Box::PreloadFrames::afterFirstUse);
    ASSERT_TRUE (vx::test::pumpUntil ([] { return countThreadsNamed ("box preload") == 1; }));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // No frame was requested, so the thread is still waiting. The destructor has to wake it and
    // see it end before it returns.
    box.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0);
    EXPECT_EQ (countThreadsNamed ("box preload"), 0);
}

TEST_F (BoxTest, ReleasesOnlyTheImagesNobodyHolds)
{
    const auto file = write (frames (3));
    Box box (file);
    // This copy shares the picture with the box and so counts as a holder of frame 0. The two
    // calls after it drop their results and only decode.
    const auto held = box.getFrame (0);
    box.getFrame (1);
    box.getFrame (2);

    box.scheduleImageRelease (-1);
    // Delay 0 releases before the call returns: no message loop runs between here and the count.
    box.scheduleImageRelease (0);

    // Frame 0 is still held and stays; the others went and cannot be decoded again without the file.
    EXPECT_EQ (countDecodedAfterDeleting (box, file), 1);
    EXPECT_TRUE (box.getFrame (0).isValid());
}

TEST_F (BoxTest, AReleaseDuringAPreloadIsNotUndoneByIt)
{
    // Enough frames that the preload is likely to be still decoding when the release comes.
    const auto file = write (frames (400));
    Box box (file);
    box.preloadFrames (Box::PreloadFrames::afterFirstUse);
    box.getFrame (0);
    // The thread has to stop before the images are dropped; otherwise it would go on filling the
    // box behind the release.
    box.scheduleImageRelease (0);

    // The preload has stopped, so nothing decodes behind the release; without the file nothing comes back.
    EXPECT_EQ (countThreadsNamed ("box preload"), 0);
    EXPECT_EQ (countDecodedAfterDeleting (box, file), 0);
}

TEST_F (BoxTest, ADelayedReleaseRunsOnceAfterItsDelay)
{
    const auto file = write (frames (2));
    Box box (file);
    box.getFrame (0);
    box.getFrame (1);
    // The delay is in seconds: the frames must be there after 700 ms and gone after 1300 ms.
    box.scheduleImageRelease (1);

    vx::test::pumpFor (700);
    // The count deletes the archive, so a copy is kept to put it back.
    juce::TemporaryFile copy;
    file.copyFileTo (copy.getFile());
    EXPECT_EQ (countDecodedAfterDeleting (box, file), 2);

    // The archive is back while the release runs and is deleted again before counting, so frames
    // that were dropped cannot be decoded anew.
    copy.getFile().copyFileTo (file);
    vx::test::pumpFor (600);
    file.deleteFile();
    EXPECT_EQ (countDecodedAfterDeleting (box, file), 0);
}
