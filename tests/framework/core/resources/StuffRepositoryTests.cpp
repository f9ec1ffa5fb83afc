/*
 * Exercises the resource repository on archives built in memory, so that each test controls the
 * entries, their order and the display scale. Entries are zipped and then either loaded directly
 * or enciphered with RC4, written to a temporary file and opened with a key and an MD5 digest. The
 * lookups afterwards show which name each entry is stored under, which image variant wins, and
 * that entries which cannot be decoded are left out without stopping the rest. The last two tests
 * work as a pair: one reruns this executable without a display, and the other does its checks in
 * that child process.
 */
#include "framework/core/resources/RC4.h"
#include "framework/core/resources/StuffRepository.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace
{
const juce::MemoryBlock testKey ("fixture key 0123", 16);

// An entry with an empty block is legal: it still goes into the zip, and serves where only the
// path matters.
struct Entry
{
    juce::String path;
    juce::MemoryBlock data;
};

// The byte count leaves out the terminating zero, so the entry holds just the text.
juce::MemoryBlock textData (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// The image starts with undefined pixels, which is fine only because clear fills its whole area.
juce::MemoryBlock pngData (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock zipData (const std::vector<Entry>& entries)
{
    juce::ZipFile::Builder builder;

    // The builder owns these streams but they do not copy the data, so the entries must stay alive
    // until writeToStream has read them. The fixed UTC time keeps the current clock out of the
    // archive.
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.data, false), 6, e.path,
                          juce::Time (2020, 0, 1, 0, 0, 0, 0, true));

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

/** A repository that remembers the order in which entries reach loadItem. */
struct RecordingRepository : vx::StuffRepository
{
    using vx::StuffRepository::StuffRepository;

    void loadItem (const juce::String& name, const juce::String& entryPath, juce::InputStream* stream) override
    {
        // Recording comes before the base class decodes, so entries with empty or broken data show
        // up in the list too.
        loaded.add (entryPath + " -> " + name);
        vx::StuffRepository::loadItem (name, entryPath, stream);
    }

    juce::StringArray loaded;
};

template <typename Repository>
void loadZip (Repository& repository, const std::vector<Entry>& entries)
{
    // The zip reads from this block without copying it, so the block is declared first and
    // outlives the ZipFile, which owns only the stream.
    const auto data = zipData (entries);
    juce::ZipFile zip (new juce::MemoryInputStream (data, false), true);
    repository.loadZipFile (zip);
}

// Gives each test its own archive file name, which is released with the fixture; writeArchive
// fills the file and can be called again to replace it.
class EncipheredArchive : public ::testing::Test
{
protected:
    /** Writes the entries as an archive enciphered with the key and returns the file's MD5 in lower-case hex. */
    juce::String writeArchive (const std::vector<Entry>& entries, const juce::MemoryBlock& key = testKey)
    {
        auto data = zipData (entries);
        // The data is enciphered in place with a fresh RC4 object, because the key stream moves on
        // with each byte and must start from the beginning for every archive.
        vx::RC4 (key.getData(), key.getSize()).process (static_cast<juce::uint8*> (data.getData()), data.getSize());
        EXPECT_TRUE (archive.replaceWithData (data.getData(), data.getSize()));
        // The digest covers the enciphered bytes as they stand in the file, not the zip inside. It
        // can therefore be checked without the key.
        return juce::MD5 (data).toHexString();
    }

    // Must stay above archive, which is initialised from it.
    juce::TemporaryFile temporary { ".bin" };
    juce::File archive = temporary.getFile();
};

// One entry for each lookup the archive tests use: "/xml/doc" with an attribute to read back, and
// an image found as "a".
const std::vector<Entry> someEntries()
{
    return { { "xml/doc.xml", textData ("<doc answer=\"42\"/>") },
             { "images/a.png", pngData (4, 2, juce::Colours::green) } };
}
} // namespace

TEST (StuffRepository, OrdersEntriesByDisplayScaleVariants)
{
    // The variants are interleaved with other files so that sorting shows. The folder and the
    // hidden file must not reach loadItem at all.
    const std::vector<Entry> entries = {
        { "first.xml", textData ("<a/>") },   { "images/a@1x.png", {} }, { "images/b@2x.png", {} }, { "folder/", {} },
        { "images/.hidden.png", {} },         { "images/c@1x.png", {} }, { "images/d@2x.png", {} }, { "last.txt", {} },
        { "/rooted.xml", textData ("<r/>") }, { "x.y/noextension", {} },
    };

    RecordingRepository onOne ({}, 1.0);
    loadZip (onOne, entries);
    // Variants of the display's own scale come first, then the other scale, each group in reverse
    // archive order; everything else follows in archive order. Names lose the extension and get
    // exactly one leading slash, so "/rooted.xml" does not become "//rooted". The dot in the
    // folder "x.y" is not taken for an extension.
    EXPECT_EQ (onOne.loaded.joinIntoString ("|"),
               "images/c@1x.png -> /images/c@1x|images/a@1x.png -> /images/a@1x|"
               "images/d@2x.png -> /images/d@2x|images/b@2x.png -> /images/b@2x|"
               "first.xml -> /first|last.txt -> /last|/rooted.xml -> /rooted|x.y/noextension -> /x.y/noextension");

    RecordingRepository onTwo ({}, 2.0);
    loadZip (onTwo, entries);
    // At scale 2 only the two image groups change places; the order within each group and of the
    // remaining entries stays.
    EXPECT_EQ (onTwo.loaded.joinIntoString ("|"),
               "images/d@2x.png -> /images/d@2x|images/b@2x.png -> /images/b@2x|"
               "images/c@1x.png -> /images/c@1x|images/a@1x.png -> /images/a@1x|"
               "first.xml -> /first|last.txt -> /last|/rooted.xml -> /rooted|x.y/noextension -> /x.y/noextension");

    // Both spellings of a path, with and without a leading slash in the archive, are found under
    // the slashed name.
    EXPECT_NE (onOne.getXml ("/rooted"), nullptr);
    EXPECT_NE (onOne.getXml ("/first"), nullptr);
}

TEST (StuffRepository, ChoosesTheImageVariantForTheDisplay)
{
    // Each source has its own size and colour, so the result shows which one was used and whether
    // it was redrawn. The odd width of 9 also shows the rounding.
    const auto oneX = pngData (4, 3, juce::Colours::red);
    const auto twoX = pngData (9, 6, juce::Colours::blue);
    const auto plain = pngData (5, 5, juce::Colours::green);

    struct Case
    {
        const char* what;
        double displayScale;
        std::vector<Entry> entries;
        int pixelWidth, pixelHeight;
        juce::Colour colour;
    };

    // A variant of the wrong scale is redrawn: 9 x 6 at 2x becomes 4.5 x 3 on a 1x display,
    // rounded up to 5 x 3, and 4 x 3 at 1x becomes 8 x 6 on 2x. An image without a scale in its
    // name keeps its 5 x 5 pixels. It loses to any variant, even when it comes first in the
    // archive. A display scale of 1.75 counts as 2.
    const Case cases[] = {
        { "both on 2x", 2.0, { { "images/a@1x.png", oneX }, { "images/a@2x.png", twoX } }, 9, 6, juce::Colours::blue },
        { "both on 1x", 1.0, { { "images/a@2x.png", twoX }, { "images/a@1x.png", oneX } }, 4, 3, juce::Colours::red },
        { "2x only on 1x, redrawn", 1.0, { { "images/a@2x.png", twoX } }, 5, 3, juce::Colours::blue },
        { "1x only on 2x, redrawn", 2.0, { { "images/a@1x.png", oneX } }, 8, 6, juce::Colours::red },
        { "plain on 2x", 2.0, { { "images/a.png", plain } }, 5, 5, juce::Colours::green },
        { "variant beats plain",
          1.0,
          { { "images/a.png", plain }, { "images/a@2x.png", twoX } },
          5,
          3,
          juce::Colours::blue },
        { "rounded display scale",
          1.75,
          { { "images/a@1x.png", oneX }, { "images/a@2x.png", twoX } },
          9,
          6,
          juce::Colours::blue },
        { "undecodable is skipped",
          1.0,
          { { "images/a@1x.png", textData ("junk") }, { "images/a@2x.png", twoX } },
          5,
          3,
          juce::Colours::blue },
    };

    for (const auto& c : cases)
    {
        vx::StuffRepository repository ({}, c.displayScale);
        loadZip (repository, c.entries);

        // The short name and the full path must lead to the same image; the assertion also guards
        // the dereference below.
        ASSERT_TRUE (repository.hasImage ("a")) << c.what;
        EXPECT_TRUE (repository.hasImage ("/images/a")) << c.what;
        const auto& image = *repository.getImage ("a");
        // The stored scale is that of the display, not of the chosen file, and this holds for the
        // plain image as well.
        EXPECT_EQ (image.getScale(), juce::roundToInt (c.displayScale)) << c.what;
        EXPECT_EQ (image.getImage().getWidth(), c.pixelWidth) << c.what;
        EXPECT_EQ (image.getImage().getHeight(), c.pixelHeight) << c.what;
        EXPECT_EQ (image.getImage().getPixelAt (1, 1), c.colour) << c.what;
    }
}

TEST (StuffRepository, ReadsPointsAndRectanglesWithComments)
{
    vx::StuffRepository repository ({}, 1.0);
    // Each name is prefixed with the folder of its text file, so "knob" in layout/points.txt
    // becomes "/layout/knob". A "#" ends the line wherever it stands, and blanks around names and
    // numbers are dropped: " small :-3,4.25\r\n" gives the name "small" and the point (-3, 4.25).
    loadZip (repository, { { "layout/points.txt", textData ("# knobs\n"
                                                            "knob: 10.5, 20 # the big one\n"
                                                            "\n"
                                                            "   # only a comment\n"
                                                            " small :-3,4.25\r\n"
                                                            "no colon here\n") },
                           { "points.txt", textData ("origin: 1, 2") },
                           { "layout/rectangles.txt", textData ("screen: 1, 2.5, 300, 40 # display\n"
                                                                "#hidden: 1, 1, 1, 1\n") },
                           { "layout/not-points.txt", textData ("other: 5, 5") } });

    ASSERT_NE (repository.getPoint ("/layout/knob"), nullptr);
    EXPECT_EQ (*repository.getPoint ("/layout/knob"), juce::Point<float> (10.5f, 20.0f));
    ASSERT_NE (repository.getPoint ("/layout/small"), nullptr);
    EXPECT_EQ (*repository.getPoint ("/layout/small"), juce::Point<float> (-3.0f, 4.25f));
    ASSERT_NE (repository.getPoint ("/origin"), nullptr);
    EXPECT_EQ (*repository.getPoint ("/origin"), juce::Point<float> (1.0f, 2.0f));
    // Blank lines and lines with only a comment must not leave a point with an empty name.
    EXPECT_EQ (repository.getPoint ("/layout/"), nullptr);
    EXPECT_EQ (repository.getPoint ("/layout/no colon here"), nullptr);
    // The file name has to match as a whole: "not-points.txt" ends in "points.txt" but is not read
    // as points.
    EXPECT_EQ (repository.getPoint ("/layout/other"), nullptr);

    ASSERT_NE (repository.getRectangle ("/layout/screen"), nullptr);
    EXPECT_EQ (*repository.getRectangle ("/layout/screen"), juce::Rectangle<float> (1.0f, 2.5f, 300.0f, 40.0f));
    EXPECT_EQ (repository.getRectangle ("/layout/hidden"), nullptr);
}

TEST (StuffRepository, StoresDrawingsTypefacesAndXml)
{
    juce::CustomTypeface custom;
    custom.setCharacteristics ("Fixture Face", 0.8f, false, false, ' ');
    juce::Path square;
    // The outline is 0.5 wide while the glyph is added with a width of 0.6; the string width
    // checked below must come from the latter.
    square.addRectangle (0.0f, -0.5f, 0.5f, 0.5f);
    custom.addGlyph ('A', square, 0.6f);
    juce::MemoryOutputStream serialised;
    custom.writeToStream (serialised);

    vx::StuffRepository repository ({}, 1.0);
    loadZip (repository, { { "vector/icons/dot.svg",
                             textData ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\">"
                                       "<rect x=\"0\" y=\"0\" width=\"10\" height=\"8\" fill=\"#fff\"/>"
                                       "</svg>") },
                           { "vector/broken.svg", textData ("not a drawing") },
                           { "fonts/Fixture.bin", serialised.getMemoryBlock() },
                           { "fonts/readme.txt", textData ("ignored") },
                           { "data/Doc.XML", textData ("<doc/>") } });

    auto* dot = repository.getDrawable ("/vector/icons/dot");
    ASSERT_NE (dot, nullptr);
    EXPECT_EQ (dot->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 8.0f));
    // One SVG entry is stored twice under the same name, as a drawing and as XML.
    EXPECT_NE (repository.getXml ("/vector/icons/dot"), nullptr);
    EXPECT_EQ (repository.getDrawable ("/vector/broken"), nullptr);
    // Drawings are found by the full name only; the leading slash is required, and there is no
    // short form as for images and typefaces.
    EXPECT_EQ (repository.getDrawable ("vector/icons/dot"), nullptr);

    // The lookup name comes from the entry's file name, not from the name inside the face, which
    // is "Fixture Face". Both spellings must return the same object, not two decoded copies.
    const auto& face = repository.getTypeface ("Fixture");
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face.get(), repository.getTypeface ("/fonts/Fixture").get());
    EXPECT_EQ (face->getName(), "Fixture Face");
    EXPECT_FLOAT_EQ (face->getStringWidth ("A"), 0.6f);
    EXPECT_EQ (repository.getTypeface ("Missing"), nullptr);
    // Being in the fonts folder is not enough: a text file there makes no typeface.
    EXPECT_EQ (repository.getTypeface ("readme"), nullptr);

    // The extension is matched without regard to case, but the name keeps its capital letter.
    ASSERT_NE (repository.getXml ("/data/Doc"), nullptr);
    EXPECT_TRUE (repository.getXml ("/data/Doc")->hasTagName ("doc"));
}

