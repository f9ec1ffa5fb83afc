/*
 * Opens the real editor on a running core and checks its layout, its painting, its zoom and the
 * mouse handling of its knobs. Values go in through the core, the preferences or a simulated
 * pointer, and come out at the other end as knob values, lamp frames, bounds or pixels. Expected
 * sizes are built from the panel picture's height plus the 40 pixels of the toolbar strip, so
 * background coordinates need 40 added to y to become editor coordinates. At a snapshot scale of 2
 * both are doubled as well.
 */
#include "EditorTestSupport.h"

#include "framework/gui/sprites/KnobLaF.h"
#include "product/editor/panel/AssetBoxes.h"

#include <cmath>

using kest::test::OpenEditor;

namespace
{
const vx::ScaledImage& panelPicture()
{
    return getBackgroundAssetBox().getImage ("background");
}

/** The largest difference of any channel between two areas of the same size. */
int largestDifference (const juce::Image& a, juce::Point<int> atA, const juce::Image& b, juce::Rectangle<int> areaB)
{
    // Compares red, green and blue and leaves alpha out: (10, 20, 30) against (12, 20, 25) gives
    // 5. Only the position is needed for the first image, since the size comes from areaB. An
    // empty area gives 0, which looks like a perfect match, so callers must make sure there is
    // something to compare.
    int largest = 0;
    for (int y = 0; y < areaB.getHeight(); ++y)
        for (int x = 0; x < areaB.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (atA.x + x, atA.y + y), q = b.getPixelAt (areaB.getX() + x, areaB.getY() + y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}
} // namespace

TEST (Editor, TheShellHoldsThePanelPictureBelowTheToolbarStripWithItsKnobsAndLamp)
{
    OpenEditor open;
    auto& editor = open.editor();
    const int height = panelPicture().getHeight();
    ASSERT_GT (height, 0);

    EXPECT_EQ (editor.getName(), "content");
    EXPECT_FALSE (editor.isAccessible());
    EXPECT_TRUE (editor.getWantsKeyboardFocus());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 680, height + 40));
    // At the default zoom the shell is exactly as large as the content; other zooms are covered by
    // the zoom tests below.
    EXPECT_EQ (open.shell->getBounds(), editor.getBounds());
    EXPECT_EQ (editor.getBackground()->getName(), "background");
    EXPECT_EQ (editor.getBackground()->getBounds(), juce::Rectangle<int> (0, 40, 680, height));
    EXPECT_EQ (editor.getScribbleArea(), juce::Rectangle<int> (0, 40, 680, height));
    EXPECT_NE (editor.getPreferencesWindow(), nullptr);
    EXPECT_EQ (&editor.getScribbleBox(), &getScribbleAssetBox());

    const auto& options = editor.getOptions();
    EXPECT_EQ (options.presetsMenuWidth, 260);
    EXPECT_EQ (options.userManual,
               vx::PluginResources::getInstance()->getSystemFolder().getChildFile ("Vantorel Kest - User Manual.pdf"));
    EXPECT_TRUE (options.importExport);
    EXPECT_FALSE (options.bankMode);
    EXPECT_FALSE (options.undoRedoOnRight);

