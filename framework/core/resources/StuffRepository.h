#pragma once

#include "framework/core/resources/ScaledImage.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace vx
{
/** The interface assets of the program, loaded once from the enciphered resource archive into named stores: XML
    documents, points, rectangles, images, drawables, typefaces, and objects handed over to be owned.
    Message thread only; the display scale is read once per process, under the message-manager lock. */
class StuffRepository
{
public:
    /** archiveKey deciphers the archive (it comes from the build settings; never log it). A displayScale above 0
        replaces the main display's scale, for callers that render for a known scale. */
    explicit StuffRepository (const juce::MemoryBlock& archiveKey = {}, double displayScale = 0.0);
    virtual ~StuffRepository();

    /** Checks the file's MD5 (32 lower-case hexadecimal digits) against expectedMd5, deciphers it and loads every
        entry. False when the file is missing, the digest differs or there is no key; a damaged archive loads what
        it can and still gives true. */
    bool loadEncryptedArchive (const juce::File& file, const juce::String& expectedMd5);

    /** Loads every entry, the image variants drawn for this display first (see loadItem). */
    void loadZipFile (juce::ZipFile& zip);

    /** Stores one entry by its kind: XML, PNG or JPEG images, typefaces under fonts/, points.txt, rectangles.txt and
        SVG drawings; anything else is ignored. name is the entry path with a leading "/" and without extension. */
    virtual void loadItem (const juce::String& name, const juce::String& entryPath, juce::InputStream* stream);

    /** Paths that do not start with "/" are looked up under "/images/". */
    bool hasImage (const juce::String& path) const;
    const ScaledImage* getImage (const juce::String& path) const;

    /** Owned by the repository; null when there is no drawable of that name. */
    juce::Drawable* getDrawable (const juce::String& name) const;

    /** Paths that do not start with "/" are looked up under "/fonts/"; a null pointer when there is no such
        typeface. */
    const juce::Typeface::Ptr& getTypeface (const juce::String& path) const;

    const juce::XmlElement* getXml (const juce::String& name) const;
    const juce::Point<float>* getPoint (const juce::String& name) const;
    const juce::Rectangle<float>* getRectangle (const juce::String& name) const;

    /** Takes ownership of an object for the repository's lifetime, replacing (and deleting) one of the same name. */
    template <typename ObjectType>
    void addOwnedObject (const juce::String& name, std::unique_ptr<ObjectType> object)
    {
        ownedObjects[name] = std::make_unique<OwnedHolder<ObjectType>> (std::move (object));
    }

    /** The main display's scale, read once per process; 1 without a display or a message manager. */
    static double getMainDisplayScale();

private:
    struct OwnedObject
    {
        virtual ~OwnedObject() = default;
    };

    template <typename ObjectType>
    struct OwnedHolder : OwnedObject
    {
        explicit OwnedHolder (std::unique_ptr<ObjectType> o)
            : object (std::move (o))
        {
        }
        std::unique_ptr<ObjectType> object;
    };

    int getImageScale() const noexcept;
    void loadImage (const juce::String& name, const juce::String& entryPath, juce::InputStream& stream);
    void loadTypeface (const juce::String& name, const juce::String& entryPath, juce::InputStream& stream);
    void loadPoints (const juce::String& folder, juce::InputStream& stream);
    void loadRectangles (const juce::String& folder, juce::InputStream& stream);
    void loadSvg (const juce::String& name, juce::InputStream& stream);

    juce::MemoryBlock archiveKey;
    double displayScale;

    std::map<juce::String, std::unique_ptr<juce::XmlElement>> xmlDocuments;
    std::map<juce::String, juce::Point<float>> points;
    std::map<juce::String, juce::Rectangle<float>> rectangles;
    std::map<juce::String, ScaledImage> images;
    std::map<juce::String, std::unique_ptr<juce::Drawable>> drawables;
    std::map<juce::String, std::unique_ptr<OwnedObject>> ownedObjects;
    std::map<juce::String, juce::Typeface::Ptr> typefaces;

    JUCE_DECLARE_NON_COPYABLE (StuffRepository)
};
} // namespace vx