TEST (StuffRepository, FontFilesBecomeTypefacesAndReplaceEarlierOnes)
{
    const juce::File fontFile ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    juce::MemoryBlock font;
    ASSERT_TRUE (fontFile.loadFileAsData (font)) << "fonts-dejavu-core is installed by scripts/setup";

    juce::CustomTypeface custom;
    custom.setCharacteristics ("Fixture Face", 0.8f, false, false, ' ');
    juce::MemoryOutputStream serialised;
    custom.writeToStream (serialised);

    vx::StuffRepository repository ({}, 1.0);
    // Face.bin and Face.ttf both map to "/fonts/Face", so the later entry must replace the earlier
    // one. The empty font file must be left out without upsetting the others.
    loadZip (
        repository,
        { { "fonts/Face.bin", serialised.getMemoryBlock() }, { "fonts/Face.ttf", font }, { "fonts/Empty.otf", {} } });

    const auto& face = repository.getTypeface ("Face");
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "DejaVu Sans");
    EXPECT_EQ (repository.getTypeface ("Empty"), nullptr);
}

TEST (StuffRepository, OwnsHandedOverObjects)
{
    // Counts the living instances through a reference, so the counter has to outlive the
    // repository that owns them.
    struct Tracked
    {
        explicit Tracked (int& c)
            : count (c)
        {
            ++count;
        }
        ~Tracked() { --count; }
        int& count;
    };

    int alive = 0;
    {
        vx::StuffRepository repository;
        repository.addOwnedObject ("/interface", std::make_unique<Tracked> (alive));
        repository.addOwnedObject ("/other", std::make_unique<Tracked> (alive));
        EXPECT_EQ (alive, 2);
        // Reusing a name destroys the object stored under it: the count rises to 3 for the new one
        // and falls back to 2.
        repository.addOwnedObject ("/interface", std::make_unique<Tracked> (alive));
        EXPECT_EQ (alive, 2);
    }
    EXPECT_EQ (alive, 0);
}