    // The knobs, in layout order, then the lamp above them.
    auto* background = editor.getBackground();
    // The child order matters beyond the count: child i is the knob of layout entry i, and the
    // painting test relies on later knobs covering earlier ones.
    ASSERT_EQ (background->getNumChildComponents(), KnobLayout::numKnobs + 1);
    for (int i = 0; i < KnobLayout::numKnobs; ++i)
    {
        const auto& place = KnobLayout::knobs[(size_t) i];
        SCOPED_TRACE (place.parameter);
        auto* knob = dynamic_cast<vx::ProSlider*> (background->getChildComponent (i));
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (knob->getName(), place.parameter);
        EXPECT_EQ (knob->getBounds(), place.getBounds());
        EXPECT_NE (dynamic_cast<vx::box::KnobLaF*> (&knob->getLookAndFeel()), nullptr);
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (knob->getMinimum(), 0.0);
        EXPECT_EQ (knob->getMaximum(), 1.0);
        // A knob has one detent or none, as its layout entry says.
        EXPECT_EQ (knob->getDetents().size(), place.detent ? 1 : 0);
        EXPECT_FLOAT_EQ (
            (float) knob->getDefaultValue(),
            open.running.core.getCurrentSetup()->getParameterDefaultNormalisedValue ({ 0, place.parameter }));
    }
    auto* lamp = editor.getPowerLamp();
    // The lamp has the highest index, so it is painted over any knob it might touch.
    EXPECT_EQ (background->getChildComponent (KnobLayout::numKnobs), lamp);
    EXPECT_EQ (lamp->getBounds(), KnobLayout::getLampBounds());
    EXPECT_EQ (lamp->getNumFrames(), 2);
}

TEST (Editor, KnobsAndLampFollowTheCore)
{
    OpenEditor open;
    auto& core = open.running.core;
    auto& editor = open.editor();

    for (const auto& place : KnobLayout::knobs)
        EXPECT_FLOAT_EQ ((float) open.knob (place.parameter).getValue(),
                         core.getCurrentSetup()->getParameterNormalisedValue ({ 0, place.parameter }))
            << place.parameter;
    // Frame 1 is the lit lamp and frame 0 the dark one.
    EXPECT_EQ (editor.getPowerLamp()->getCurrentFrame(), 1) << "the power starts on";

    core.setParameterBoolValue ({ 0, "power" }, false, true, nullptr);
    EXPECT_EQ (editor.getPowerLamp()->getCurrentFrame(), 0);
    core.setParameterIndex ({ 0, "high_gain" }, 9, true, nullptr);
    // Index 9 appears on the knob's 0 to 1 range as 0.9.
    EXPECT_DOUBLE_EQ (open.knob ("high_gain").getValue(), 0.9);

    // A restored state reaches every knob and the lamp, including changes made without notification.
    auto state = core.createStateXml ((int) vx::PluginStateMode::session);
    // The state above was taken with the power off and "high_gain" at 0.9. These two changes come
    // after it and are silent, so the restore has to undo them: the lamp ends on frame 0 and "lpf"
    // is back in step with the setup.
    core.setParameterBoolValue ({ 0, "power" }, true, false, nullptr);
    core.setParameterIndex ({ 0, "lpf" }, 1, false, nullptr);
    ASSERT_TRUE (core.restoreStateFromXml (*state, (int) vx::PluginStateMode::session).wasOk());
    EXPECT_EQ (editor.getPowerLamp()->getCurrentFrame(), 0);
    EXPECT_FLOAT_EQ ((float) open.knob ("lpf").getValue(),
                     core.getCurrentSetup()->getParameterNormalisedValue ({ 0, "lpf" }));
    EXPECT_DOUBLE_EQ (open.knob ("high_gain").getValue(), 0.9);
}

