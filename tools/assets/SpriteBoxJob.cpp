/*
 * Draws the front panel's pictures and packs them, with their typefaces, into one zip per box
 * folder. A manifest names the fonts, the catalog's parameters give the knob scales, and the
 * painted background is the ground from which knob and lamp frames are cut. Frames are drawn in
 * parallel but added to the boxes in a fixed order. Each box is then named by the digest of its
 * bytes, and a generated header lists the names, sizes and digests.
 */
#include "SpriteBoxJob.h"

#include "DeterministicZip.h"
#include "KnobPainter.h"
#include "KnobScale.h"
#include "LampPainter.h"
#include "LegendFonts.h"
#include "Manifest.h"
#include "OutputFile.h"
#include "PanelPainter.h"
#include "PanelPreview.h"
#include "TapePainter.h"
#include "TypefaceSerialiser.h"
#include "framework/core/parameters/Effect.h"
#include "product/core/resources/Catalog.h"
#include "product/editor/panel/AssetBoxFolders.h"

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace kest::assets
{
namespace
{
constexpr int pixelScale = 2;

juce::MemoryBlock png (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Runs job (0 .. count - 1) on a few threads; each job writes only its own result. */
void runInParallel (int count, const std::function<void (int)>& job)
{
    std::atomic<int> next { 0 };
    std::vector<std::thread> threads;
    // The thread count may be reported as 0 when it is unknown, and the lower limit still gives
    // one thread then.
    const auto numThreads = (int) juce::jlimit (1u, 8u, std::thread::hardware_concurrency());

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back (
            [&]
            {
                // The shared counter hands out each index once, and a thread ends when it draws
                // one past the last. Quick threads so take on more jobs, and a count of 0 runs
                // none. The job must not throw, since an exception leaving a thread ends the
                // program.
                for (auto index = next++; index < count; index = next++)
                    job (index);
            });

    // Waiting here keeps the captured references valid for as long as the threads use them, and
    // means that all results are there on return.
    for (auto& thread : threads)
        thread.join();
}

juce::String frameName (int frame)
{
    return juce::String (frame) + "@" + juce::String (pixelScale) + "x.png";
}

/** The logical area of the panel picture, cut out at the pixel scale: the opaque ground of a frame. */
juce::Image cutOut (const juce::Image& background, juce::Rectangle<int> area)
{
    // Position and size are both multiplied, so an area at (10, 20) of 30 by 30 becomes (20, 40)
    // of 60 by 60. A clipped image shares its pixels with the source, and the copy keeps the
    // lamp's drawing out of the background.
    return background.getClippedImage (area * pixelScale).createCopy();
}

struct Inputs
{
    juce::File semibold, regular;
    std::vector<Manifest::Line> typefaces;
};

// Sorts the manifest's lines into the typefaces to pack and the two fonts used for drawing. When a
// legend font is named twice, the later line counts. Both must be named, and each line's input is
// recorded as a dependency.
juce::Result readManifest (const juce::File& manifest, Inputs& inputs, InputRecord& record)
{
    std::vector<Manifest::Line> lines;

    if (auto result = Manifest::read (manifest, { "typeface", "legend" }, lines, record); result.failed())
        return result;

    for (const auto& line : lines)
    {
        record.add (line.input);

        if (line.kind == "typeface")
            inputs.typefaces.push_back (line);
        else if (line.name == "semibold")
            inputs.semibold = line.input;
        else if (line.name == "regular")
            inputs.regular = line.input;
        else
            return juce::Result::fail (line.where + "a legend typeface is semibold or regular");
    }

    if (inputs.semibold == juce::File() || inputs.regular == juce::File())
        return juce::Result::fail (manifest.getFileName() + ": needs the legend typefaces semibold and regular");

    return juce::Result::ok();
}

juce::Result addTypefaces (const Inputs& inputs, std::map<juce::String, DeterministicZip>& boxes)
{
    for (const auto& line : inputs.typefaces)
    {
        // The first slash separates box and entry: "scribble/Hand.typeface" goes into the box
        // "scribble" as "Hand.typeface". Without a slash the entry is empty, and the line is
        // refused.
        const auto folder = line.name.upToFirstOccurrenceOf ("/", false, false);
        const auto entry = line.name.fromFirstOccurrenceOf ("/", false, false);

        // The folder is looked up with count because boxes[folder] would create a missing one, and
        // run writes only the boxes listed in assetBoxFolders.
        if (boxes.count (folder) == 0 || entry.isEmpty() || ! entry.endsWith (".typeface"))
            return juce::Result::fail (line.where + "expected: typeface <box folder>/<key>.typeface = <font file>");

        juce::MemoryBlock serialised;

        if (auto result =
                TypefaceSerialiser::serialise (line.input, entry.upToLastOccurrenceOf (".", false, false), serialised);
            result.failed())
            return juce::Result::fail (line.where + result.getErrorMessage());

        boxes[folder].add (entry, std::move (serialised));
    }

    return juce::Result::ok();
}

juce::String registryText (const juce::StringArray& records)
{
    return "#pragma once\n"
           "\n"
           "// Made by the asset generator together with the sprite boxes it describes; never edited by hand.\n"
           "namespace vx::assets\n"
           "{\n"
           "/** One installed sprite box: its folder below the box root (empty for a box at the root), its path there, "
           "its size in\n"
           "    bytes and the MD5 of its bytes in lower-case hexadecimal. */\n"
           "struct AssetBoxRecord\n"
           "{\n"
           "    const char* folder;\n"
           "    const char* path;\n"
           "    int size;\n"
           "    const char* md5;\n"
           "};\n"
           "\n"
           "/** The front panel's boxes in registry order. */\n"
           "constexpr AssetBoxRecord assetBoxRecords[] = {\n" +
           records.joinIntoString ("\n") +
           "\n};\n"
           "} // namespace vx::assets\n";
}
} // namespace

juce::Result SpriteBoxJob::run (const Options& options)
{
    Inputs inputs;
    InputRecord record;

    if (auto result = readManifest (options.sources.getChildFile ("assets_box.txt"), inputs, record); result.failed())
        return result;

    LegendFonts fonts;

    if (auto result = fonts.load (inputs.semibold, inputs.regular); result.failed())
        return result;

    const Catalog catalog;
    const auto effect = catalog.createEffect (Catalog::effectClassId);
    std::vector<KnobScale> scales;

    // scales is filled completely before anything refers to its elements. The panel painter and
    // the frame jobs keep pointers or references into it, which a later addition could leave
    // dangling.
    for (const auto& knob : KnobLayout::knobs)
    {
        auto* parameter = effect->getParameter (knob.parameter);

        if (parameter == nullptr)
            return juce::Result::fail (juce::String ("the catalog has no parameter ") + knob.parameter);

        scales.emplace_back (knob, *parameter);
    }

    const PanelPainter panel (fonts, scales);

    // A layout problem ends the job here, before anything is drawn or written.
    if (! panel.getProblems().isEmpty())
        return juce::Result::fail ("the panel's layout does not fit: " + panel.getProblems().joinIntoString ("; "));

    const auto background = panel.paint (pixelScale);

    std::map<juce::String, DeterministicZip> boxes;

    // The pictures are compressed PNGs already, so the boxes store their entries.
    for (const auto* folder : assetBoxFolders)
        boxes.emplace (folder, DeterministicZip (0));

    // Every knob frame is drawn and encoded on its own; the boxes take them in order afterwards.
    struct FrameJob
    {
        const KnobScale* scale;
        const KnobPainter* painter;
        int frame;
        juce::MemoryBlock png;
    };

    // Held by pointer so that a painter's address, which the frame jobs keep, stays the same while
    // this vector grows.
    std::vector<std::unique_ptr<KnobPainter>> painters;
    std::vector<FrameJob> frameJobs;

    for (const auto& scale : scales)
    {
        const auto& knob = scale.getKnob();
        // The knob's centre measured from the corner of its own frame, because the painter draws
        // on the cut-out and not on the whole panel.
        const auto centre = knob.getCentre() - knob.getBounds().getPosition().toFloat();
        painters.push_back (std::make_unique<KnobPainter> (cutOut (background, knob.getBounds()), (float) pixelScale,
                                                           centre, scale.getBodyRadius()));

        for (int frame = 0; frame < scale.getNumFrames(); ++frame)
            frameJobs.push_back ({ &scale, painters.back().get(), frame, {} });
    }

    runInParallel ((int) frameJobs.size(),
                   [&frameJobs] (int index)
                   {
                       // Each call touches its own element, and the vector does not change size
                       // meanwhile, so no lock is needed. Several threads can use one painter at
                       // once, so its paint must not change shared state.
                       auto& job = frameJobs[(size_t) index];
                       job.png = png (job.painter->paint (job.scale->getFrameAngle (job.frame)));
                   });

    // Adding in list order, knob by knob and frame by frame, keeps the entries independent of
    // which thread finished first.
    for (auto& job : frameJobs)
        boxes[job.scale->getKnob().assetBox].add (frameName (job.frame), std::move (job.png));

    const auto lamp = KnobLayout::getLampBounds();

    // The unlit lamp becomes frame 0 and the lit one frame 1, each on a fresh piece of the
    // background.
    for (const auto on : { false, true })
    {
        auto image = cutOut (background, lamp);
        LampPainter::paint (image, pixelScale, lamp.toFloat().getCentre() - lamp.getPosition().toFloat(), on);
        boxes[KnobLayout::lampAssetBox].add (frameName (on ? 1 : 0), png (image));
    }

    boxes[""].add ("background@2x.png", png (background));

    auto& scribble = boxes["scribble"];
    scribble.add ("tape_start@2x.png", png (TapePainter::paint (TapePainter::Piece::start, pixelScale)));
    scribble.add ("tape_mid@2x.png", png (TapePainter::paint (TapePainter::Piece::middle, pixelScale)));
    scribble.add ("tape_end@2x.png", png (TapePainter::paint (TapePainter::Piece::end, pixelScale)));

    // Done before the old boxes are deleted, so a bad manifest line or font leaves them in place.
    if (auto result = addTypefaces (inputs, boxes); result.failed())
        return result;

    // Box names change with their content, so the folder is made anew.
    if (options.boxFolder.exists() && ! options.boxFolder.deleteRecursively())
        return juce::Result::fail ("cannot empty " + options.boxFolder.getFullPathName());

    juce::StringArray records;
    std::map<juce::String, juce::MemoryBlock> written;

    for (const auto* folder : assetBoxFolders)
    {
        auto data = boxes[folder].build();
        const auto md5 = juce::MD5 (data).toHexString();
        // The digest serves as the file name, inside the box's folder, or directly below the root
        // when the folder's name is empty.
        const auto path =
            (juce::String (folder).isEmpty() ? juce::String() : juce::String (folder) + "/") + md5 + ".box";

        if (auto result = OutputFile::write (options.boxFolder.getChildFile (path), data); result.failed())
            return result;

        records.add ("    { \"" + juce::String (folder) + "\", \"" + path + "\", " +
                     juce::String ((int) data.getSize()) + ", \"" + md5 + "\" },");
        // The bytes are kept for the preview. They are moved only now, as the record above still
        // needs their size.
        written[folder] = std::move (data);
    }

    // The records depend on nothing but the folders and the boxes' bytes, so a run that makes the
    // same boxes leaves the header untouched.
    if (auto result = OutputFile::writeIfChanged (options.registryHeader, registryText (records)); result.failed())
        return result;

    // The preview is optional and is made from the very bytes just written, so it shows what the
    // boxes really hold.
    if (options.previewFolder != juce::File())
        if (auto result = PanelPreview::write (written, options.previewFolder); result.failed())
            return result;

    return record.writeDependencyFile (options.dependencyFile, options.registryHeader);
}
} // namespace kest::assets
