#include "ResourceArchiveJob.h"

#include "DeterministicZip.h"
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

        if (file.getFileName().startsWith ("."))
            continue;

        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            return juce::Result::fail ("cannot read " + file.getFullPathName());

        if (file.hasFileExtension ("svg"))
        {
            const auto svg = juce::parseXML (data.toString());

            if (svg == nullptr || ! svg->hasTagName ("svg"))
                return juce::Result::fail ("not an SVG drawing: " + file.getFullPathName());
        }

        inputs.add (file);
        zip.add (file.getRelativePathFrom (root).replaceCharacter ('\\', '/'), std::move (data));
    }

    return juce::Result::ok();
}

/** Lines "typeface <entry path> = <font file>"; a relative font path is taken from the sources folder. */
juce::Result addManifest (const juce::File& manifest, const juce::File& sources, DeterministicZip& zip,
                          InputRecord& inputs)
{
    if (! manifest.existsAsFile())
        return juce::Result::fail ("missing manifest " + manifest.getFullPathName());

    inputs.add (manifest);
    juce::StringArray lines;
    manifest.readLines (lines);

    for (int number = 1; number <= lines.size(); ++number)
    {
        const auto line = lines[number - 1].upToFirstOccurrenceOf ("#", false, false).trim();

        if (line.isEmpty())
            continue;

        const auto where = manifest.getFileName() + ":" + juce::String (number) + ": ";
        const auto kind = line.upToFirstOccurrenceOf (" ", false, false);
        const auto entryPath =
            line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("=", false, false).trim();
        const auto input = line.fromFirstOccurrenceOf ("=", false, false).trim();

        if (kind != "typeface" || entryPath.isEmpty() || input.isEmpty() || ! line.containsChar ('='))
            return juce::Result::fail (where + "expected: typeface <entry path> = <font file>");

        if (zip.contains (entryPath))
            return juce::Result::fail (where + "entry made twice: " + entryPath);

        const auto fontFile = sources.getChildFile (input);
        juce::MemoryBlock serialised;
        const auto name = entryPath.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);

        if (auto result = TypefaceSerialiser::serialise (fontFile, name, serialised); result.failed())
            return juce::Result::fail (where + result.getErrorMessage());

        inputs.add (fontFile);
        zip.add (entryPath, std::move (serialised));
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

juce::Result writeFile (const juce::File& file, const void* data, size_t size)
{
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data, size))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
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

    if (auto result = addManifest (options.sources.getChildFile ("box_main.txt"), options.sources, zip, inputs);
        result.failed())
        return result;

    auto data = zip.build();
    vx::RC4 (key.getData(), key.getSize()).process (static_cast<juce::uint8*> (data.getData()), data.getSize());
    const auto md5 = juce::MD5 (data).toHexString();

    if (auto result = writeFile (options.archive, data.getData(), data.getSize()); result.failed())
        return result;

    const auto header = digestHeaderText (options.archive.getFileName(), md5);

    if (auto result = writeFile (options.digestHeader, header.toRawUTF8(), header.getNumBytesAsUTF8()); result.failed())
        return result;

    return inputs.writeDependencyFile (options.dependencyFile, options.digestHeader);
}
} // namespace kest::assets