TEST_F (EncipheredArchive, LoadsWithTheKeyAndDigest)
{
    const auto md5 = writeArchive (someEntries());

    vx::StuffRepository repository (testKey, 1.0);
    ASSERT_TRUE (repository.loadEncryptedArchive (archive, md5));
    ASSERT_NE (repository.getXml ("/xml/doc"), nullptr);
    EXPECT_EQ (repository.getXml ("/xml/doc")->getIntAttribute ("answer"), 42);
    EXPECT_TRUE (repository.hasImage ("a"));
}

TEST_F (EncipheredArchive, RefusesAWrongDigestOrMissingFile)
{
    const auto md5 = writeArchive (someEntries());
    auto flipped = md5;
    // Keeps the first 31 of the 32 hex digits and changes the last, so a comparison that stops
    // early would be caught.
    flipped = flipped.substring (0, 31) + (md5.getLastCharacter() == '0' ? "1" : "0");

    // The digest must match exactly: upper case, one wrong digit, an empty string, a trailing
    // space and a missing first digit are all refused.
    for (const auto& digest : { md5.toUpperCase(), flipped, juce::String(), md5 + " ", md5.substring (1) })
    {
        vx::StuffRepository repository (testKey, 1.0);
        EXPECT_FALSE (repository.loadEncryptedArchive (archive, digest)) << digest;
        // A refused archive must leave nothing behind in the repository.
        EXPECT_EQ (repository.getXml ("/xml/doc"), nullptr);
    }

    ASSERT_NE (md5, md5.toUpperCase()); // the digest above holds letters, so the case test means something

    vx::StuffRepository repository (testKey, 1.0);
    // A missing file and a directory both count as a failed load, even with a digest that is right
    // for the real archive.
    EXPECT_FALSE (repository.loadEncryptedArchive (archive.getSiblingFile ("missing.bin"), md5));
    EXPECT_FALSE (repository.loadEncryptedArchive (archive.getParentDirectory(), md5));

    // An empty key is refused although the digest is right; it is not treated as an archive
    // without encipherment.
    vx::StuffRepository keyless ({}, 1.0);
    EXPECT_FALSE (keyless.loadEncryptedArchive (archive, md5));
}