TEST (Editor, PaintsThePictureWithEachKnobsFrameAndTheLampPixelForPixelAtBothScales)
{
    OpenEditor open;
    auto& core = open.running.core;
    // Two knobs are set to chosen values, so the comparison does not rest on starting values
    // alone.
    core.setParameterIndex ({ 0, "hpf" }, 2, true, nullptr);
    core.setParameterNormalisedValue ({ 0, "input" }, 0.75f, true, nullptr);
    auto& editor = open.editor();

    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        // The snapshot is rendered at the given scale, so a point of the editor is found at that
        // point times scale: (677, 37) is read at (1354, 74) when scale is 2.
        const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale);
        ASSERT_EQ (snapshot.getWidth(), 680 * scale);

        // The toolbar covers the strip: black around its buttons, the presets button's fill in the middle.
        for (const auto at : { juce::Point<int> (2, 2), juce::Point<int> (677, 37) })
            EXPECT_EQ (snapshot.getPixelAt (at.x * scale, at.y * scale), juce::Colour (0xff000000));
        EXPECT_EQ (snapshot.getPixelAt (340 * scale, 20 * scale), juce::Colour (0xff282828));

        // At scale 1 the pictures are shrunk, and an exact comparison with their source pixels
        // would fail; only the toolbar colours are checked there.
        if (scale != 2)
            continue;

        // At 200 % the box pictures land unscaled: the panel picture between the knobs, each knob's frame for its
        // value, the lit lamp.
        const auto& picture = panelPicture().getImage();
        // The picture's origin is at y = 40 in the editor, hence at 80 in the doubled snapshot.
        EXPECT_EQ (largestDifference (snapshot, { 0, 80 }, picture, { 0, 0, 60, 60 }), 0) << "panel corner";
        for (size_t i = 0; i < KnobLayout::knobs.size(); ++i)
        {
            const auto& place = KnobLayout::knobs[i];
            const auto& box = getAssetBox (place.assetBox);
            // The expected frame comes from the look's own mapping, so this part checks that the
            // right picture is drawn in the right place, not the mapping itself.
            const int frame =
                vx::box::KnobLaF::frameForPosition (box.getNumFrames(), (float) open.knob (place.parameter).getValue());
            const auto& image = box.getFrame (frame).getImage();

            // Knobs built later lie on top: "mid_q" covers a corner of both mid knobs.
            juce::RectangleList<int> visible (place.getBounds());
            // Whatever a later knob covers is cut away, which may leave several rectangles; each
            // is compared separately.
            for (size_t later = i + 1; later < KnobLayout::knobs.size(); ++later)
                visible.subtract (KnobLayout::knobs[later].getBounds());
            // With nothing left the loop below would pass without comparing a pixel.
            ASSERT_FALSE (visible.isEmpty());
            for (const auto& area : visible)
            {
                // Maps the visible part into the frame picture. For a knob at (100, 50) and a part
                // starting at (110, 50), the frame is read from (20, 0), and the snapshot from
                // (110, 90) * 2 = (220, 180).
                const auto inFrame = (area - place.getBounds().getPosition()) * 2;
                EXPECT_EQ (largestDifference (snapshot, (area.getPosition().translated (0, 40)) * 2, image, inFrame), 0)
                    << place.parameter << " frame " << frame;
            }
        }
        // The power is on by default and this test leaves it alone, so the lit frame is the one
        // expected.
        const auto& lit = getLedAssetBox().getFrame (1).getImage();
        EXPECT_EQ (largestDifference (snapshot, KnobLayout::getLampBounds().getPosition().translated (0, 40) * 2, lit,
                                      lit.getBounds()),
                   0)
            << "the lamp is drawn over the picture with its own transparency";
    }
}

