/*
 * Turns an enciphered zip archive into named images, typefaces, XML documents, drawables, points
 * and rectangles. loadEncryptedArchive() verifies and deciphers the file in memory, loadZipFile()
 * decides the order of the entries, and loadItem() sends each one to a loader by its extension,
 * folder or file name. Keys are entry paths with a leading slash and no extension; points and
 * rectangles use their text file's folder plus the name on the line. The getters look up these
 * stores and return null, or a null typeface, for a name that was not loaded.
 */
#include "framework/core/resources/StuffRepository.h"

#include "framework/core/resources/RC4.h"

#include <juce_cryptography/juce_cryptography.h>

namespace vx
{
namespace
{
// A dot counts only after the last slash, so "/a.b/c" stays whole while "/a.b/c.png" becomes
// "/a.b/c".
juce::String withoutExtension (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    return dot > path.lastIndexOfChar ('/') ? path.substring (0, dot) : path;
}

// Keeps the final slash: "/panel/points" gives "/panel/". Without a slash the index is -1 and the
// result is empty.
juce::String folderOf (const juce::String& name)
{
    return name.substring (0, name.lastIndexOfChar ('/') + 1);
}

bool hasExtension (const juce::String& path, const char* extension)
{
    return path.endsWithIgnoreCase (extension);
}

// Matches the whole last path component, so "mypoints.txt" is not taken for "points.txt"; unlike
// hasExtension(), it is case-sensitive.
bool isNamed (const juce::String& path, const char* fileName)
{
    return path == fileName || path.endsWith (juce::String ("/") + fileName);
}

/** The lines of a points or rectangles text that hold a name and values: comments cut, blank lines and lines
    without a colon left out. Calls use (name, values) for each. */
template <typename Use>
void forEachNamedLine (juce::InputStream& stream, Use&& use)
{
    juce::StringArray lines;
    lines.addLines (stream.readEntireStreamAsString());

    for (auto line : lines)
    {
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();

        if (line.isEmpty() || ! line.containsChar (':'))
            continue;

        // "knob: 10, 20 # left" calls use with "knob" and " 10, 20". The values keep their leading
        // space, so the callers trim each part.
        use (line.upToFirstOccurrenceOf (":", false, false).trim(), line.fromFirstOccurrenceOf (":", false, false));
    }
}
} // namespace

StuffRepository::StuffRepository (const juce::MemoryBlock& key, double scale)
    : archiveKey (key)
    , displayScale (scale)
{
}

StuffRepository::~StuffRepository()
{
    xmlDocuments.clear();
    ownedObjects.clear();
    drawables.clear();
    typefaces.clear();
}

double StuffRepository::getMainDisplayScale()
{
    // Worked out once per process: if the first call comes before a message manager exists, 1.0
    // stays the answer for later calls too.
    static const double scale = []
    {
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return 1.0;

        // The desktop's displays may be read only on the message thread or under this lock; on
        // another thread the call waits here.
        const juce::MessageManagerLock lock;

        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->scale;

        return 1.0;
    }();

    return scale;
}

int StuffRepository::getImageScale() const noexcept
{
    // A display scale of 0 or less means the main display's. The result is a whole number of at
    // least 1: 1.25 gives 1, and 0.4 rounds to 0 and is raised to 1.
    const auto scale = displayScale > 0.0 ? displayScale : getMainDisplayScale();
    return juce::jmax (1, juce::roundToInt (scale));
}

bool StuffRepository::loadEncryptedArchive (const juce::File& file, const juce::String& expectedMd5)
{
    if (! file.existsAsFile() || archiveKey.isEmpty())
        return false;

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return false;

    // The digest covers the bytes as stored, still enciphered, so it is compared before process()
    // changes the buffer in place.
    if (juce::MD5 (data).toHexString() != expectedMd5)
        return false;

    RC4 (archiveKey.getData(), archiveKey.getSize())
        .process (static_cast<juce::uint8*> (data.getData()), data.getSize());

    // The stream refers to data without copying it, so data must outlive zip; being declared
    // earlier, it is destroyed later. The zip owns the stream.
    juce::ZipFile zip (new juce::MemoryInputStream (data, false), true);
    loadZipFile (zip);
    return true;
}

void StuffRepository::loadZipFile (juce::ZipFile& zip)
{
    const auto scale = getImageScale();
    // At a scale of 3 or more no suffix is preferred, and the variants simply go ahead of the
    // other entries.
    const auto matching = scale == 2 ? "@2x" : (scale == 1 ? "@1x" : nullptr);

    // Variants drawn for this display come first, later ones before earlier ones, then the other variants, then
    // everything else in archive order; an image already stored is not replaced, so the best variant wins.
    juce::Array<int> order;
    int numMatching = 0;

    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto& path = zip.getEntry (index)->filename;

        // Folder entries and files whose name starts with a dot are left out.
        if (path.endsWith ("/") || path.fromLastOccurrenceOf ("/", false, false).startsWith ("."))
            continue;

        const auto stem = withoutExtension (path);

        if (matching != nullptr && stem.endsWith (matching))
        {
            order.insert (0, index);
            ++numMatching;
        }
        else if (stem.endsWith ("@2x") || stem.endsWith ("@1x"))
        {
            order.insert (numMatching, index);
        }
        else
        {
            order.add (index);
        }
    }

