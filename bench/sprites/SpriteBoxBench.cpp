// Sprite box figures on the staged boxes of the front panel: checking all fourteen (size and digest) and opening them,
// decoding every image of them from cold, and the memory the process holds once all of them are decoded. Prints
// "name value unit" lines.
#include "BenchSupport.h"
#include "framework/gui/sprites/BoxFiles.h"
#include "product/editor/panel/AssetBoxes.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace
{
const juce::File stagedBoxes (KEST_BENCH_BOX_FOLDER);

/** Every image of the box decoded: its frames and its named pictures. */
int decodeAll (const vx::box::Box& box)
{
    int decoded = 0;

    for (int frame = 0; frame < box.getNumFrames(); ++frame)
        decoded += box.getFrame (frame).isValid() ? 1 : 0;

    for (const auto* name : { "background", "tape_start", "tape_mid", "tape_end" })
        decoded += box.getImage (name).isValid() ? 1 : 0;

    return decoded;
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto& registered = AssetBoxes::getRegistered();

    // Each run checks its own copy of the boxes: a path is hashed only once per process.
    constexpr int runs = 7;
    const juce::TemporaryFile copies;

    for (int run = 0; run < runs; ++run)
        stagedBoxes.copyDirectoryTo (copies.getFile().getChildFile (juce::String (run)));

    vx::box::setRootFolder (copies.getFile());
    int run = 0;
    const auto checkSeconds = bench::medianSeconds (
        [&]
        {
            std::vector<std::unique_ptr<vx::box::Box>> boxes;

            for (const auto* info : registered)
            {
                const AssetBoxInfo copy { juce::String (run) + "/" + info->path, info->size, info->md5 };

                if (! vx::box::isBoxFileValid (copy))
                    std::fprintf (stderr, "invalid box %s\n", copy.path.toRawUTF8());

                boxes.push_back (std::make_unique<vx::box::Box> (vx::box::getBoxFile (&copy)));
            }

            bench::keep (boxes);
            ++run;
        },
        { 0, runs });
    bench::printFigure ("sprite_boxes_check_and_open", checkSeconds * 1000.0, "ms");

    const auto decodeSeconds = bench::medianSeconds (
        [&]
        {
            int decoded = 0;

            for (const auto* info : registered)
            {
                const vx::box::Box box (stagedBoxes.getChildFile (info->path));
                decoded += decodeAll (box);
            }

            bench::keep (decoded);
        },
        { 1, 5 });
    bench::printFigure ("sprite_boxes_decode_all_cold", decodeSeconds * 1000.0, "ms");

    const auto before = bench::residentMegabytes();
    std::vector<std::unique_ptr<vx::box::Box>> held;

    for (const auto* info : registered)
    {
        held.push_back (std::make_unique<vx::box::Box> (stagedBoxes.getChildFile (info->path)));
        decodeAll (*held.back());
    }

    const auto after = bench::residentMegabytes();
    bench::printFigure ("sprite_boxes_resident_after_decoding", after, "MB");
    bench::printFigure ("sprite_boxes_decoded_images", after - before, "MB");
    return 0;
}