TEST (Editor, TheZoomScalesTheContentWhichTheShellFollowsClampedTo50To200)
{
    OpenEditor open;
    auto& editor = open.editor();
    const int height = panelPicture().getHeight() + 40;

    // The cases run in order against one open editor. A 150 stands between the values that fall
    // back to the default, so that a scale of 1.0 has to be a fresh result and cannot be left over
    // from the case before.
    const struct
    {
        // A var, so that values of other kinds can be stored too. 125.9 loses its fraction and
        // gives 1.25. The value 1 << 40 must be clamped before it is narrowed to an int: its low
        // 32 bits are all zero, which would clamp to 0.5 instead of 2.0.
        juce::var stored;
        float scale;
    } cases[] = { { 50, 0.5f },
                  { 75, 0.75f },
                  { 100, 1.0f },
                  { 125, 1.25f },
                  { 150, 1.5f },
                  { 175, 1.75f },
                  { 200, 2.0f },
                  { 40, 0.5f },
                  { 250, 2.0f },
                  { 110, 1.1f },
                  { 100, 1.0f },
                  // Numbers of every kind are clamped; anything else counts as the default.
                  { 125.9, 1.25f },
                  { (juce::int64) 1 << 40, 2.0f },
                  { -((juce::int64) 1 << 40), 0.5f },
                  { juce::var ("150"), 1.0f },
                  { 150, 1.5f },
                  { juce::var(), 1.0f },
                  { 150, 1.5f },
                  { true, 1.0f },
                  { 150, 1.5f },
                  { juce::Array<juce::var> { 150 }, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString().toStdString());
        OpenEditor::setZoom (c.stored);
        // The transform is checked straight after the preference is set, with no message loop in
        // between, so the editor has to follow synchronously.
        EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (c.scale));
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 680, height)) << "the content keeps its own size";
        // The shell takes the smallest whole-pixel size around the transformed content, in single precision.
        const juce::Rectangle<int> expected (0, 0, (int) std::ceil (680.0f * c.scale),
                                             (int) std::ceil ((float) height * c.scale));
        // For 125 the width is 680 * 1.25 = 850.
        EXPECT_EQ (open.shell->getBounds(), expected);
        // Puts the size into the test report; nothing is checked here.
        if (c.stored == juce::var (110))
            RecordProperty ("size_at_110", open.shell->getBounds().toString().toStdString());
    }
}

TEST (Editor, AZoomInPreferencesFileThatIsNoNumberCountsAsTheDefault)
{
    // The stored texts as a damaged or hand-edited "preferences.xml" holds them, and the zoom each gives.
    const struct
    {
        // Text as it stands inside the XML attribute, so &quot; becomes a quotation mark when the
        // file is read and "150" in quotes is a string, not a number. 1e999 exceeds the range of a
        // double and counts as too large, hence 2.0, while 175.5 loses its fraction.
        const char* stored;
        float scale;
    } cases[] = { { "", 1.0f },
                  { "not json", 1.0f },
                  { "&quot;150&quot;", 1.0f },
                  { "true", 1.0f },
                  { "null", 1.0f },
                  { "[150]", 1.0f },
                  { "{&quot;a&quot;: 1}", 1.0f },
                  { "1e999", 2.0f },
                  { "150", 1.5f },
                  { "30", 0.5f },
                  { "175.5", 1.75f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // The order of these locals matters. The file must be in place before the processor
        // starts, and as locals are destroyed in reverse, the shell goes before the core it refers
        // to, and the folders go last.
        vx::test::ProductFolders folders;
        ASSERT_TRUE (folders.userFolder.createDirectory());
        ASSERT_TRUE (folders.file ("preferences.xml")
                         .replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                                         "  <VALUE name=\"userScalePercent\" val=\"") +
                                           c.stored + "\"/>\n</PROPERTIES>\n"));
        const auto processor = vx::test::ProductFolders::start();
        auto& core = vx::test::asCore (processor);
        const vx::PluginEditorComponent shell (core);
        auto* editor = shell.getContent();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (c.scale));
    }
}

TEST (Editor, ASecondEditorUsesTheSameBoxesAndKnobLooks)
{
    OpenEditor first;
    // Both editors are open on the same core at once, so sharing is tested while the first is
    // still using its looks.
    vx::PluginEditorComponent second (first.running.core);
    auto* other = dynamic_cast<Editor*> (second.getContent());
    ASSERT_NE (other, nullptr);
    // Addresses are compared: equal looking but separate objects would fail.
    for (const auto& place : KnobLayout::knobs)
        EXPECT_EQ (&other->findKnob (place.parameter)->getLookAndFeel(), &first.knob (place.parameter).getLookAndFeel())
            << place.parameter;
    EXPECT_EQ (&other->getScribbleBox(), &first.editor().getScribbleBox());

    // The boxes behind the looks are the registry's own: the second editor's knobs draw the same frames.
    const auto a = first.editor().createComponentSnapshot ({ 0, 40, 680, 100 }, true, 2.0f);
    const auto b = other->createComponentSnapshot ({ 0, 40, 680, 100 }, true, 2.0f);
    // Compares the whole strip of 1360 by 200 pixels, the top 100 pixels of the panel at double
    // scale.
    EXPECT_EQ (largestDifference (a, {}, b, b.getBounds()), 0);
}