TEST_F (EncipheredArchive, AWrongKeyOrDamagedArchiveLoadsWhatItCan)
{
    // Entries that do not decode are left out; the others load.
    const juce::MemoryBlock garbage ("not an image at all", 19);
    auto entries = someEntries();
    entries.push_back ({ "xml/broken.xml", textData ("no markup at all") });
    entries.push_back ({ "images/broken.png", garbage });
    auto md5 = writeArchive (entries);

    vx::StuffRepository damagedEntries (testKey, 1.0);
    // Success means that the file could be read and matched its digest. It says nothing about
    // single entries, so callers have to check each lookup.
    EXPECT_TRUE (damagedEntries.loadEncryptedArchive (archive, md5));
    ASSERT_NE (damagedEntries.getXml ("/xml/doc"), nullptr);
    EXPECT_EQ (damagedEntries.getXml ("/xml/doc")->getIntAttribute ("answer"), 42);
    EXPECT_TRUE (damagedEntries.hasImage ("a"));
    EXPECT_EQ (damagedEntries.getXml ("/xml/broken"), nullptr);
    EXPECT_FALSE (damagedEntries.hasImage ("broken"));

    // Deciphered with the wrong key, nothing is an entry.
    vx::StuffRepository wrongKey (juce::MemoryBlock ("another key 4567", 16), 1.0);
    // The digest still matches because it is taken over the enciphered file, so a wrong key shows
    // only in the missing entries and not in the result.
    EXPECT_TRUE (wrongKey.loadEncryptedArchive (archive, md5));
    EXPECT_EQ (wrongKey.getXml ("/xml/doc"), nullptr);
    EXPECT_FALSE (wrongKey.hasImage ("a"));

    // Cut in half, the archive has lost its directory, and with it every entry.
    juce::MemoryBlock truncated;
    ASSERT_TRUE (archive.loadFileAsData (truncated));
    // A zip keeps its directory at the end, so dropping the second half removes it.
    truncated.setSize (truncated.getSize() / 2);
    ASSERT_TRUE (archive.replaceWithData (truncated.getData(), truncated.getSize()));

    vx::StuffRepository damaged (testKey, 1.0);
    // The digest is taken again from the shortened file; with the old one the load would be
    // refused before the zip is looked at.
    EXPECT_TRUE (damaged.loadEncryptedArchive (archive, juce::MD5 (truncated).toHexString()));
    EXPECT_EQ (damaged.getXml ("/xml/doc"), nullptr);
    EXPECT_FALSE (damaged.hasImage ("a"));
}

