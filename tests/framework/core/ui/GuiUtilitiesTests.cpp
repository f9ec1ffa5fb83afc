/*
 * Covers small GUI helpers: labels, fonts, modal states, click kinds, rounded rectangles, hit
 * areas and tap timing. Most tests call a helper directly and compare its result with a value
 * worked out by hand, often from a table of cases. The modal test has to pump the message loop,
 * since results reach their callbacks later, and the tap test replaces the clock with a variable
 * it moves itself. Drawing is checked through path geometry and through the pixels of an
 * off-screen image.
 */
#include "MessageLoop.h"
#include "framework/core/ui/GuiUtilities.h"
#include "framework/core/ui/SettableHitArea.h"
#include "framework/core/utilities/TapDetector.h"

#include <gtest/gtest.h>

TEST (CreateLabel, AppliesEverySetting)
{
    // Declared before the label, so it outlives it.
    juce::LookAndFeel_V4 lookAndFeel;
    vx::LabelSettings settings;
    settings.justification = juce::Justification::centredRight;
    settings.font = juce::Font (21.0f, juce::Font::bold);
    settings.minimumHorizontalScale = 0.7f;
    settings.interceptsMouseClicks = false;
    // Four different values in the order top, left, bottom, right, so that swapped sides would
    // show.
    settings.border = { 2, 3, 4, 5 };
    settings.colours = { { juce::Label::textColourId, juce::Colours::red },
                         { juce::Label::backgroundColourId, juce::Colours::blue } };
    settings.lookAndFeel = &lookAndFeel;

    auto label = vx::createLabel ("name", settings);
    EXPECT_EQ (label->getName(), "name");
    EXPECT_EQ (label->getText(), "");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (label->getFont(), settings.font);
    EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), 0.7f);
    // Both start true, so the false values checked below must come from the label.
    bool self = true, children = true;
    label->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (2, 3, 4, 5));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), juce::Colours::blue);
    EXPECT_EQ (&label->getLookAndFeel(), &lookAndFeel);
    // Detaches the label first: JUCE expects a LookAndFeel to have no users left when it is
    // destroyed.
    label->setLookAndFeel (nullptr);

    auto plain = vx::createLabel ("other", "Gain", {});
    EXPECT_EQ (plain->getText(), "Gain");
    // Compared with a fresh juce::Label, so empty settings must leave JUCE's own border in place.
    EXPECT_EQ (plain->getBorderSize(), juce::Label().getBorderSize());
    EXPECT_NE (&plain->getLookAndFeel(), &lookAndFeel);
}