    for (auto index : order)
    {
        const auto& path = zip.getEntry (index)->filename;
        std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));

        if (stream == nullptr)
            continue;

        auto name = withoutExtension (path);

        if (! name.startsWith ("/"))
            name = "/" + name;

        loadItem (name, path, stream.get());
    }
}

// The order of the tests matters: a picture under "/fonts/" is still loaded as an image, while a
// "points.txt" there goes to loadTypeface(), which ignores it. Entries that match no test are
// dropped.
void StuffRepository::loadItem (const juce::String& name, const juce::String& entryPath, juce::InputStream* stream)
{
    if (stream == nullptr)
        return;

    if (hasExtension (entryPath, ".xml"))
    {
        // Text that does not parse leaves an earlier document of this name in place; a later one
        // that parses replaces it.
        if (auto xml = juce::parseXML (stream->readEntireStreamAsString()))
            xmlDocuments[name] = std::move (xml);
    }
    else if (hasExtension (entryPath, ".png") || hasExtension (entryPath, ".jpg") || hasExtension (entryPath, ".jpeg"))
    {
        loadImage (name, entryPath, *stream);
    }
    else if (name.startsWith ("/fonts/"))
    {
        loadTypeface (name, entryPath, *stream);
    }
    else if (isNamed (entryPath, "points.txt"))
    {
        loadPoints (folderOf (name), *stream);
    }
    else if (isNamed (entryPath, "rectangles.txt"))
    {
        loadRectangles (folderOf (name), *stream);
    }
    else if (hasExtension (entryPath, ".svg"))
    {
        loadSvg (name, *stream);
    }
}

void StuffRepository::loadImage (const juce::String& name, const juce::String& entryPath, juce::InputStream& stream)
{
    // Cutting at the last "@" gives the variants one key: "/images/knob@2x" and "/images/knob@1x"
    // both become "/images/knob".
    const auto imageName = name.containsChar ('@') ? name.upToLastOccurrenceOf ("@", false, false) : name;

    // Checked before decoding, so a variant that lost in the loading order costs no decoding.
    if (images.count (imageName) != 0)
        return;

    auto image = juce::ImageFileFormat::loadFrom (stream);

    if (! image.isValid())
        return;

    const auto scale = getImageScale();
    const auto fileScale = getImageScaleFromFileName (entryPath);

    // A file without a scale suffix has fileScale 0; it is not resized and counts as drawn for the
    // current scale. The test for 0 also protects the division.
    if (fileScale != 0 && fileScale != scale)
    {
        const auto factor = (double) scale / (double) fileScale;
        // Rounding up keeps a partial pixel: a "@2x" image 101 pixels wide becomes 51 wide at
        // scale 1, and a tiny one never shrinks to nothing.
        image = image.rescaled ((int) std::ceil (image.getWidth() * factor),
                                (int) std::ceil (image.getHeight() * factor), juce::Graphics::mediumResamplingQuality);
    }

    images[imageName] = ScaledImage (image, scale);
}

