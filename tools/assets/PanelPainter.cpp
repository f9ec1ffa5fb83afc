/*
 * Works out where the texts and frames of the front panel go, then draws them. The constructor
 * does the whole layout: it records the circles that the knobs and the lamp take up, then places
 * one text after another, testing each with isFree against what was placed before. Placed texts
 * are kept in legends and frames in brackets, while a text without room is left out or noted in
 * problems, so the order of the calls decides who gets the room. paint changes nothing in that
 * layout and can run at different scales, because positions are held in logical units.
 */
#include "PanelPainter.h"

#include "PanelPalette.h"

namespace kest::assets
{
namespace
{
constexpr float scaleCapHeight = 5.8f;
constexpr float unitCapHeight = 5.2f;
constexpr float captionCapHeight = 6.2f;
constexpr float sectionCapHeight = 7.8f;
constexpr float bracketLeg = 5.0f;
// Long marks run from 2.5 to 6.0 beyond the body and short ones from 2.5 to 4.5. Scale texts start
// at 8.0, clear of the 6.5 that the constructor reserves around each body.
constexpr float markInner = 2.5f, markOuter = 6.0f, minorOuter = 4.5f; // beyond the body's radius
constexpr float textGap = 8.0f;                                        // from the body's edge to a scale text
constexpr float margin = 1.6f;                                         // between two legends of one knob
constexpr float apart = 4.5f; // between legends of different knobs, so each text reads as its own knob's

// The unit vector for an angle in radians, with 0 pointing up and positive angles turning
// clockwise. The cosine is negated because y grows downwards: a quarter turn gives (1, 0), which
// is to the right.
juce::Point<float> direction (float angle)
{
    return { std::sin (angle), -std::cos (angle) };
}

const char* captionOf (const juce::String& parameter)
{
    if (parameter == "input")
        return "INPUT";
    if (parameter == "output")
        return "OUTPUT";
    if (parameter == "hpf")
        return "HIGH-PASS";
    if (parameter == "lpf")
        return "LOW-PASS";
    if (parameter == "mid_q")
        return "Q";
    // The four band frequencies share one caption. A name that matches no test above is captioned
    // as a gain, so a new kind of parameter needs its own test here.
    return parameter.endsWith ("_freq") ? "FREQ" : "GAIN";
}

// What the numbers of a scale count in; the catalog's steps are texts without a unit.
const char* unitOf (const juce::String& parameter)
{
    if (parameter == "mid_q")
        return "";
    // This test has to come before the "_freq" one, since "high_freq" also ends that way and would
    // otherwise be labelled Hz.
    if (parameter == "lpf" || parameter == "high_freq")
        return "kHz";
    if (parameter == "hpf" || parameter.endsWith ("_freq"))
        return "Hz";
    return "dB";
}

// Clamping the centre into the box gives the box's point nearest to the circle. A centre inside
// the box is its own nearest point, at distance 0, and so touches; a box that just meets the
// circle's edge does not.
bool circleTouches (juce::Point<float> centre, float radius, juce::Rectangle<float> box)
{
    const juce::Point<float> nearest { juce::jlimit (box.getX(), box.getRight(), centre.x),
                                       juce::jlimit (box.getY(), box.getBottom(), centre.y) };
    return nearest.getDistanceFrom (centre) < radius;
}
} // namespace

// Keeps references to the fonts and scales, and the legends point at the scales' knobs, so the
// caller must keep both alive and the vector unchanged while the painter is in use.
PanelPainter::PanelPainter (const LegendFonts& legendFonts, const std::vector<KnobScale>& knobScales)
    : fonts (legendFonts)
    , scales (knobScales)
{
    // The circles of all knobs are recorded before the first text is placed, so a text is also
    // kept off the knobs next to its own. Each circle covers the long marks plus half a unit.
    for (const auto& scale : scales)
        occupiedCircles.emplace_back (scale.getKnob().getCentre(), scale.getBodyRadius() + markOuter + 0.5f);

    const auto lamp = KnobLayout::getLampBounds().toFloat();
    occupiedCircles.emplace_back (lamp.getCentre(), 12.5f);

    const auto name =
        makeLegend ("KEST ARVEL", fonts.section (9.0f).withExtraKerningFactor (0.32f), PanelPalette::legend);
    const auto maker = makeLegend ("VANTOREL", fonts.section (4.8f).withExtraKerningFactor (0.7f),
                                   PanelPalette::legend.withMultipliedAlpha (0.7f));

    // The names go first and have one fixed position each, so later texts must make way for them.
    if (! place (name, { width / 2.0f, 18.0f }) || ! place (maker, { width / 2.0f, 31.0f }))
        problems.add ("no room for the product's name");

    // The ends and centres of every scale come first, then the captions, then the texts between.
    for (const auto& scale : scales)
        layOutScale (scale, 1);

    for (const auto& scale : scales)
        layOutCaption (scale, captionOf (scale.getKnob().parameter));

    for (const auto& scale : scales)
        layOutScale (scale, 2);

    // The text's right edge lies 4 units left of the lamp's bounds, level with the lamp's centre.
    const auto power = makeLegend ("POWER", fonts.section (captionCapHeight), PanelPalette::legend);

    if (! place (power, { lamp.getX() - 4.0f - power.ink.getWidth() / 2.0f, lamp.getCentreY() }))
        problems.add ("no room for the lamp's legend");

    // Groups come last because each frame is fitted around the scale texts and captions that its
    // knobs have received by now.
    layOutGroup ("FILTERS", { "hpf", "lpf" });
    layOutGroup ("LOW", { "low_freq", "low_gain" });
    layOutGroup ("MID", { "mid_freq", "mid_q", "mid_gain" });
    layOutGroup ("HIGH", { "high_freq", "high_gain" });
}

// Centres the text on the bounds of its drawn outline rather than on its baseline and advance
// width. Moving the glyphs by the negated centre puts the ink's middle on the origin, so place can
// set a position by changing the ink rectangle alone.
PanelPainter::Legend PanelPainter::makeLegend (const juce::String& text, const juce::Font& font, juce::Colour colour,
                                               const KnobLayout::Knob* owner)
{
    Legend legend { text, {}, {}, colour, owner };
    legend.glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path outline;
    legend.glyphs.createPath (outline);
    const auto ink = outline.getBounds();
    legend.glyphs.moveRangeOfGlyphs (0, -1, -ink.getCentreX(), -ink.getCentreY());
    legend.ink = ink.withCentre ({});
    return legend;
}

// Tells whether a box could be placed now: wholly inside the panel less 4 units on each side (4 to
// 676 across, 4 to 346 down), clear of the placed legends and outside the occupied circles.
// Legends with the same owner need 1.6 units between them, others 4.5. Two legends without an
// owner count as having the same one.
bool PanelPainter::isFree (juce::Rectangle<float> box, const KnobLayout::Knob* owner) const
{
    if (! juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (4.0f).contains (box))
        return false;

    for (const auto& legend : legends)
        if (legend.ink.expanded (legend.owner == owner ? margin : apart).intersects (box))
            return false;

    for (const auto& [centre, radius] : occupiedCircles)
        if (circleTouches (centre, radius, box))
            return false;

    return true;
}

// Stores the legend with its ink centred on the given point, or stores nothing and returns false.
// Only the ink rectangle moves; the glyphs stay around the origin until paint shifts them. The
// legend comes in by value, so a caller can offer the same one again at another point.
bool PanelPainter::place (Legend legend, juce::Point<float> centre)
{
    legend.ink = legend.ink.withCentre (centre);

    if (! isFree (legend.ink, legend.owner))
        return false;

    legends.push_back (std::move (legend));
    return true;
}

// Places the texts of one priority for one knob. The constructor runs it for all knobs with
// priority 1, lays out the captions, then runs it with priority 2, so the lesser texts take only
// the room left over. A text that does not fit is dropped without an entry in problems.
void PanelPainter::layOutScale (const KnobScale& scale, int priority)
{
    const auto centre = scale.getKnob().getCentre();
    const auto radius = scale.getBodyRadius();
    const auto& marks = scale.getMarks();
    const auto numMarks = (int) marks.size();

    // Where the text of a mark may go: beyond its mark, touching the circle of texts with its nearest point, or level
    // with the mark's outer end and beside it; the ends and the centre may also move around the knob a little.
    const auto candidates = [&] (const KnobScale::Mark& mark, const Legend& legend)
    {
        std::vector<juce::Point<float>> points;
        const auto halfWidth = legend.ink.getWidth() / 2.0f, halfHeight = legend.ink.getHeight() / 2.0f;
        const auto at = [&] (float angle)
        {
            const auto d = direction (angle);
            // How far the text's box extends from its centre towards the knob, so that the box
            // starts textGap beyond the body whatever the angle. For a box with half sides 6 and 3
            // this is 3 straight above the knob, 6 straight beside it, and about 6.4 at 45
            // degrees.
            const auto reach = std::abs (d.x) * halfWidth + std::abs (d.y) * halfHeight;
            return centre + d * (radius + textGap + reach);
        };

        points.push_back (at (mark.angle));

        const auto d = direction (mark.angle);
        const auto markEnd = centre + d * (radius + markOuter);

        // A place beside the mark is offered only when the mark leans at least about 17 degrees
        // from the vertical. The text then starts 2 units beyond the mark's end, on the side away
        // from the knob.
        if (std::abs (d.x) > 0.3f)
            points.push_back (markEnd + juce::Point<float> ((d.x > 0.0f ? 1.0f : -1.0f) * (halfWidth + 2.0f), 0.0f));

        // Turns up to 50 degrees away in steps of 2, trying both senses at each step. Candidates
        // are tried in the order they are listed, so the text stays as near to its own mark as the
        // room allows.
        if (mark.priority == 1)
            for (float turn = 2.0f; turn <= 50.0f; turn += 2.0f)
                for (const auto sign : { 1.0f, -1.0f })
                    points.push_back (at (mark.angle + sign * juce::degreesToRadians (turn)));

        return points;
    };

    // Tries the candidates in order and stops at the first free one. Without commit it only tells
    // whether there is one, leaving legends as they are, so the caller can ask about both texts of
    // a pair before placing either.
    const auto tryToPlace = [&] (int index, bool commit)
    {
        const auto& mark = marks[(size_t) index];
        const auto legend =
            makeLegend (mark.text, fonts.scale (scaleCapHeight), PanelPalette::legend, &scale.getKnob());

        for (const auto point : candidates (mark, legend))
        {
            if (! isFree (legend.ink.withCentre (point), legend.owner))
                continue;

            if (commit)
                place (legend, point);

            return true;
        }

        return false;
    };

    for (int index = 0; index < numMarks; ++index)
    {
        const auto& mark = marks[(size_t) index];

        if (mark.priority != priority || mark.text.isEmpty())
            continue;

        if (priority == 1)
        {
            tryToPlace (index, true);
            continue;
        }

        // The texts between the ends go in mirrored pairs, so a scale stays balanced: both or neither.
        const auto mirror = numMarks - 1 - index;

        if (mirror < index)
            continue;

        if (mirror == index || marks[(size_t) mirror].text.isEmpty())
        {
            tryToPlace (index, true);
            continue;
        }

        // Each text is tested here as if the other were not there, so passing does not yet prove
        // that both fit together.
        if (! tryToPlace (index, false) || ! tryToPlace (mirror, false))
            continue;

        tryToPlace (index, true);

        // The first text may have taken the room that the second needed. A failed attempt adds
        // nothing to legends, so the last entry is still the first text, and removing it leaves
        // neither.
        if (! tryToPlace (mirror, true))
            legends.pop_back();
    }
}

void PanelPainter::layOutCaption (const KnobScale& scale, const juce::String& caption)
{
    const auto centre = scale.getKnob().getCentre();
    auto legend = makeLegend (caption, fonts.section (captionCapHeight), PanelPalette::legend, &scale.getKnob());
    // The highest position tried puts the caption's top edge 1.5 units below the ends of the long
    // marks. From there the loop goes down a quarter unit at a time, for 64 tries within 16 units.
    const auto first = centre.y + scale.getBodyRadius() + markOuter + 1.5f + legend.ink.getHeight() / 2.0f;

    // In the gap of the scale below the knob, or as close under it as the scale's end texts allow; the unit under it.
    for (float y = first; y < first + 16.0f; y += 0.25f)
    {
        if (! place (legend, { centre.x, y }))
            continue;

        const juce::String unit (unitOf (scale.getKnob().parameter));

        if (unit.isNotEmpty())
        {
            // The caption was appended last by the successful place, so its ink is at the back of
            // legends.
            const auto under = legends.back().ink.getBottom();
            auto unitLegend = makeLegend (unit, fonts.scale (unitCapHeight),
                                          PanelPalette::legend.withMultipliedAlpha (0.72f), &scale.getKnob());
            // The result is not looked at: a unit that finds no room is left out, and the caption
            // stands without it.
            place (unitLegend, { centre.x, under + 2.4f + unitLegend.ink.getHeight() / 2.0f });
        }

        return;
    }

    problems.add ("no room for the caption of " + juce::String (scale.getKnob().parameter));
}

// Draws a group together with a line above its knobs that has short legs at both ends and a gap
// for the title. Each parameter must have a scale made from the very knob that KnobLayout::find
// returns, because knobs are matched by address.
void PanelPainter::layOutGroup (const juce::String& title, std::initializer_list<const char*> parameters)
{
    juce::Rectangle<float> extent;

    for (const auto* parameter : parameters)
    {
        const auto* knob = KnobLayout::find (parameter);
        const auto& scale =
            *std::find_if (scales.begin(), scales.end(), [knob] (const KnobScale& s) { return &s.getKnob() == knob; });
        const auto reach = scale.getBodyRadius() + markOuter;
        const auto body = juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (knob->getCentre());
        extent = extent.isEmpty() ? body : extent.getUnion (body);

        for (const auto& legend : legends)
            if (legend.owner == knob)
                extent = extent.getUnion (legend.ink);
    }

    const auto name = makeLegend (title, fonts.section (sectionCapHeight), PanelPalette::legend);
    // Leaves 5.5 units between the title's bottom and the group's top. With a title 7.8 high, the
    // line lies 9.4 above the group and its legs end 4.9 above it, just more than the 4.5 that
    // isFree asks for.
    const auto y = extent.getY() - apart - 1.0f - name.ink.getHeight() / 2.0f;
    const auto left = extent.getX() - 3.0f, right = extent.getRight() + 3.0f;
    const auto centreX = (left + right) / 2.0f;
    const Bracket bracket { left, right, y, centreX - name.ink.getWidth() / 2.0f - 5.0f,
                            centreX + name.ink.getWidth() / 2.0f + 5.0f };

    // The same four strips that paint fills: two parts of the line and two legs, each 1 unit
    // thick. A change to the frame's shape has to be made in both places, or the check no longer
    // covers what is drawn.
    const juce::Rectangle<float> lines[] = { { left, y - 0.5f, bracket.gapLeft - left, 1.0f },
                                             { bracket.gapRight, y - 0.5f, right - bracket.gapRight, 1.0f },
                                             { left, y - 0.5f, 1.0f, bracketLeg },
                                             { right - 1.0f, y - 0.5f, 1.0f, bracketLeg } };

    for (const auto& line : lines)
        if (! isFree (line, nullptr))
            problems.add ("the frame of " + title + " touches a legend or a knob");

    if (! place (name, { centreX, y }))
        problems.add ("no room for the name " + title);

    brackets.push_back (bracket);
}

// Draws from back to front. The plate comes first because it sets every pixel, and the transform
// lets the rest be drawn in logical units.
juce::Image PanelPainter::paint (int scale) const
{
    juce::Image image (juce::Image::RGB, width * scale, height * scale, true);
    paintPlate (image, scale);

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    const auto inset = 9.0f;
    paintScrew (g, { inset, inset }, 0.5f);
    paintScrew (g, { width - inset, inset }, 2.1f);
    paintScrew (g, { inset, height - inset }, 1.2f);
    paintScrew (g, { width - inset, height - inset }, 2.8f);

    g.setColour (PanelPalette::secondary);

    for (const auto& b : brackets)
    {
        constexpr float line = 1.0f;
        g.fillRect (juce::Rectangle<float> (b.left, b.y - line / 2.0f, b.gapLeft - b.left, line));
        g.fillRect (juce::Rectangle<float> (b.gapRight, b.y - line / 2.0f, b.right - b.gapRight, line));
        g.fillRect (juce::Rectangle<float> (b.left, b.y - line / 2.0f, line, bracketLeg));
        g.fillRect (juce::Rectangle<float> (b.right - line, b.y - line / 2.0f, line, bracketLeg));
    }

    paintMarks (g);

    for (const auto& legend : legends)
    {
        // The glyphs are centred on the origin, so moving them by the ink's centre puts them where
        // the layout tested them. The dark copy, half a unit lower, is drawn first so that only
        // its lower edge shows.
        const auto at = juce::AffineTransform::translation (legend.ink.getCentre());
        // Printed into the plate: a faint dark edge under every text.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        legend.glyphs.draw (g, at.translated (0.0f, 0.5f));
        g.setColour (legend.colour);
        legend.glyphs.draw (g, at);
    }

    return image;
}

void PanelPainter::paintPlate (juce::Image& image, int scale) const
{
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    // The fixed seed makes the grain come out the same on each run, so unchanged sources give
    // unchanged pixels. The numbers are drawn pixel by pixel, so another scale gets another
    // pattern.
    juce::Random grain (0x4b657374);
    const auto top = PanelPalette::plateTop, bottom = PanelPalette::plateBottom;
    const auto rows = image.getHeight(), columns = image.getWidth();

    for (int y = 0; y < rows; ++y)
    {
        const auto t = ((float) y + 0.5f) / (float) rows;
        const auto base = top.interpolatedWith (bottom, t);

        for (int x = 0; x < columns; ++x)
        {
            // One value between -1.6 and 1.6 serves all three channels, which varies the
            // brightness and hardly the hue. A channel of 29 ends up between 27 and 31.
            const auto noise = (grain.nextFloat() - 0.5f) * 3.2f;
            const auto channel = [noise] (juce::uint8 v)
            { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v + noise)); };
            pixels.setPixelColour (
                x, y, juce::Colour (channel (base.getRed()), channel (base.getGreen()), channel (base.getBlue())));
        }
    }

    // The plate's edges: lit along the top and left, in shade along the bottom and right.
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    const auto w = (float) width, h = (float) height;
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (0.0f, 0.0f, w, 1.0f);
    g.fillRect (0.0f, 0.0f, 1.0f, h);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (0.0f, h - 1.0f, w, 1.0f);
    g.fillRect (w - 1.0f, 0.0f, 1.0f, h);
}