TEST (Fonts, AMissingTypefaceFallsBackToTheDefaultFont)
{
    const auto font = vx::fontFromTypeface (nullptr, 17.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    // Without a typeface there is no ascent to divide by, leaving 20 * 0.5 = 10.
    EXPECT_FLOAT_EQ (vx::fontHeightForAscent (nullptr, 20.0f, 0.5f), 10.0f);

    auto* face = new juce::CustomTypeface();
    face->setCharacteristics ("Test Face", 0.8f, false, false, L' ');
    // The Ptr takes over the raw pointer; typefaces are reference counted and go with their last
    // Ptr.
    const juce::Typeface::Ptr typeface (face);
    EXPECT_FLOAT_EQ (vx::fontFromTypeface (typeface, 21.0f).getHeight(), 21.0f);
    EXPECT_EQ (vx::fontFromTypeface (typeface, 21.0f).getTypefaceName(), "Test Face");
    // The wanted ascent is 20 * 0.5 = 10, and the face's ascent is 0.8 of its height, so the
    // height is 10 / 0.8 = 12.5.
    EXPECT_FLOAT_EQ (vx::fontHeightForAscent (typeface, 20.0f, 0.5f), 12.5f);

    auto* flat = new juce::CustomTypeface();
    flat->setCharacteristics ("Flat Face", 0.0f, false, false, L' ');
    // An ascent of 0 cannot be divided by, so the result is the same 10 as without a typeface.
    EXPECT_FLOAT_EQ (vx::fontHeightForAscent (juce::Typeface::Ptr (flat), 20.0f, 0.5f), 10.0f);
}

TEST (ModalStates, EndFromTheTopWithTheResult)
{
    juce::Component lower, upper, top;
    vx::setModalId (upper, 7);
    EXPECT_EQ (upper.getProperties()["vx_modalId"], juce::var (7));

    // The results used are all positive, so -1 means that the callback has not run yet.
    int lowerResult = -1, upperResult = -1, topResult = -1;
    lower.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { lowerResult = r; }));
    // Entered after lower, so upper is the topmost modal component and the first to be ended.
    upper.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { upperResult = r; }));

    vx::exitCurrentModalState (3);
    EXPECT_FALSE (upper.isCurrentlyModal());
    EXPECT_TRUE (lower.isCurrentlyModal());
    // The modal state ends at once, but its callback comes through the message loop.
    EXPECT_TRUE (vx::test::pumpUntil ([&] { return upperResult >= 0; }));
    EXPECT_EQ (upperResult, 3);

    top.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { topResult = r; }));
    // Both top and lower are modal here, and each must receive the 5.
    vx::exitAllModalStates (5);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    vx::exitCurrentModalState (9); // nothing modal left: nothing happens

    EXPECT_TRUE (vx::test::pumpUntil ([&] { return lowerResult >= 0 && topResult >= 0; }));
    EXPECT_EQ (topResult, 5);
    EXPECT_EQ (lowerResult, 5);
    // Its callback ran once, with 3; ending the others must not reach it again.
    EXPECT_EQ (upperResult, 3);
}

TEST (MouseClicks, PlainLeftAndPopupMenuClicks)
{
    using juce::ModifierKeys;
    struct Case
    {
        int mods;
        bool plainLeft, popup;
    };
    // Shift leaves a left click plain, while Ctrl turns it into a popup menu click. No case is
    // both, and the middle button or no button at all is neither.
    const Case cases[] = {
        { ModifierKeys::leftButtonModifier, true, false },
        { ModifierKeys::leftButtonModifier | ModifierKeys::shiftModifier, true, false },
        { ModifierKeys::leftButtonModifier | ModifierKeys::ctrlModifier, false, true },
        { ModifierKeys::rightButtonModifier, false, true },
        { ModifierKeys::rightButtonModifier | ModifierKeys::ctrlModifier, false, true },
        { ModifierKeys::middleButtonModifier, false, false },
        { 0, false, false },
    };

    juce::Component component;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    for (const auto& c : cases)
    {
        // Only the modifiers vary between cases; position, pressure and times are neutral fillers
        // that the constructor needs.
        const juce::MouseEvent event (source, {}, ModifierKeys (c.mods), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                      &component, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                                      false);
        EXPECT_EQ (vx::isPlainLeftClick (event), c.plainLeft) << c.mods;
        EXPECT_EQ (vx::isPopupMenuClick (event), c.popup) << c.mods;
    }
}

namespace
{
// Flattens the curves into short lines and sums the cross products of their end points (shoelace
// formula). For the unit square (0,0), (1,0), (1,1), (0,1) the products are 0, 1, 1, 0, giving 2 /
// 2 = 1. The sum is right only for closed outlines, and its sign tells the direction.
double signedArea (const juce::Path& path)
{
    double sum = 0.0;
    juce::PathFlatteningIterator it (path, {}, 0.01f);
    while (it.next())
        sum += (double) it.x1 * it.y2 - (double) it.x2 * it.y1;
    return sum / 2.0;
}
} // namespace