void StuffRepository::loadTypeface (const juce::String& name, const juce::String& entryPath, juce::InputStream& stream)
{
    if (hasExtension (entryPath, ".bin"))
    {
        // A ".bin" font is in JUCE's own serialised typeface format, unlike the font files below,
        // which are handed to the system.
        typefaces[name] = new juce::CustomTypeface (stream);
    }
    else if (hasExtension (entryPath, ".ttf") || hasExtension (entryPath, ".otf"))
    {
        juce::MemoryBlock data;
        stream.readIntoMemoryBlock (data);

        if (data.isEmpty())
            return;

        if (auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()))
            typefaces[name] = typeface;
    }
}

void StuffRepository::loadPoints (const juce::String& folder, juce::InputStream& stream)
{
    forEachNamedLine (
        stream,
        [&] (const juce::String& pointName, const juce::String& values)
        {
            // "knob: 10, 20" in "/panel/points.txt" stores (10, 20) under "/panel/knob". Without a
            // comma the whole text is x and y is 0.
            points[folder + pointName] = { values.upToFirstOccurrenceOf (",", false, false).trim().getFloatValue(),
                                           values.fromFirstOccurrenceOf (",", false, false).trim().getFloatValue() };
        });
}

void StuffRepository::loadRectangles (const juce::String& folder, juce::InputStream& stream)
{
    forEachNamedLine (stream,
                      [&] (const juce::String& rectangleName, const juce::String& values)
                      {
                          juce::StringArray parts;
                          parts.addTokens (values, ",", "");

                          // The parts are x, y, width and height. Indexing a StringArray past its
                          // end gives an empty string, so a missing part reads as 0.
                          const auto value = [&parts] (int index) { return parts[index].trim().getFloatValue(); };
                          rectangles[folder + rectangleName] = { value (0), value (1), value (2), value (3) };
                      });
}

void StuffRepository::loadSvg (const juce::String& name, juce::InputStream& stream)
{
    auto svg = juce::parseXML (stream.readEntireStreamAsString());

    if (svg == nullptr)
        return;

    // The drawable is built before the XML is moved into its store, since the move empties svg.
    // The XML stays available through getXml() even when no drawable results.
    auto drawable = juce::Drawable::createFromSVG (*svg);
    xmlDocuments[name] = std::move (svg);

    if (drawable != nullptr)
        drawables[name] = std::move (drawable);
}

bool StuffRepository::hasImage (const juce::String& path) const
{
    return getImage (path) != nullptr;
}

const ScaledImage* StuffRepository::getImage (const juce::String& path) const
{
    // "knob" is looked up as "/images/knob", whereas a path starting with a slash is used as it
    // is. Neither may carry an extension or a scale suffix.
    const auto found = images.find (path.startsWith ("/") ? path : "/images/" + path);
    return found != images.end() ? &found->second : nullptr;
}

// Needs the full key with its leading slash; no default folder is added here, nor for XML, points
// and rectangles.
juce::Drawable* StuffRepository::getDrawable (const juce::String& name) const
{
    const auto found = drawables.find (name);
    return found != drawables.end() ? found->second.get() : nullptr;
}

const juce::Typeface::Ptr& StuffRepository::getTypeface (const juce::String& path) const
{
    // A lasting null pointer, so that a reference can be returned when nothing is found.
    static const juce::Typeface::Ptr none;
    const auto found = typefaces.find (path.startsWith ("/") ? path : "/fonts/" + path);
    return found != typefaces.end() ? found->second : none;
}

const juce::XmlElement* StuffRepository::getXml (const juce::String& name) const
{
    const auto found = xmlDocuments.find (name);
    return found != xmlDocuments.end() ? found->second.get() : nullptr;
}

const juce::Point<float>* StuffRepository::getPoint (const juce::String& name) const
{
    const auto found = points.find (name);
    return found != points.end() ? &found->second : nullptr;
}

const juce::Rectangle<float>* StuffRepository::getRectangle (const juce::String& name) const
{
    const auto found = rectangles.find (name);
    return found != rectangles.end() ? &found->second : nullptr;
}
} // namespace vx
