/*
 * Puts finished box images together into a picture of the whole panel. compose reads the images
 * back out of the zipped bytes through imageOf and draws background, knobs and lamp in that order,
 * since each covers what lies below it. write encodes the result at both zooms and stops at the
 * first file that cannot be written.
 */
#include "PanelPreview.h"

#include "OutputFile.h"
#include "framework/core/resources/ScaledImage.h"
#include "product/editor/panel/KnobLayout.h"

namespace kest::assets
{
namespace
{
constexpr int toolbarHeight = 40;

/** The image of an entry of a box, decoded at the scale its name gives. */
vx::ScaledImage imageOf (const std::map<juce::String, juce::MemoryBlock>& boxes, const juce::String& folder,
                         const juce::String& entry)
{
    const auto box = boxes.find (folder);

    if (box == boxes.end())
        return {};

    // The stream reads the box's bytes without copying them, and the zip and the entry's stream
    // read through it in turn, so they must stay declared in this order.
    juce::MemoryInputStream in (box->second, false);
    juce::ZipFile zip (in);
    const std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (zip.getIndexOfFileName (entry)));

    if (stream == nullptr)
        return {};

    return { *stream, vx::getImageScaleFromFileName (entry) };
}

// Frames that show the pointer at many angles: a scale's ends, its centre and the steps between.
int shownFrame (const juce::String& parameter)
{
    static const std::map<juce::String, int> frames { { "input", 62 },    { "output", 45 },  { "hpf", 1 },
                                                      { "lpf", 4 },       { "low_freq", 0 }, { "low_gain", 7 },
                                                      { "mid_freq", 5 },  { "mid_gain", 3 }, { "mid_q", 1 },
                                                      { "high_freq", 2 }, { "high_gain", 9 } };
    const auto found = frames.find (parameter);
    return found != frames.end() ? found->second : 0;
}
} // namespace

juce::Image PanelPreview::compose (const std::map<juce::String, juce::MemoryBlock>& boxes, int zoom)
{
    const auto background = imageOf (boxes, "", "background@2x.png");
    juce::Image image (juce::Image::RGB, background.getWidth() * zoom, (background.getHeight() + toolbarHeight) * zoom,
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) zoom));
    g.fillAll (juce::Colours::black);
    // Added after the zoom, so the shift counts in logical units: the panel starts 40 pixels down
    // at zoom 1 and 80 at zoom 2.
    g.addTransform (juce::AffineTransform::translation (0.0f, (float) toolbarHeight));
    background.drawAt (g, 0, 0);

    for (const auto& knob : KnobLayout::knobs)
    {
        // The "@2x" in the entry names has to match the pixel scale that SpriteBoxJob puts into
        // its frame names.
        const auto frame = imageOf (boxes, knob.assetBox, juce::String (shownFrame (knob.parameter)) + "@2x.png");
        frame.drawAt (g, knob.x, knob.y);
    }

    const auto lamp = KnobLayout::getLampBounds();
    imageOf (boxes, KnobLayout::lampAssetBox, "1@2x.png").drawAt (g, lamp.getX(), lamp.getY());
    return image;
}

juce::Result PanelPreview::write (const std::map<juce::String, juce::MemoryBlock>& boxes, const juce::File& folder)
{
    for (const auto zoom : { 1, 2 })
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (compose (boxes, zoom), out);

        if (auto result = OutputFile::write (folder.getChildFile ("panel-" + juce::String (zoom * 100) + ".png"),
                                             out.getMemoryBlock());
            result.failed())
            return result;
    }

    return juce::Result::ok();
}
} // namespace kest::assets