// Builds the screw in layers: a soft shadow, a disc shaded from corner to corner, and a smaller
// disc that leaves 0.7 units of the first showing as a rim.
void PanelPainter::paintScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngle) const
{
    constexpr float radius = 4.8f;
    const auto head = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

    juce::Path shape;
    shape.addEllipse (head.translated (0.4f, 0.7f));
    juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 3, {}).drawForPath (g, shape);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6e6e6c), head.getX(), head.getY(),
                                             juce::Colour (0xff1c1c1c), head.getRight(), head.getBottom(), false));
    g.fillEllipse (head);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4a48), head.getCentreX(), head.getY() + 1.0f,
                                             juce::Colour (0xff262626), head.getCentreX(), head.getBottom(), false));
    g.fillEllipse (head.reduced (0.7f));

    // The slot: a dark groove whose lower edge catches the light.
    const auto d = direction (slotAngle) * (radius - 1.0f);
    juce::Path slot;
    slot.startNewSubPath (centre - d);
    slot.lineTo (centre + d);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // The light line is wider and lies slightly lower, and the dark groove drawn over it leaves
    // just its lower edge visible.
    g.strokePath (slot, juce::PathStrokeType (1.3f), juce::AffineTransform::translation (0.0f, 0.45f));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.strokePath (slot, juce::PathStrokeType (1.1f));
}

void PanelPainter::paintMarks (juce::Graphics& g) const
{
    for (const auto& scale : scales)
    {
        const auto centre = scale.getKnob().getCentre();
        const auto radius = scale.getBodyRadius();

        for (const auto& mark : scale.getMarks())
        {
            // The length follows the scale's own data and not the layout, so a major mark stays
            // long even when its text found no room.
            const auto longMark = mark.major && mark.text.isNotEmpty();
            const auto d = direction (mark.angle);
            juce::Path line;
            line.startNewSubPath (centre + d * (radius + markInner));
            line.lineTo (centre + d * (radius + (longMark ? markOuter : minorOuter)));
            g.setColour (PanelPalette::legend.withMultipliedAlpha (longMark ? 1.0f : 0.6f));
            g.strokePath (line, juce::PathStrokeType (longMark ? 1.0f : 0.8f));
        }
    }
}
} // namespace kest::assets