TEST (Editor, DetentsCatchInputAndOutputNearTheirDefaultUnlessAltIsHeld)
{
    OpenEditor open;
    auto& core = open.running.core;

    // Each drag starts 0.1 above the default. 22 pixels take off 22 / 250 = 0.088 and leave 0.012,
    // which is caught; 28 take off 0.112 and end 0.012 below, caught as well; 21 take off 0.084
    // and leave 0.016, which is not. The cases thus place the edge of the catch between 0.012 and
    // 0.016.
    const struct
    {
        const char* parameter;
        int modifiers;
        float dragPixels; // down, from 0.1 above the default; 250 pixels are the whole range
        bool snapped;
    } cases[] = {
        { "input", 0, 22.0f, true },                                // 0.012 above
        { "output", 0, 22.0f, true },                               //
        { "input", 0, 28.0f, true },                                // 0.012 below
        { "input", 0, 21.0f, false },                               // 0.016 above
        { "input", juce::ModifierKeys::altModifier, 22.0f, false }, // bypassed while dragging
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " " + juce::String (c.modifiers) + " " +
                      juce::String (c.dragPixels));
        const vx::ParameterKey key { 0, c.parameter };
        const float d = core.getCurrentSetup()->getParameterDefaultNormalisedValue (key);
        // Set again for each case, as the drag before it has moved the knob.
        core.setParameterNormalisedValue (key, d + 0.1f, true, nullptr);
        auto& knob = open.knob (c.parameter);

        vx::test::Pointer pointer (knob);
        // Held before the press, so the press and the drag both carry the modifier.
        pointer.hold (c.modifiers);
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        pointer.press (centre);
        // Positive y is down, which lowers the value.
        pointer.drag (centre.translated (0.0f, c.dragPixels));
        pointer.release();

        // For the 21 pixel case this expects d + 0.1 - 0.084 = d + 0.016; a caught knob must sit
        // on the default itself.
        EXPECT_NEAR ((float) knob.getValue(), c.snapped ? d : d + 0.1f - c.dragPixels / 250.0f, 1.0e-6f);
    }
}

TEST (Editor, CtrlClickResetsAKnobAndShiftDragsTenTimesFiner)
{
    OpenEditor open;
    auto& core = open.running.core;
    const vx::ParameterKey input { 0, "input" };
    const float d = core.getCurrentSetup()->getParameterDefaultNormalisedValue (input);
    auto& knob = open.knob ("input");

    core.setParameterNormalisedValue (input, 0.9f, true, nullptr);
    vx::test::Pointer pointer (knob);
    // This combination has to come before the plain ctrl click: once the knob is at its default,
    // an unwanted reset would no longer show.
    pointer.hold (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    pointer.click();
    EXPECT_FLOAT_EQ (core.getCurrentSetup()->getParameterNormalisedValue (input), 0.9f)
        << "ctrl with shift is not a reset";
    pointer.hold (juce::ModifierKeys::ctrlModifier);
    pointer.click();
    EXPECT_FLOAT_EQ (core.getCurrentSetup()->getParameterNormalisedValue (input), d);

    pointer.hold (juce::ModifierKeys::shiftModifier);
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    pointer.press (centre);
    pointer.drag (centre.translated (0.0f, -100.0f));
    pointer.release();
    // 100 pixels up would be 100 / 250 = 0.4 of the range, and a tenth of that is 0.04. The drag
    // starts at d because of the reset above, and its end is outside the reach of the detent, so
    // nothing pulls it back.
    EXPECT_NEAR (core.getCurrentSetup()->getParameterNormalisedValue (input), d + 0.04f, 1.0e-4f);
}