TEST (StuffRepositoryDisplay, ReadsAsOneWithoutADisplay)
{
    // With a display the scale could be anything, so the checks hold only in a process started
    // without one.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
        GTEST_SKIP() << "runs in the child process of NoDisplayIsNoFault";

    EXPECT_EQ (vx::StuffRepository::getMainDisplayScale(), 1.0);

    // No scale is given, so the repository takes it from the display. With a scale of 1, the 4
    // pixel wide 2x image is redrawn at 2 pixels.
    vx::StuffRepository repository;
    loadZip (repository, { { "images/a@2x.png", pngData (4, 4, juce::Colours::red) } });
    ASSERT_TRUE (repository.hasImage ("a"));
    EXPECT_EQ (repository.getImage ("a")->getScale(), 1);
    EXPECT_EQ (repository.getImage ("a")->getImage().getWidth(), 2);
}

TEST (StuffRepositoryDisplay, NoDisplayIsNoFault)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::ChildProcess child;
    // Only the child loses the variable, and the filter limits it to the one test that needs this.
    ASSERT_TRUE (child.start (juce::StringArray { "/usr/bin/env", "-u", "DISPLAY", self,
                                                  "--gtest_filter=StuffRepositoryDisplay.ReadsAsOneWithoutADisplay" }));
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    // The exit code is 0 as well when the test is skipped or the filter matches nothing, so the
    // output must show that one test really passed.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE (output.contains ("[  SKIPPED ]")) << output;
}
