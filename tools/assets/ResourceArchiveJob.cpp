/*
 * Packs a folder of assets and a list of typefaces into one zip, enciphers it and writes it with a
 * header that holds its digest. The two adding functions fill the same zip and record each input
 * they read, and the recorded inputs end up in the dependency file. Each step runs only if the one
 * before it succeeded.
 */
#include "ResourceArchiveJob.h"

#include "DeterministicZip.h"
#include "Manifest.h"
#include "OutputFile.h"
#include "TypefaceSerialiser.h"
#include "framework/core/resources/RC4.h"

#include <juce_cryptography/juce_cryptography.h>

namespace kest::assets
{
namespace
{
juce::Result addTree (const juce::File& root, DeterministicZip& zip, InputRecord& inputs)
{
    if (! root.isDirectory())
        return juce::Result::fail ("missing asset folder " + root.getFullPathName());

    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();

        // Only the file's own name is tested, so files with ordinary names inside a folder that
        // starts with a dot are still packed.
        if (file.getFileName().startsWith ("."))
            continue;

        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            return juce::Result::fail ("cannot read " + file.getFullPathName());

        if (file.hasFileExtension ("svg"))
        {
            // Parsing serves only as a check that the root element is "svg"; the bytes go into the
            // zip as they were read.
            const auto svg = juce::parseXML (data.toString());

            if (svg == nullptr || ! svg->hasTagName ("svg"))
                return juce::Result::fail ("not an SVG drawing: " + file.getFullPathName());
        }

        inputs.add (file);
        // Entry paths use forward slashes on every platform, so the archive's names do not depend
        // on where it was made.
        zip.add (file.getRelativePathFrom (root).replaceCharacter ('\\', '/'), std::move (data));
    }

    return juce::Result::ok();
}

/** Lines "typeface <entry path> = <font file>": the font serialised as a typeface under that entry path. */
juce::Result addManifest (const juce::File& manifest, DeterministicZip& zip, InputRecord& inputs)
{
    std::vector<Manifest::Line> lines;

    if (auto result = Manifest::read (manifest, { "typeface" }, lines, inputs); result.failed())
        return result;

    for (const auto& line : lines)
    {
        // Catches a clash with a file from the folder as well as with an earlier line, which is
        // why run adds the folder first.
        if (zip.contains (line.name))
            return juce::Result::fail (line.where + "entry made twice: " + line.name);

        juce::MemoryBlock serialised;
        // The typeface's name is the last part of the path without its extension:
        // "fonts/Bold.typeface" gives "Bold".
        const auto name = line.name.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);

        if (auto result = TypefaceSerialiser::serialise (line.input, name, serialised); result.failed())
            return juce::Result::fail (line.where + result.getErrorMessage());

        inputs.add (line.input);
        zip.add (line.name, std::move (serialised));
    }

    return juce::Result::ok();
}

juce::String digestHeaderText (const juce::String& fileName, const juce::String& md5)
{
    return "#pragma once\n"
           "\n"
           "// Made by the asset generator together with the resource archive; never edited by hand.\n"
           "namespace vx::assets\n"
           "{\n"
           "/** The resource archive's file name in the system folder and the MD5 of its bytes, in lower-case "
           "hexadecimal. */\n"
           "constexpr const char* resourceArchiveFileName = \"" +
           fileName +
           "\";\n"
           "constexpr const char* resourceArchiveMd5 = \"" +
           md5 +
           "\";\n"
           "} // namespace vx::assets\n";
}
} // namespace

juce::Result ResourceArchiveJob::run (const Options& options, const juce::MemoryBlock& key)
{
    if (key.getSize() != 16)
        return juce::Result::fail ("the archive key must be 16 bytes");

    DeterministicZip zip;
    InputRecord inputs;

    if (auto result = addTree (options.sources.getChildFile ("box_main"), zip, inputs); result.failed())
        return result;

    if (auto result = addManifest (options.sources.getChildFile ("box_main.txt"), zip, inputs); result.failed())
        return result;

    auto data = zip.build();
    // Enciphers the bytes in place. The digest is taken afterwards, so it matches the archive as
    // it lies on disk and can be checked without the key.
    vx::RC4 (key.getData(), key.getSize()).process (static_cast<juce::uint8*> (data.getData()), data.getSize());
    const auto md5 = juce::MD5 (data).toHexString();

    // The archive is written before the header, so a failed write here does not leave a new digest
    // beside an old archive.
    if (auto result = OutputFile::write (options.archive, data); result.failed())
        return result;

    const auto header = digestHeaderText (options.archive.getFileName(), md5);

    if (auto result = OutputFile::write (options.digestHeader, header.toRawUTF8(), header.getNumBytesAsUTF8());
        result.failed())
        return result;

    return inputs.writeDependencyFile (options.dependencyFile, options.digestHeader);
}
} // namespace kest::assets