TEST (RoundedRectangle, RoundsOnlyTheFlaggedCornersClockwise)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    struct Case
    {
        bool tl, tr, br, bl;
        // Must equal the number of true flags in the row, as the expected area is computed from
        // it.
        int rounded;
    };
    const Case cases[] = {
        { false, false, false, false, 0 },
        { true, false, false, false, 1 },
        { false, true, true, false, 2 },
        { true, true, true, true, 4 },
    };
    for (const auto& c : cases)
    {
        juce::Path path;
        vx::addRoundedRectangle (path, 10.0f, 20.0f, 100.0f, 50.0f, c.tl, c.tr, c.br, c.bl, 10.0f);

        EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (10.0f, 20.0f, 100.0f, 50.0f));
        // Positive in screen coordinates (y down) means clockwise.
        const double expectedArea = 100.0 * 50.0 - c.rounded * (100.0 - pi * 100.0 / 4.0);
        // Each rounded corner of radius 10 takes 100 - 78.54 = 21.46 off the 5000, so two leave
        // about 4957.1. The tolerance of 1 is far below one corner, so a missing or extra one
        // fails, and so does an anticlockwise path, whose area is negative.
        EXPECT_NEAR (signedArea (path), expectedArea, 1.0);

        // The probes lie 1 unit inside each corner. From the arc's centre (20, 30) to (11, 21) is
        // 9 * sqrt(2) = 12.7, more than the radius of 10, so rounding excludes the point.
        EXPECT_EQ (path.contains (11.0f, 21.0f), ! c.tl);
        EXPECT_EQ (path.contains (109.0f, 21.0f), ! c.tr);
        EXPECT_EQ (path.contains (109.0f, 69.0f), ! c.br);
        EXPECT_EQ (path.contains (11.0f, 69.0f), ! c.bl);
        EXPECT_TRUE (path.contains (60.0f, 45.0f));
    }

    // A corner larger than the shape allows is limited to half the shorter side.
    juce::Path pill;
    vx::addRoundedRectangle (pill, 0.0f, 0.0f, 100.0f, 20.0f, true, true, true, true, 50.0f);
    EXPECT_EQ (pill.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 20.0f));
    // The radius is cut from 50 to 10, half of the height 20. That leaves an 80 x 20 middle and
    // two half circles of radius 10: 1600 + 314.2 = 1914.2.
    EXPECT_NEAR (signedArea (pill), 80.0 * 20.0 + pi * 100.0, 1.0);
}

TEST (RoundedRectangle, FillAndDrawPaintTheOutline)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        // The Graphics lives in its own scope, so that drawing is finished before the pixels are
        // read.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        // Only the top-left corner is rounded. Pixel (0, 0) has its centre about 13.4 from the
        // arc's centre (10, 10), beyond the radius, and so stays transparent.
        vx::fillRoundedRectangle (g, { 0.0f, 0.0f, 40.0f, 20.0f }, true, false, false, false, 10.0f);
        // The outline starts at y = 22, below the filled shape, so neither can colour the pixels
        // tested for the other.
        vx::drawRoundedRectangle (g, { 0.0f, 22.0f, 40.0f, 18.0f }, false, false, true, false, 8.0f, 2.0f);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (39, 0).getAlpha(), 240); // square top-right
    EXPECT_EQ (image.getPixelAt (20, 10).getAlpha(), 255);
    EXPECT_GT (image.getPixelAt (20, 22).getAlpha(), 0); // top edge stroked
    EXPECT_EQ (image.getPixelAt (20, 31).getAlpha(), 0); // inside left open
    EXPECT_EQ (image.getPixelAt (39, 39).getAlpha(), 0); // rounded bottom-right
    EXPECT_GT (image.getPixelAt (0, 39).getAlpha(), 0);  // square bottom-left
}

namespace
{
struct AreaComponent : juce::Component, vx::SettableHitArea
{
    // Sends JUCE's own mouse hit testing through the settable area.
    bool hitTest (int x, int y) override { return hitTestArea (x, y); }
};
} // namespace

