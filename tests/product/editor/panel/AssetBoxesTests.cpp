/*
 * Checks the staged asset boxes against the tables that describe them: registered path, size and
 * MD5, the frames and sizes that KnobLayout expects, and the pictures and typeface that the other
 * widgets use. The first three tests read the box files directly, so they don't depend on the
 * shared boxes. The fourth verifies the staged folder and then goes through the shared getters.
 * Much is matched by index: registry, folder list and knob table must stay in step.
 */
#include "StagedBoxes.h"
#include "framework/core/resources/ScaledImage.h"
#include "product/editor/panel/AssetBoxFolders.h"
#include "product/editor/panel/AssetBoxes.h"
#include "product/editor/panel/KnobLayout.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace
{
using kest::test::filesBelow;
using kest::test::stagedBoxFolder;

// The frames each knob's box holds: a continuous knob 101, a stepped one one per step.
int framesOf (const juce::String& parameter)
{
    // Keyed by parameter name, not by box folder; the two can differ, as with the folder
    // "bass_gain", which is no key here. at() throws for a name without an entry, so a new knob
    // needs one.
    static const std::map<juce::String, int> frames { { "input", 101 },   { "output", 101 },  { "hpf", 4 },
                                                      { "lpf", 5 },       { "low_freq", 3 },  { "low_gain", 11 },
                                                      { "mid_freq", 11 }, { "mid_gain", 11 }, { "mid_q", 3 },
                                                      { "high_freq", 3 }, { "high_gain", 11 } };
    return frames.at (parameter);
}
} // namespace

TEST (AssetBoxes, TheStagedFilesAreTheRegisteredOnes)
{
    const auto& registered = AssetBoxes::getRegistered();
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ (registered.size(), assetBoxFolders.size());

    for (size_t i = 0; i < registered.size(); ++i)
    {
        const auto& info = *registered[i];
        const auto file = stagedBoxFolder().getChildFile (info.path);
        const auto folder = juce::String (assetBoxFolders[i]);
        SCOPED_TRACE (info.path.toStdString());

        // The file is named after the MD5 of its own contents, so changing a box changes its path
        // as well as its registered hash and size.
        EXPECT_EQ (info.path, (folder.isEmpty() ? "" : folder + "/") + info.md5 + ".box");
        EXPECT_TRUE (info.md5.containsOnly ("0123456789abcdef"));
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (file.getSize(), (juce::int64) info.size);
        EXPECT_EQ (juce::MD5 (file).toHexString(), info.md5);
    }

    // Every registered file was found above, so equal counts mean that no unregistered file lies
    // in the folder.
    EXPECT_EQ (filesBelow (stagedBoxFolder()).size(), registered.size());
}

TEST (AssetBoxes, EachKnobBoxHoldsOneFramePerPositionAtTheKnobsSize)
{
    for (size_t i = 0; i < KnobLayout::knobs.size(); ++i)
    {
        const auto& knob = KnobLayout::knobs[i];
        // Knob i must use folder i, since the box below is taken from the registry by the same
        // index.
        ASSERT_STREQ (knob.assetBox, assetBoxFolders[i]);
        SCOPED_TRACE (knob.parameter);

        const vx::box::Box box (stagedBoxFolder().getChildFile (AssetBoxes::getRegistered()[i]->path));
        ASSERT_EQ (box.getNumFrames(), framesOf (knob.parameter));

        for (int frame = 0; frame < box.getNumFrames(); ++frame)
        {
            const auto& image = box.getFrame (frame);
            ASSERT_TRUE (image.isValid()) << frame;
            EXPECT_EQ (image.getScale(), 2);
            // The frames are drawn for 200 %, so they have two image pixels for each unit of the
            // knob's size.
            EXPECT_EQ (image.getImage().getWidth(), knob.width * 2);
            EXPECT_EQ (image.getImage().getHeight(), knob.height * 2);
            // Opaque, with the panel baked in.
            EXPECT_FALSE (image.getImage().hasAlphaChannel());
        }
    }
}

