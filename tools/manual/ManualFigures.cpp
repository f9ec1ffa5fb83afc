/*
 * Draws the manual's figures: the front panel from a picture, and the toolbar with numbered
 * callouts and the signal flow from cairo paths. getHeight and draw choose by the same names, so a
 * caller can reserve the height for a width and then draw at that width. loadPanelPicture has to
 * come before the panel can be drawn, and it also sets the panelWidth by which the toolbar is
 * scaled. The helpers work on cairo's current path, colour and line width, so the order of calls
 * within a figure matters.
 */
#include "ManualFigures.h"

#include <cmath>

namespace kest::manual
{
namespace
{
struct Rgb
{
    double r, g, b;
};

// Takes red, green and blue from the top byte down: 0xeb6046 holds 235, 96 and 70, which become
// about 0.92, 0.38 and 0.27.
constexpr Rgb fromHex (unsigned hex)
{
    return { ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0 };
}

void setColour (cairo_t* cr, Rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba (cr, c.r, c.g, c.b, alpha);
}

// The program's palette.
constexpr auto black = fromHex (0x000000);
constexpr auto buttonFill = fromHex (0x282828);
constexpr auto inkColour = fromHex (0xbcbbb5);
constexpr auto accent = fromHex (0xeb6046);
// Ink for accent-filled buttons; inkColour is for the dark ones.
constexpr auto inkOn = fromHex (0x282828);
constexpr auto lineColour = fromHex (0x6b6a66);
constexpr auto boxFill = fromHex (0x1e1e1d);
constexpr auto boxText = fromHex (0xecebe6);
constexpr auto captionGrey = fromHex (0x55544f);

// The toolbar's icons in their 60 x 60 design square. Angles run clockwise from 12 o'clock, as the program's.
void addArc (cairo_t* cr, double from, double to, double radius, bool newSubPath)
{
    // The longest arc here, 300 degrees, turns about 4.2 degrees per piece. The loop includes
    // segments itself, so the arc ends exactly on "to".
    constexpr int segments = 72;
    for (int i = 0; i <= segments; ++i)
    {
        const auto angle = from + (to - from) * i / segments;
        // Sine for x and minus cosine for y put angle 0 at the top, as y grows downwards: 0 gives
        // (30, 30 - radius) and pi / 2 gives (30 + radius, 30).
        const auto px = 30.0 + radius * std::sin (angle);
        const auto py = 30.0 - radius * std::cos (angle);
        if (i == 0 && newSubPath)
            cairo_move_to (cr, px, py);
        else
            cairo_line_to (cr, px, py);
    }
}

void addPolyline (cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (const auto& [px, py] : points)
    {
        if (first)
            cairo_move_to (cr, px, py);
        else
            cairo_line_to (cr, px, py);
        first = false;
    }
}

// Expects the current point that the arc before it leaves. For "undo" that is (14, 30), so the
// triangle runs through (10, 30), (14, 34) and (18, 30) and points down, the way the arc was
// heading.
void addArrowHead (cairo_t* cr)
{
    double px = 0.0, py = 0.0;
    cairo_get_current_point (cr, &px, &py);
    cairo_move_to (cr, px - 4.0, py);
    cairo_rel_line_to (cr, 4.0, 4.0);
    cairo_rel_line_to (cr, 4.0, -4.0);
    cairo_close_path (cr);
}

// Only adds to the path and leaves the stroking to strokeIcon; an unknown name adds nothing.
void addIcon (cairo_t* cr, const juce::String& icon)
{
    constexpr auto pi = juce::MathConstants<double>::pi;
    if (icon == "power")
    {
        addPolyline (cr, { { 30, 30 }, { 30, 5 } });
        // Runs from 30 to 330 degrees, which leaves a gap of 60 at the top for the upright bar.
        addArc (cr, 0.5235988, 5.759587, 20.0, true);
    }
    else if (icon == "previous")
        addPolyline (cr, { { 35, 12 }, { 22, 30 }, { 35, 48 } });
    else if (icon == "next")
        addPolyline (cr, { { 25, 12 }, { 38, 30 }, { 25, 48 } });
    else if (icon == "menu")
        addPolyline (cr, { { 19, 20 }, { 30, 40 }, { 41, 20 } });
    else if (icon == "undo")
    {
        addArc (cr, pi, -pi / 2.0, 16.0, true);
        addArrowHead (cr);
    }
    else if (icon == "redo")
    {
        addArc (cr, -pi, pi / 2.0, 16.0, true);
        addArrowHead (cr);
    }
    else if (icon == "burger")
    {
        for (const auto barY : { 15.0, 30.0, 45.0 })
            addPolyline (cr, { { 12, barY }, { 48, barY } });
    }
}

// Strokes an icon into a square of side `side` at (x, y), as the program's buttons do (stroke 3.5 of 60).
void strokeIcon (cairo_t* cr, const juce::String& icon, double x, double y, double side, Rgb ink)
{
    cairo_save (cr);
    cairo_translate (cr, x, y);
    cairo_scale (cr, side / 60.0, side / 60.0);
    // Drops any path left by earlier drawing, which would otherwise be stroked along with the
    // icon.
    cairo_new_path (cr);
    addIcon (cr, icon);
    // The path survives the restore, because cairo does not keep it in the saved state. The pen is
    // then set in the caller's units: a side of 30 gives a width of 1.75.
    cairo_restore (cr);
    cairo_save (cr);
    cairo_set_line_width (cr, 3.5 * side / 60.0);
    cairo_set_line_join (cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
    setColour (cr, ink);
    cairo_stroke (cr);
    cairo_restore (cr);
}

void fillRect (cairo_t* cr, double x, double y, double w, double h, Rgb colour)
{
    setColour (cr, colour);
    cairo_rectangle (cr, x, y, w, h);
    cairo_fill (cr);
}

// Centres the box that TextLayouter measures on (cx, cy). There is no colour parameter, so callers
// set cairo's colour beforehand.
void drawCentredText (const TextLayouter& text, const juce::String& words, const FontSpec& font, double cx, double cy)
{
    auto layout = text.plain (words, font);
    text.draw (layout.get(), cx - TextLayouter::width (layout.get()) / 2.0,
               cy - TextLayouter::height (layout.get()) / 2.0);
}

void arrowTo (cairo_t* cr, double fromX, double fromY, double toX, double toY, double size)
{
    cairo_move_to (cr, fromX, fromY);
    cairo_line_to (cr, toX, toY);
    cairo_stroke (cr);
    const auto angle = std::atan2 (toY - fromY, toX - fromX);
    cairo_move_to (cr, toX, toY);
    cairo_line_to (cr, toX - size * std::cos (angle - 0.45), toY - size * std::sin (angle - 0.45));
    cairo_line_to (cr, toX - size * std::cos (angle + 0.45), toY - size * std::sin (angle + 0.45));
    cairo_close_path (cr);
    cairo_fill (cr);
}

// Room for the callouts below the toolbar, in the toolbar's own units, so it scales with the
// figure.
constexpr double toolbarCalloutZone = 34.0;
// Fixed whatever the width, unlike the other figures. drawSignalFlow reaches 26 + 24 + 22 + 30 =
// 102 below y, so taller rows need a larger value here.
constexpr double signalFlowHeight = 104.0;
} // namespace

ManualFigures::~ManualFigures()
{
    if (panel != nullptr)
        cairo_surface_destroy (panel);
}

const juce::StringArray& ManualFigures::names()
{
    // A new figure needs its name here and a branch in both getHeight and draw.
    static const juce::StringArray all { "panel", "toolbar", "signal-flow" };
    return all;
}

juce::Result ManualFigures::loadPanelPicture (const juce::File& png)
{
    auto* picture = cairo_image_surface_create_from_png (png.getFullPathName().toRawUTF8());
    // cairo hands back a surface object even on failure, so the status has to be asked, and the
    // failed surface is destroyed like a good one.
    if (cairo_surface_status (picture) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy (picture);
        return juce::Result::fail ("cannot read the front panel's picture " + png.getFullPathName());
    }

    const auto width = cairo_image_surface_get_width (picture);
    // The picture holds two pixels per toolbar unit. With a toolbar height of 40, a picture of
    // 1600 x 1080 loses its top 80 rows, the panel becomes 1600 x 1000 and panelWidth 800.
    const auto band = 2 * toolbarHeight;
    const auto height = cairo_image_surface_get_height (picture) - band;
    // This also catches a picture no taller than the band, where height is zero or less. A width
    // of at least 2 keeps panelWidth, a divisor later on, from becoming 0.
    if (width < 2 || height < 2)
    {
        cairo_surface_destroy (picture);
        return juce::Result::fail ("the front panel's picture " + png.getFullPathName() + " is too small");
    }

    // The picture shows the toolbar's band empty; the manual draws the toolbar apart, so the panel goes alone.
    if (panel != nullptr)
        cairo_surface_destroy (panel);
    // An earlier panel is given up only after the new picture has passed its checks, so a failed
    // load keeps the old one.
    panel = cairo_image_surface_create (CAIRO_FORMAT_RGB24, width, height);
    auto* cr = cairo_create (panel);
    // The negative offset puts the band above the new surface's top edge, where it is cut off.
    cairo_set_source_surface (cr, picture, 0, -band);
    cairo_paint (cr);
    cairo_destroy (cr);
    cairo_surface_destroy (picture);
    panelWidth = width / 2;
    return juce::Result::ok();
}

void ManualFigures::drawButtonIcon (cairo_t* cr, const juce::String& icon, double x, double y, double side)
{
    fillRect (cr, x, y, side, side, icon == "power" ? accent : buttonFill);
    strokeIcon (cr, icon, x, y, side, icon == "power" ? inkOn : inkColour);
}

bool ManualFigures::isAvailable (const juce::String& name) const
{
    return name == "panel" ? panel != nullptr : names().contains (name);
}

double ManualFigures::getHeight (const juce::String& name, double width) const
{
    // Keeps the picture's proportions. Without a picture the panel falls through to 0, as an
    // unknown name does.
    if (name == "panel" && panel != nullptr)
        return width * cairo_image_surface_get_height (panel) / cairo_image_surface_get_width (panel);
    // With a panelWidth of 800 and a width of 400 this is 400 * (40 + 34) / 800 = 37.
    if (name == "toolbar")
        return width * (toolbarHeight + toolbarCalloutZone) / panelWidth;
    if (name == "signal-flow")
        return signalFlowHeight;
    return 0.0;
}

void ManualFigures::draw (const TextLayouter& text, const juce::String& name, double x, double y, double width) const
{
    if (name == "panel")
        drawPanel (x, y, width, text.getContext());
    else if (name == "toolbar")
        drawToolbar (text, x, y, width);
    else if (name == "signal-flow")
        drawSignalFlow (text, x, y, width);
}

void ManualFigures::drawPanel (double x, double y, double width, cairo_t* cr) const
{
    if (panel == nullptr)
        return;

    const auto scale = width / cairo_image_surface_get_width (panel);
    cairo_save (cr);
    cairo_translate (cr, x, y);
    cairo_scale (cr, scale, scale);
    cairo_set_source_surface (cr, panel, 0, 0);
    // The filter belongs to the source pattern, so it can be set only after the source.
    cairo_pattern_set_filter (cairo_get_source (cr), CAIRO_FILTER_BEST);
    cairo_paint (cr);
    cairo_restore (cr);
}

void ManualFigures::drawToolbar (const TextLayouter& text, double x, double y, double width) const
{
    auto* cr = text.getContext();
    const auto scale = width / panelWidth;

    // The toolbar's layout at its height of 40: margin 5, square buttons of 30.
    constexpr double m = 5, s = 30, presetsWidth = 260, saveWidth = 75;
    // Buttons within a group are 1 apart and groups 5: previous starts at 40, next at 71, presets
    // at 102, save at 363, A at 443, undo at 540 and redo at 571. The burger alone is placed from
    // the right edge, so panelWidth must be at least 636 to keep it clear of redo.
    const double power = m, previous = power + s + m, next = previous + s + 1, presets = next + s + 1;
    const double save = presets + presetsWidth + 1, a = save + saveWidth + m, copy = a + s + 1, b = copy + s + 1;
    const double undo = b + s + m, redo = undo + s + 1, burger = panelWidth - m - s;

    cairo_save (cr);
    cairo_translate (cr, x, y);
    cairo_scale (cr, scale, scale);

    fillRect (cr, 0, 0, panelWidth, toolbarHeight, black);

    const auto button = [cr] (double left, double top, double w, double h, bool on)
    { fillRect (cr, left, top, w, h, on ? accent : buttonFill); };

    button (power, m, s, s, true);
    strokeIcon (cr, "power", power, m, s, inkOn);
    for (const auto& [left, icon] :
         { std::pair { previous, "previous" }, std::pair { next, "next" }, std::pair { copy, "next" },
           std::pair { undo, "undo" }, std::pair { redo, "redo" }, std::pair { burger, "burger" } })
    {
        button (left, m, s, s, false);
        strokeIcon (cr, icon, left, m, s, inkColour);
    }

    button (presets, m, presetsWidth, s, false);
    strokeIcon (cr, "menu", presets + presetsWidth - s, m, s, inkColour);
    setColour (cr, inkColour);
    cairo_new_path (cr);
    cairo_arc (cr, presets + m + 5, m + s / 2, 3.5, 0, 2 * juce::MathConstants<double>::pi);
    cairo_fill (cr);
    {
        auto name = text.plain ("Initial Preset", { "Open Sans", 19.0, 400, false });
        text.draw (name.get(), presets + m + 10 + m, m + (s - TextLayouter::height (name.get())) / 2);
    }

    const FontSpec buttonFont { "Open Sans", 9.2, 400, false };
    button (save, m, saveWidth, s / 2, false);
    // The two half-height buttons meet in the middle: the first covers 5 to 20, and this one
    // starts at 40 - 5 - 15 = 20.
    button (save, toolbarHeight - m - s / 2, saveWidth, s / 2, false);
    setColour (cr, inkColour);
    drawCentredText (text, "SAVE", buttonFont, save + saveWidth / 2, m + s / 4);
    drawCentredText (text, "SAVE AS", buttonFont, save + saveWidth / 2, toolbarHeight - m - s / 4);

    const FontSpec abFont { "Open Sans", 18.0, 400, false };
    button (a, m, s, s, true);
    setColour (cr, inkOn);
    drawCentredText (text, "A", abFont, a + s / 2, m + s / 2);
    button (b, m, s, s, false);
    setColour (cr, inkColour);
    drawCentredText (text, "B", abFont, b + s / 2, m + s / 2);

    // Numbered callouts under the buttons; the manual's toolbar table uses the same numbers.
    const double calloutX[] = { power + s / 2, previous + s / 2,     next + s / 2, presets + m + 5,
                                presets + 140, save + saveWidth / 2, a + s / 2,    copy + s / 2,
                                b + s / 2,     undo + s / 2,         redo + s / 2, burger + s / 2 };
    constexpr double radius = 8.0;
    // Comes to 64, so the circles cover 56 to 72 and end 2 above the zone's lower edge.
    const auto circleY = toolbarHeight + toolbarCalloutZone - radius - 2;
    const FontSpec numberFont { "Open Sans", 8.5, 700, false };
    for (size_t i = 0; i < std::size (calloutX); ++i)
    {
        const auto cx = calloutX[i];
        setColour (cr, lineColour);
        cairo_set_line_width (cr, 1.0);
        // Entry 3 points at the small dot inside the preset box, so its line starts at 24, just
        // below the dot, and not at the buttons' lower edge at 35.
        cairo_move_to (cr, cx, i == 3 ? m + s / 2 + 4 : toolbarHeight - m);
        cairo_line_to (cr, cx, circleY - radius);
        cairo_stroke (cr);
        setColour (cr, accent);
        cairo_new_path (cr);
        cairo_arc (cr, cx, circleY, radius, 0, 2 * juce::MathConstants<double>::pi);
        cairo_fill (cr);
        setColour (cr, fromHex (0xffffff));
        // The number is the entry's place in calloutX plus one, so an inserted entry renumbers
        // those after it and may shift the special case for 3.
        drawCentredText (text, juce::String (static_cast<int> (i) + 1), numberFont, cx, circleY);
    }

    cairo_restore (cr);
}

void ManualFigures::drawSignalFlow (const TextLayouter& text, double x, double y, double width) const
{
    auto* cr = text.getContext();
    // stages and notes are read with the same index; "+" is the adding node, which is drawn
    // without a note.
    const juce::StringArray stages { "LOW", "MID", "HIGH", "INPUT", "+", "OUTPUT", "LPF", "HPF" };
    const juce::StringArray notes { "shelf", "bell", "shelf", "gain", "", "level", "low-pass", "high-pass" };

    constexpr double labelWidth = 30.0, boxWidth = 46.0, boxHeight = 24.0, nodeRadius = 7.0;
    const auto rowY = y + 26.0;
    const auto midY = rowY + boxHeight / 2.0;
    const auto boxesWidth = 7 * boxWidth + 2 * nodeRadius;
    // One gap goes before each of the eight stages. At a width of 460, 460 - 60 - 336 = 64 makes
    // gaps of 8; at 396 or less nothing is left for them.
    const auto gap = (width - 2 * labelWidth - boxesWidth) / 8.0;

    const FontSpec stageFont { "Open Sans", 7.2, 600, false };
    const FontSpec noteFont { "Open Sans", 6.4, 400, true };
    const FontSpec endFont { "Open Sans", 7.2, 600, false };

    cairo_save (cr);
    cairo_set_line_width (cr, 0.9);

    setColour (cr, captionGrey);
    drawCentredText (text, "IN", endFont, x + labelWidth / 2.0 - 4.0, midY);
    drawCentredText (text, "OUT", endFont, x + width - labelWidth / 2.0 + 4.0, midY);

    auto cursor = x + labelWidth;
    double tapX = 0.0, sumX = 0.0;
    for (int i = 0; i < stages.size(); ++i)
    {
        setColour (cr, lineColour);
        arrowTo (cr, cursor, midY, cursor + gap - 1.0, midY, 4.0);
        cursor += gap;

        if (stages[i] == "+")
        {
            sumX = cursor + nodeRadius;
            setColour (cr, fromHex (0xffffff));
            cairo_new_path (cr);
            cairo_arc (cr, sumX, midY, nodeRadius, 0, 2 * juce::MathConstants<double>::pi);
            // Keeps the circle's path for the outline stroked next.
            cairo_fill_preserve (cr);
            setColour (cr, lineColour);
            cairo_stroke (cr);
            cairo_move_to (cr, sumX - 3.5, midY);
            cairo_line_to (cr, sumX + 3.5, midY);
            cairo_move_to (cr, sumX, midY - 3.5);
            cairo_line_to (cr, sumX, midY + 3.5);
            cairo_stroke (cr);
            cursor += 2 * nodeRadius;
            continue;
        }

        fillRect (cr, cursor, rowY, boxWidth, boxHeight, boxFill);
        setColour (cr, boxText);
        drawCentredText (text, stages[i], stageFont, cursor + boxWidth / 2.0, midY);
        setColour (cr, captionGrey);
        drawCentredText (text, notes[i], noteFont, cursor + boxWidth / 2.0, rowY + boxHeight + 7.0);
        cursor += boxWidth;
        // The tap sits in the gap after INPUT. It is kept, like sumX, for the saturation branch,
        // which is drawn once the row is done.
        if (stages[i] == "INPUT")
            tapX = cursor + gap / 2.0 - 1.0;
    }
    setColour (cr, lineColour);
    arrowTo (cr, cursor, midY, cursor + gap - 1.0, midY, 4.0);

    // The saturation path: a copy of the signal after the input gain, low-passed and squared, added back.
    const auto branchTop = rowY + boxHeight + 22.0;
    const double branchWidth = 150.0, branchHeight = 30.0;
    const auto branchX = tapX + 12.0;
    fillRect (cr, branchX, branchTop, branchWidth, branchHeight, boxFill);
    setColour (cr, boxText);
    drawCentredText (text, "SATURATION", stageFont, branchX + branchWidth / 2.0, branchTop + 10.0);
    setColour (cr, inkColour);
    // juce::String takes a plain char literal as ASCII, so the two UTF-8 bytes of the
    // multiplication sign need the explicit pointer type.
    drawCentredText (text,
                     juce::String (juce::CharPointer_UTF8 ("low-pass, squared; 2\xc3\x97 oversampled on request")),
                     noteFont, branchX + branchWidth / 2.0, branchTop + 21.0);
    setColour (cr, lineColour);
    cairo_new_path (cr);
    cairo_arc (cr, tapX, midY, 1.8, 0, 2 * juce::MathConstants<double>::pi);
    cairo_fill (cr);
    cairo_move_to (cr, tapX, midY);
    cairo_line_to (cr, tapX, branchTop + branchHeight / 2.0);
    cairo_stroke (cr);
    arrowTo (cr, tapX, branchTop + branchHeight / 2.0, branchX - 0.5, branchTop + branchHeight / 2.0, 4.0);
    // sumX lies gap / 2 - 4 to the right of branchX, so this arrow starts on the box's top edge
    // only while gap is at least 8. Changes to the widths above have to keep that.
    arrowTo (cr, sumX, branchTop, sumX, midY + nodeRadius + 0.5, 4.0);

    // Power off passes the input straight through.
    const auto bypassY = y + 8.0;
    const double dashes[] = { 2.5, 2.0 };
    cairo_set_dash (cr, dashes, 2, 0.0);
    const auto startX = x + labelWidth - 2.0, endX = x + width - labelWidth + 2.0;
    cairo_move_to (cr, startX, midY);
    cairo_line_to (cr, startX, bypassY);
    cairo_line_to (cr, endX, bypassY);
    cairo_line_to (cr, endX, midY - 5.0);
    cairo_stroke (cr);
    cairo_set_dash (cr, nullptr, 0, 0.0);
    {
        auto label = text.plain ("POWER OFF: the input passes unprocessed", noteFont);
        const auto labelW = TextLayouter::width (label.get());
        const auto labelX = x + (width - labelW) / 2.0;
        // Breaks the dashed line behind the label, which is why the line is drawn first and the
        // text last; the white has to match the page.
        fillRect (cr, labelX - 4.0, bypassY - 5.0, labelW + 8.0, 10.0, fromHex (0xffffff));
        setColour (cr, captionGrey);
        text.draw (label.get(), labelX, bypassY - TextLayouter::height (label.get()) / 2.0);
    }

    cairo_restore (cr);
}
} // namespace kest::manual