TEST (SettableHitArea, RectangleCircleAndDeferral)
{
    AreaComponent outer;
    // A plain component between the two hit areas, there to be skipped by the deferral.
    juce::Component middle;
    AreaComponent inner;
    outer.addAndMakeVisible (middle);
    middle.addAndMakeVisible (inner);

    // With no area set every point hits, even one outside the component.
    EXPECT_TRUE (outer.hitTestArea (-100, -100));

    outer.setHitAreaRectangle ({ 10, 10, 20, 20 });
    struct Case
    {
        int x, y;
        bool inRectangle, inCircle;
    };
    // The rectangle covers 10 to 29 on both axes; 30 is already outside. The circle around (50,
    // 50) includes its edge: (60, 50) is exactly 10 away, (57, 57) is 9.9 and hits, (58, 58) is
    // 11.3 and misses.
    const Case cases[] = {
        { 10, 10, true, false }, { 29, 29, true, false }, { 30, 10, false, false }, { 9, 15, false, false },
        { 60, 50, false, true }, { 57, 57, false, true }, { 58, 58, false, false }, { 50, 50, false, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (outer.hitTestArea (c.x, c.y), c.inRectangle) << c.x << "," << c.y;

    // Deferring skips plain components and asks the nearest enclosing hit area, with the same coordinates.
    inner.setHitAreaDeferredToEnclosing();
    // Replaces the rectangle, so (10, 10) no longer hits. It is set after inner began to defer, so
    // inner must ask at test time and not keep an earlier area.
    outer.setHitAreaCircle ({ 50.0f, 50.0f }, 10.0f);
    for (const auto& c : cases)
        EXPECT_EQ (inner.hitTestArea (c.x, c.y), c.inCircle) << c.x << "," << c.y;

    AreaComponent alone;
    alone.setHitAreaDeferredToEnclosing();
    // With nothing enclosing it to ask, a deferring area accepts every point.
    EXPECT_TRUE (alone.hitTestArea (1000, 1000));
}

TEST (TapDetector, ReadsTheLastThreeTapsAndStartsOverAfterAPause)
{
    juce::int64 now = 10000;
    // The detector reads its milliseconds from now, so the test decides the exact time of each
    // tap.
    vx::TapDetector detector ([&now] { return now; });
    EXPECT_EQ (detector.getIntervalSeconds(), 0.0f);

    detector.tap();
    now += 1000;
    detector.tap();
    // Two taps are not enough; an interval needs three.
    EXPECT_EQ (detector.getIntervalSeconds(), 0.0f);
    EXPECT_EQ (detector.getTapsPerSecond(), 0.0f);
    now += 1000;
    detector.tap();
    // The interval is the mean of the two gaps: (1000 + 1000) / 2 ms = 1 s, or 60 taps a minute.
    EXPECT_NEAR (detector.getIntervalSeconds(), 1.0f, 0.02f);
    EXPECT_NEAR (detector.getTapsPerSecond() * 60.0f, 60.0f, 1.2f);

    // A fourth tap pushes out the first.
    now += 500;
    detector.tap();
    // The taps held are now at 11000, 12000 and 12500, so the mean is (1000 + 500) / 2 = 750 ms.
    EXPECT_NEAR (detector.getIntervalSeconds(), 0.75f, 1e-6f);

    // A pause of more than 3 s drops every held tap.
    now += 4000;
    detector.tap();
    // The tap after the pause counts as the first of a new series, so two more are needed for a
    // reading.
    EXPECT_EQ (detector.getIntervalSeconds(), 0.0f);
    for (int i = 0; i < 2; ++i)
    {
        now += 100;
        detector.tap();
    }
    EXPECT_NEAR (detector.getIntervalSeconds(), 0.1f, 1e-6f);
    EXPECT_NEAR (detector.getTapsPerSecond(), 10.0f, 1e-4f);

    // Exactly 3 s is not yet a pause.
    now += 3000;
    detector.tap();
    // The last gaps are 100 and 3000 ms, so the mean is 1550 ms; had the taps been dropped, this
    // would be 0.
    EXPECT_NEAR (detector.getIntervalSeconds(), 1.55f, 1e-6f);

    // Taps within one millisecond give no rate rather than an infinite one.
    vx::TapDetector stuck ([] { return juce::int64 (5); });
    for (int i = 0; i < 3; ++i)
        stuck.tap();
    EXPECT_EQ (stuck.getTapsPerSecond(), 0.0f);
    EXPECT_EQ (stuck.getIntervalSeconds(), 0.0f);
}