TEST (AssetBoxes, ThePanelLampAndNotesHoldWhatTheirWidgetsDraw)
{
    const auto& registered = AssetBoxes::getRegistered();
    const auto boxOf = [&registered] (size_t index)
    { return stagedBoxFolder().getChildFile (registered[index]->path); };

    // The boxes that belong to no knob come after the knobs' own: 11 holds the notes' pieces, 12
    // the panel, 13 the lamp.
    const vx::box::Box background (boxOf (12));
    const auto& panel = background.getImage ("background");
    EXPECT_EQ (panel.getScale(), 2);
    EXPECT_EQ (panel.getWidth(), 680);
    // The lamp ends at 333 and fits on the panel.
    EXPECT_GE (panel.getHeight(), KnobLayout::getLampBounds().getBottom() + 10);
    // The panel is stored as a named image, not as a frame.
    EXPECT_EQ (background.getNumFrames(), 0);

    const vx::box::Box lamp (boxOf (13));
    ASSERT_EQ (lamp.getNumFrames(), 2);

    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ (lamp.getFrame (frame).getBounds(), KnobLayout::getLampBounds().withZeroOrigin());

    // Lit, the lamp's centre is the accent colour's hue; unlit it is dark.
    const auto centre = [&lamp] (int frame) { return lamp.getFrame (frame).getImage().getPixelAt (34, 36); };
    EXPECT_LT (centre (0).getBrightness(), 0.4f);
    EXPECT_GT (centre (1).getBrightness(), 0.8f);
    // JUCE hues run from 0 to 1. This colour's is about 0.026, so up to about 0.076 passes, while
    // a red just below 1, across the wrap, would not.
    EXPECT_NEAR (centre (1).getHue(), juce::Colour (0xffeb6046).getHue(), 0.05f);

    const vx::box::Box notes (boxOf (11));
    for (const auto* piece : { "tape_start", "tape_mid", "tape_end" })
    {
        EXPECT_EQ (notes.getImage (piece).getScale(), 2) << piece;
        // Equal heights let the three pieces be set side by side without a step in the tape's
        // edge.
        EXPECT_EQ (notes.getImage (piece).getHeight(), notes.getImage ("tape_start").getHeight()) << piece;
    }

    const auto typeface = notes.getTypeface ("Marker Felt Thin");
    ASSERT_NE (typeface, nullptr);
    juce::Path glyph;
    EXPECT_TRUE (typeface->getOutlineForGlyph ('N', glyph));
    EXPECT_FALSE (glyph.isEmpty());
    // The width is measured for a font height of 1, so the text must be wider than one line is
    // high.
    EXPECT_GT (typeface->getStringWidth ("New scribble"), 1.0f);
}

TEST (AssetBoxes, VerifiesAndOpensTheStagedBoxesOnce)
{
    juce::StringArray checkOrder;

    // A path without a slash is returned whole by upToFirstOccurrenceOf, leaving the bare file
    // name, which is then replaced by "(root)".
    for (const auto* info : AssetBoxes::getInCheckOrder())
        checkOrder.add (info->path.upToFirstOccurrenceOf ("/", false, false).replace (info->md5 + ".box", "(root)"));

    // The notes' box and the root box come first, the rest follow alphabetically. This is not the
    // order of registration.
    EXPECT_EQ (checkOrder.joinIntoString (" "), "scribble (root) bass_freq bass_gain high_freq high_gain hpf input led "
                                                "lpf mid_freq mid_gain mid_shape output");

    ASSERT_TRUE (AssetBoxes::verify (kest::test::stagedSystemFolder()));

    // Equal addresses show that a second call returns the box already opened, and that the lookup
    // by name leads to the same object as the named getter.
    EXPECT_EQ (&getInputAssetBox(), &getInputAssetBox());
    EXPECT_EQ (&getAssetBox ("mid_shape"), &getMidShapeAssetBox());
    EXPECT_EQ (&getAssetBox (""), &getBackgroundAssetBox());
    // An unknown name yields a box without frames, so callers get a usable reference instead of a
    // failure.
    EXPECT_EQ (getAssetBox ("unknown").getNumFrames(), 0);

    for (const auto& knob : KnobLayout::knobs)
        EXPECT_EQ (getAssetBox (knob.assetBox).getNumFrames(), framesOf (knob.parameter)) << knob.parameter;

    EXPECT_EQ (getLedAssetBox().getNumFrames(), 2);
    EXPECT_EQ (getBackgroundAssetBox().getFile(),
               stagedBoxFolder().getChildFile (AssetBoxes::getRegistered()[12]->path));
    EXPECT_EQ (getScribbleAssetBox().getFile().getParentDirectory().getFileName(), "scribble");
}

TEST (AssetBoxes, TheErrorTextNamesTheProductAndItsVersion)
{
    // The version is written out here, so this text has to change with the product's version, as
    // does its copy in AssetCheckTests.cpp.
    EXPECT_EQ (AssetBoxes::getErrorText(),
               "Error loading graphic resources.\n\nTo fix the issue, please re-install\nKest Arvel ver. 1.2.5");
}
