/*
 * Turns a parsed manual into an A4 PDF by running the same drawing code twice. The first run goes
 * to a surface whose bytes are thrown away and only records the page each heading lands on; the
 * second is kept and can print those pages in the contents, which come before the headings they
 * list. Both runs must therefore break pages alike, so whatever depends on the pass may not change
 * a height. A Pass carries the cursor and page state through the drawing methods, with y growing
 * downwards. Source texts are checked and headings numbered before the first run, and the finished
 * bytes reach the disk only at the end.
 */
#include "PageComposer.h"

#include "CairoColour.h"
#include "PdfRewriter.h"

#include <cairo-pdf.h>

namespace kest::manual
{
namespace
{

// Starts a new path because cairo_arc would otherwise draw a line from the current point, such as
// the one left by text drawn just before, to the start of the circle.
void fillDot (cairo_t* cr, double x, double y, double radius)
{
    cairo_new_path (cr);
    cairo_arc (cr, x, y, radius, 0, 2 * juce::MathConstants<double>::pi);
    cairo_fill (cr);
}

// Leaves its colour set as cairo's source, so a caller that draws text afterwards has to set the
// text colour again.
void fillRect (cairo_t* cr, double x, double y, double w, double h, Rgb colour)
{
    setColour (cr, colour);
    cairo_rectangle (cr, x, y, w, h);
    cairo_fill (cr);
}

// The line is centred on y, half its width on either side. Colour and line width stay set
// afterwards.
void hairline (cairo_t* cr, double x0, double x1, double y, double width, Rgb colour)
{
    setColour (cr, colour);
    cairo_set_line_width (cr, width);
    cairo_move_to (cr, x0, y);
    cairo_line_to (cr, x1, y);
    cairo_stroke (cr);
}

// A4 in points and the type area.
constexpr double pageWidth = 595.276, pageHeight = 841.89;
// The type area runs from 62 to 533.276 across and from 66 to 779.89 down, which gives a measure
// of 471.276 points. The running header and the footer are drawn outside it, in the margins.
constexpr double left = 62.0, right = pageWidth - 62.0, top = 66.0, bottom = pageHeight - 62.0;
constexpr double measure = right - left;

// Kept as a plain number as well as a colour, since flowLines takes the number and sets the colour
// anew for each line.
constexpr unsigned inkHex = 0x262624;
constexpr auto ink = fromHex (inkHex);
constexpr auto headingInk = fromHex (0x141413);
constexpr auto accent = fromHex (0xd9553b);
constexpr auto quiet = fromHex (0x6b6a66);
constexpr auto rule = fromHex (0xd5d4cf);
constexpr auto tableHeadFill = fromHex (0x2a2a29);
constexpr auto tableHeadInk = fromHex (0xf2f1ec);
constexpr auto zebra = fromHex (0xf5f5f2);
constexpr auto noteFill = fromHex (0xfaf0ea);
constexpr auto coverDark = fromHex (0x171717);
constexpr auto coverInk = fromHex (0xbcbbb5);

const FontSpec bodyFont { "Open Sans", 9.3, 400, false };
constexpr double bodyLineSpacing = 1.34;
constexpr double paragraphAfter = 6.5;
const FontSpec tableFont { "Open Sans", 8.3, 400, false };
const FontSpec noteFont { "Open Sans", 8.7, 400, false };
const FontSpec captionFont { "Open Sans", 7.8, 400, true };
const FontSpec runningFont { "Open Sans", 7.4, 400, false };
// Padding on one side of a cell; a cell's text is narrower than its column by twice cellPadX.
constexpr double cellPadX = 5.0, cellPadY = 3.4;
// The tallest table, in points, that is moved to a new page whole instead of being split.
constexpr double keepTogetherLimit = 300.0;

// Makes plain text fit for Pango markup. The ampersand has to go first: replaced last, it would
// turn the "&lt;" made from "<" into "&amp;lt;". The cover uses this instead of markupOf, so
// inline markup in its texts is printed as it stands.
juce::String escape (const juce::String& text)
{
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}

// Reports success so that the measuring surface stays out of cairo's error state and the pass runs
// to its end.
cairo_status_t discardBytes (void*, const unsigned char*, unsigned int)
{
    return CAIRO_STATUS_SUCCESS;
}

// A failed write becomes a cairo status, which sticks to the surface until writePdf reads it.
cairo_status_t appendBytes (void* stream, const unsigned char* data, unsigned int length)
{
    return static_cast<juce::OutputStream*> (stream)->write (data, length) ? CAIRO_STATUS_SUCCESS
                                                                           : CAIRO_STATUS_WRITE_ERROR;
}
} // namespace

// The state of one run through the document. render makes a new one each time, so both runs start
// with the same values and count pages, headings and figures alike.
struct PageComposer::Pass
{
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<TextLayouter> text;
    // False while measuring, when heading pages are recorded; true for the run that is kept, when
    // they are printed and the outline is built.
    bool final = false;
    int page = 0;
    // The top edge of whatever is drawn next. It may pass the bottom of the type area after
    // trailing space; the next ensureSpace then opens a page.
    double y = top;
    bool pageOpen = false;
    // True while nothing of the flow is on the page yet. It keeps page breaks from leaving blank
    // pages and drops the space above a heading that opens a page.
    bool atPageTop = true;
    // The chapter in progress, the one that was in progress when the page began, and the one whose
    // heading opens the page, if there is one.
    juce::String chapter, chapterAtPageStart, chapterAtPageTop;
    // The next entry of headings to draw. prepare fills that list in block order, so the index
    // stays in step as long as each heading block is drawn once and in order.
    size_t headingIndex = 0;
    int figureNumber = 0;
    // The outline entry of the latest chapter, under which its sections are hung.
    int chapterOutline = CAIRO_PDF_OUTLINE_ROOT;
};

PageComposer::PageComposer (const ManualDocument& d, const FontLibrary& f, const ManualFigures& fig)
    : document (d)
    , fonts (f)
    , figures (fig)
{
}

PageComposer::~PageComposer() = default;

// The conversion result can be ignored because prepare has already run the same conversion with
// the same style on the block texts drawn through here. A text that prepare does not check would
// lose its error message.
juce::String PageComposer::markupOf (const juce::String& source) const
{
    juce::String markup;
    juce::ignoreUnused (InlineMarkup::toPango (source, inlineStyle, markup));
    return markup;
}

// Checks texts before anything is drawn, so that a mistake is reported with its source line, and
// builds the numbered heading list. Chapter, section, section, chapter, section become 1, 1.1,
// 1.2, 2, 2.1. The list is cleared first so that a second call does not append to the old one.
juce::Result PageComposer::prepare()
{
    headings.clear();
    int chapter = 0, section = 0;

    const auto check = [this] (const juce::String& source, int line) -> juce::Result
    {
        juce::String markup;
        if (auto result = InlineMarkup::toPango (source, inlineStyle, markup); result.failed())
            return juce::Result::fail ("line " + juce::String (line) + ": " + result.getErrorMessage());
        GError* error = nullptr;
        // Only the verdict is wanted here, so the outputs are null. This catches markup that
        // converts without complaint but that Pango rejects.
        if (! pango_parse_markup (markup.toRawUTF8(), -1, 0, nullptr, nullptr, nullptr, &error))
        {
            // The message is copied before the error that owns it is freed.
            const auto message = juce::String::fromUTF8 (error->message);
            g_error_free (error);
            return juce::Result::fail ("line " + juce::String (line) + ": " + message);
        }
        return juce::Result::ok();
    };

    for (const auto& block : document.blocks)
    {
        juce::StringArray texts { block.text };
        if (block.kind == ManualBlock::Kind::figure)
        {
            if (! figures.isAvailable (block.text))
                return juce::Result::fail ("line " + juce::String (block.line) + ": no figure \"" + block.text + "\"");
            // A figure's text is a name to look up, not markup, so the caption takes its place in
            // the check.
            texts = { block.caption };
        }
        texts.addArray (block.items);
        for (const auto& row : block.rows)
            texts.addArray (row);
        // A mistake in a bullet item or table cell is reported with the line its block starts on,
        // not the line of the item or row.
        for (const auto& text : texts)
            if (auto result = check (text, block.line); result.failed())
                return result;

        if (block.kind == ManualBlock::Kind::heading)
        {
            Heading heading;
            heading.level = block.level;
            if (block.level == 1)
            {
                ++chapter;
                // Section numbers start again in each chapter.
                section = 0;
                heading.number = juce::String (chapter);
            }
            else
            {
                if (chapter == 0)
                    return juce::Result::fail ("line " + juce::String (block.line) + ": a section before any chapter");
                heading.number = juce::String (chapter) + "." + juce::String (++section);
            }
            heading.title = block.text;
            // The name shared by the heading's destination tag, its contents link and its outline
            // entry. It is unique because the numbers are, for example "section-2.1".
            heading.destination = "section-" + heading.number;
            headings.push_back (heading);
        }
    }

    const auto cover = document.properties["cover-figure"];
    if (cover.isNotEmpty() && ! figures.isAvailable (cover))
        return juce::Result::fail ("the cover names the missing figure \"" + cover + "\"");
    return juce::Result::ok();
}

// Checks, measures, draws into memory, rewrites, and only then touches the disk. A failure in an
// earlier step returns before the target is changed.
juce::Result PageComposer::writePdf (const juce::File& file, const Options& options)
{
    if (auto result = prepare(); result.failed())
        return result;

    {
        // Has the same page size as the real surface, so that the page breaks found here hold for
        // the second run.
        auto* probe = cairo_pdf_surface_create_for_stream (discardBytes, nullptr, pageWidth, pageHeight);
        // The result is kept in a variable so that the surface is destroyed before a failure
        // returns.
        const auto result = render (probe, false);
        cairo_surface_destroy (probe);
        if (result.failed())
            return result;
    }

    juce::MemoryBlock written;
    {
        // Lives in its own scope because the stream keeps spare room at the end of the block and
        // trims it to the written size only when flushed or destroyed. The rewriter below must see
        // the trimmed size.
        juce::MemoryOutputStream stream (written, false);
        auto* surface = cairo_pdf_surface_create_for_stream (appendBytes, &stream, pageWidth, pageHeight);
        // cairo accepts the version limit only before the first drawing on the surface.
        cairo_pdf_surface_restrict_to_version (surface, CAIRO_PDF_VERSION_1_5);
        // Cutting at the dot drops the milliseconds and the UTC offset behind them: a time of
        // 14:07:09.000+01:00 becomes 14:07:09. The time comes from the options, not from the
        // clock.
        const auto date = options.creationTime.toISO8601 (true).upToFirstOccurrenceOf (".", false, false);
        cairo_pdf_surface_set_metadata (surface, CAIRO_PDF_METADATA_TITLE, options.title.toRawUTF8());
        cairo_pdf_surface_set_metadata (surface, CAIRO_PDF_METADATA_AUTHOR, options.author.toRawUTF8());
        cairo_pdf_surface_set_metadata (surface, CAIRO_PDF_METADATA_SUBJECT, options.subject.toRawUTF8());
        cairo_pdf_surface_set_metadata (surface, CAIRO_PDF_METADATA_CREATOR, options.creator.toRawUTF8());
        cairo_pdf_surface_set_metadata (surface, CAIRO_PDF_METADATA_CREATE_DATE, date.toRawUTF8());
        cairo_pdf_surface_set_metadata (surface, CAIRO_PDF_METADATA_MOD_DATE, date.toRawUTF8());

        const auto result = render (surface, true);
        // Finishing writes the rest of the PDF through appendBytes, so the stream must still
        // exist, and the status is read only afterwards to include errors from these last writes.
        cairo_surface_finish (surface);
        const auto status = cairo_surface_status (surface);
        cairo_surface_destroy (surface);
        if (result.failed())
            return result;
        if (status != CAIRO_STATUS_SUCCESS)
            return juce::Result::fail (juce::String ("writing the PDF failed: ") + cairo_status_to_string (status));
    }

    // cairo's cross-reference table names objects it never wrote; the file is written again with a true one.
    juce::MemoryBlock pdf;
    if (auto result = PdfRewriter::rewrite (written, pdf); result.failed())
        return result;

    // Written beside the target first, so a failed run never leaves half a manual behind.
    juce::TemporaryFile temporary (file);
    {
        // The stream closes at the end of this scope, before the temporary file replaces the
        // target.
        juce::FileOutputStream stream (temporary.getFile());
        if (! stream.openedOk())
            return juce::Result::fail ("cannot write " + temporary.getFile().getFullPathName());
        if (! stream.write (pdf.getData(), pdf.getSize()))
            return juce::Result::fail ("cannot write " + temporary.getFile().getFullPathName());
        // A write may only have filled the stream's buffer; flushing brings out a disk error while
        // it can still be reported.
        stream.flush();
        if (stream.getStatus().failed())
            return stream.getStatus();
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + file.getFullPathName());
    return juce::Result::ok();
}

// Draws the cover and the flow of blocks once. Both runs take the same path through here; the flag
// decides whether heading pages are recorded or used, and whether the page count is stored.
juce::Result PageComposer::render (cairo_surface_t* surface, bool final)
{
    Pass pass;
    pass.surface = surface;
    pass.cr = cairo_create (surface);
    pass.text = std::make_unique<TextLayouter> (fonts, pass.cr);
    pass.final = final;

    // A cover exists only when there is a title. It counts as page 1, so the flow then starts on
    // page 2; without a cover the flow starts on page 1.
    if (document.properties["title"].isNotEmpty())
    {
        pass.page = 1;
        drawCover (pass);
        cairo_show_page (pass.cr);
    }

    for (size_t i = 0; i < document.blocks.size(); ++i)
    {
        const auto& block = document.blocks[i];
        if (block.kind == ManualBlock::Kind::pageBreak)
        {
            // A break on an untouched page, or with no page open, does nothing. Several breaks in
            // a row, or one right after the cover, thus add no blank page, and neither does one at
            // the very end.
            if (pass.pageOpen && ! pass.atPageTop)
                endPage (pass);
            continue;
        }

        // Pages are opened only when a block needs one, not when the previous page ends.
        if (! pass.pageOpen)
            beginPage (pass);

        switch (block.kind)
        {
            case ManualBlock::Kind::heading:
                ensureSpace (pass, minimumHeight (pass, i));
                drawHeading (pass, block);
                break;
            case ManualBlock::Kind::contents:
                drawContents (pass);
                break;
            case ManualBlock::Kind::paragraph:
                ensureSpace (pass, minimumHeight (pass, i));
                drawParagraph (pass, markupOf (block.text), 0.0, paragraphAfter);
                break;
            case ManualBlock::Kind::bullets:
                drawBullets (pass, block);
                break;
            case ManualBlock::Kind::note:
                drawNote (pass, block);
                break;
            case ManualBlock::Kind::table:
                drawTable (pass, block);
                break;
            case ManualBlock::Kind::figure:
                drawFigure (pass, block);
                break;
            case ManualBlock::Kind::pageBreak:
                break;
        }
        // Set after the block, since the drawing methods need to know whether they are the first
        // thing on the page.
        pass.atPageTop = false;
    }

    if (pass.pageOpen)
        endPage (pass);

    // A cairo context keeps its first error and ignores later drawing, so one check at the end
    // covers the whole run. It has to be read before the context is destroyed.
    const auto status = cairo_status (pass.cr);
    // The layouter was built on this context, so it goes first.
    pass.text.reset();
    cairo_destroy (pass.cr);
    if (final)
        pagesWritten = pass.page;
    return status == CAIRO_STATUS_SUCCESS
               ? juce::Result::ok()
               : juce::Result::fail (juce::String ("drawing failed: ") + cairo_status_to_string (status));
}

// Places everything at fixed positions, without the cursor and without beginPage or endPage, so
// the cover has neither footer nor running header.
void PageComposer::drawCover (Pass& pass)
{
    auto* cr = pass.cr;
    const auto& text = *pass.text;
    const auto& properties = document.properties;

    constexpr double darkHeight = 540.0;
    auto* gradient = cairo_pattern_create_linear (0, 0, 0, darkHeight);
    cairo_pattern_add_color_stop_rgb (gradient, 0.0, 0x1f / 255.0, 0x1f / 255.0, 0x1e / 255.0);
    cairo_pattern_add_color_stop_rgb (gradient, 1.0, 0x11 / 255.0, 0x11 / 255.0, 0x11 / 255.0);
    cairo_set_source (cr, gradient);
    cairo_rectangle (cr, 0, 0, pageWidth, darkHeight);
    cairo_fill (cr);
    cairo_pattern_destroy (gradient);

    // Pango counts letter spacing in 1024ths of a point, so 3200 is 3.125 points.
    const auto spaced = [] (const juce::String& words, int spacing)
    { return "<span letter_spacing=\"" + juce::String (spacing) + "\">" + escape (words) + "</span>"; };

    setColour (cr, coverInk);
    // Upper case comes before the escaping inside spaced; the other way round, "&amp;" would
    // become "&AMP;", which is not a valid entity.
    auto maker = text.layout (spaced (properties["maker"].toUpperCase(), 3200), { "Open Sans", 9.0, 600, false }, 0);
    text.draw (maker.get(), left, 74);

    setColour (cr, fromHex (0xf1f0eb));
    auto title = text.layout (spaced (properties["title"].toUpperCase(), 5200), { "Open Sans", 38.0, 600, false }, 0);
    text.draw (title.get(), left - 2, 96);

    setColour (cr, coverInk);
    auto subtitle = text.layout (escape (properties["subtitle"]), { "Open Sans", 12.5, 400, false }, measure);
    text.draw (subtitle.get(), left, 156);
    fillRect (cr, left, 190, 36, 2.2, fromHex (0xeb6046));

    const auto cover = properties["cover-figure"];
    if (cover.isNotEmpty())
    {
        const auto height = figures.getHeight (cover, measure);
        // The figure hangs from its lower edge, 46 points above the end of the dark area at y 494.
        // One that is 200 points high starts at 294, and a higher one grows up towards the
        // subtitle.
        const auto figureY = darkHeight - 46 - height;
        fillRect (cr, left - 1, figureY - 1, measure + 2, height + 2, fromHex (0x050505));
        figures.draw (text, cover, left, figureY, measure);
    }

    setColour (cr, headingInk);
    auto name = text.layout (escape (properties["document"]), { "Open Sans", 26.0, 600, false }, measure);
    text.draw (name.get(), left, 600);
    setColour (cr, quiet);
    auto version = text.layout (escape ("Version " + properties["version"] + " for Linux"),
                                { "Open Sans", 11.0, 400, false }, measure);
    text.draw (version.get(), left, 640);
}

// Draws the footer at once but leaves the running header to endPage, because which chapter it
// names is not known until the page's first block is drawn.
void PageComposer::beginPage (Pass& pass)
{
    ++pass.page;
    pass.pageOpen = true;
    pass.atPageTop = true;
    pass.y = top;

    auto* cr = pass.cr;
    const auto& text = *pass.text;
    const auto footer = document.properties["title"] + " " + document.properties["version"] +
                        juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + document.properties["document"];

    setColour (cr, quiet);
    auto footerLeft = text.plain (footer, runningFont);
    text.draw (footerLeft.get(), left, bottom + 20);
    auto number = text.plain (juce::String (pass.page), { "Open Sans", 7.8, 600, false });
    text.draw (number.get(), right - TextLayouter::width (number.get()), bottom + 20);
    hairline (cr, left, right, bottom + 15, 0.4, rule);

    // If chapter 2 begins halfway down page 5, this still holds chapter 1 for page 5 and holds
    // chapter 2 for page 6.
    pass.chapterAtPageStart = pass.chapter;
    pass.chapterAtPageTop = {};
}

// Draws the running header and emits the page. The cursor is left as it was, so beginPage has to
// run before more is drawn.
void PageComposer::endPage (Pass& pass)
{
    // The running header names the chapter the page opens with: one that starts at its top, else the one running on.
    const auto chapter = pass.chapterAtPageTop.isNotEmpty() ? pass.chapterAtPageTop : pass.chapterAtPageStart;
    // Pages before the first chapter, such as a contents page, get no running header.
    if (chapter.isNotEmpty())
    {
        setColour (pass.cr, quiet);
        auto layout = pass.text->plain (chapter, runningFont);
        pass.text->draw (layout.get(), right - TextLayouter::width (layout.get()), top - 30);
        hairline (pass.cr, left, right, top - 17, 0.4, rule);
    }
    cairo_show_page (pass.cr);
    pass.pageOpen = false;
}

// Opens a new page when the height does not fit. At y 760 a height of 38 would end at 798, past
// 779.89, so the page turns. Something too high for a whole page is drawn from the top and runs
// over, since another page would not help. Callers must read pass.y only after this call, and set
// their colour again, because the header and footer change it.
void PageComposer::ensureSpace (Pass& pass, double height)
{
    if (pass.y + height > bottom && ! pass.atPageTop)
    {
        endPage (pass);
        beginPage (pass);
    }
}

// The height that must be free for a block to start on this page. Headings and announcing
// paragraphs add the need of the block after them: a chapter, a section and a long paragraph ask
// for 56 + 28 + 38 = 122 points, so a heading is not left alone at the foot of a page. The
// recursion ends at a block that does not look further, or at the last one.
double PageComposer::minimumHeight (Pass& pass, size_t index)
{
    const auto& text = *pass.text;
    const auto& block = document.blocks[index];
    switch (block.kind)
    {
        case ManualBlock::Kind::heading:
        {
            const auto own = block.level == 1 ? 56.0 : 28.0;
            return own + (index + 1 < document.blocks.size() ? minimumHeight (pass, index + 1) : 0.0);
        }
        case ManualBlock::Kind::paragraph:
        {
            auto layout = text.layout (markupOf (block.text), bodyFont, measure, PANGO_ALIGN_LEFT, bodyLineSpacing);
            // With a colon at the end the full height counts: 25 points of text before a table
            // that needs 120 ask for 25 + 6.5 + 120 = 151.5.
            const auto height = TextLayouter::height (layout.get());
            // A paragraph that announces what follows ("... opens the menu:") stays with it.
            if (block.text.trimEnd().endsWithChar (':') && index + 1 < document.blocks.size())
                return height + paragraphAfter + minimumHeight (pass, index + 1);
            // Other paragraphs may run on to the next page, so a long one asks only for room to
            // begin.
            return juce::jmin (height, 38.0);
        }
        case ManualBlock::Kind::figure:
            return figures.getHeight (block.text, measure) + 24.0;
        case ManualBlock::Kind::table:
        {
            std::vector<double> widths;
            // The table is laid out here just to be measured; drawTable lays it out again.
            return tableKeepHeight (layoutTable (pass, block, widths));
        }
        case ManualBlock::Kind::note:
        case ManualBlock::Kind::bullets:
            return 36.0;
        case ManualBlock::Kind::contents:
        case ManualBlock::Kind::pageBreak:
            break;
    }
    return 0.0;
}

// Takes the next prepared heading rather than numbering anew. It must run after ensureSpace, or
// the page recorded could be the one before the break.
void PageComposer::drawHeading (Pass& pass, const ManualBlock& block)
{
    auto* cr = pass.cr;
    const auto& text = *pass.text;
    auto& heading = headings[pass.headingIndex++];
    if (! pass.final)
        heading.page = pass.page;

    if (block.level == 1)
    {
        pass.chapter = heading.number + "  " + InlineMarkup::toPlainText (heading.title);
        if (pass.atPageTop)
            pass.chapterAtPageTop = pass.chapter;
        if (! pass.atPageTop)
            pass.y += 16.0;
    }
    else if (! pass.atPageTop)
    {
        pass.y += 8.0;
    }

    const FontSpec font { "Open Sans", block.level == 1 ? 16.0 : 10.8, 600, false };
    const auto numberColour = block.level == 1 ? "#d9553b" : "#8a8984";
    auto layout = text.layout ("<span foreground=\"" + juce::String (numberColour) + "\">" + heading.number +
                                   "</span>   " + markupOf (heading.title),
                               font, measure);

    // Gives the target's position on the page explicitly, with the cursor before it moves past the
    // title, so a link lands at the heading's top.
    const auto attributes = "name='" + heading.destination + "' x=0 y=" + juce::String (pass.y, 1);
    cairo_tag_begin (cr, CAIRO_TAG_DEST, attributes.toRawUTF8());
    setColour (cr, headingInk);
    text.draw (layout.get(), left, pass.y);
    cairo_tag_end (cr, CAIRO_TAG_DEST);
    pass.y += TextLayouter::height (layout.get());

    if (block.level == 1)
    {
        pass.y += 5.0;
        hairline (cr, left, right, pass.y, 0.6, rule);
        pass.y += 10.0;
    }
    else
    {
        pass.y += 3.5;
    }

    // A chapter goes to the outline's root and becomes the parent of the sections that follow it.
    if (pass.final)
    {
        const auto link = "dest='" + heading.destination + "'";
        const auto title = heading.number + "  " + InlineMarkup::toPlainText (heading.title);
        const auto id = cairo_pdf_surface_add_outline (
            pass.surface, block.level == 1 ? CAIRO_PDF_OUTLINE_ROOT : pass.chapterOutline, title.toRawUTF8(),
            link.toRawUTF8(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
        if (block.level == 1)
            pass.chapterOutline = id;
    }
}

// Lists the headings from prepare, so it is complete although none of them may have been drawn
// yet.
void PageComposer::drawContents (Pass& pass)
{
    auto* cr = pass.cr;
    const auto& text = *pass.text;

    setColour (cr, headingInk);
    auto title = text.layout ("Contents", { "Open Sans", 16.0, 600, false }, measure);
    text.draw (title.get(), left, pass.y);
    pass.y += TextLayouter::height (title.get()) + 5.0;
    hairline (cr, left, right, pass.y, 0.6, rule);
    pass.y += 14.0;

    for (const auto& heading : headings)
    {
        const auto chapter = heading.level == 1;
        const FontSpec font { "Open Sans", chapter ? 10.0 : 9.0, chapter ? 600 : 400, false };
        const auto indent = chapter ? 0.0 : 22.0;
        // Chapters are set apart by extra space, except the first entry; comparing addresses works
        // because the loop variable refers into the list itself.
        if (chapter && &heading != &headings.front())
            pass.y += 6.0;

        auto number = text.layout (heading.number, font, 0);
        auto name = text.layout (markupOf (heading.title), font, 0);
        // The measuring run has no page numbers yet and prints 0. That leaves the breaks
        // unchanged, since the line height comes from the title and the number only affects how
        // far the dots reach.
        auto page = text.layout (juce::String (pass.final ? heading.page : 0), font, 0);
        const auto lineHeight = TextLayouter::height (name.get());
        // Comes before the link tag opens, so that a page break cannot fall between the tag's
        // beginning and its end.
        ensureSpace (pass, lineHeight);

        const auto link = "dest='" + heading.destination + "'";
        cairo_tag_begin (cr, CAIRO_TAG_LINK, link.toRawUTF8());
        setColour (cr, chapter ? accent : quiet);
        text.draw (number.get(), left + indent, pass.y);
        setColour (cr, chapter ? headingInk : ink);
        const auto nameX = left + indent + (chapter ? 22.0 : 28.0);
        text.draw (name.get(), nameX, pass.y);
        const auto pageWidthNow = TextLayouter::width (page.get());
        text.draw (page.get(), right - pageWidthNow, pass.y);

        // Dotted leaders between the title and its page.
        const auto baseline = pass.y + TextLayouter::baseline (name.get());
        const auto from = nameX + TextLayouter::width (name.get()) + 6.0, to = right - pageWidthNow - 6.0;
        setColour (cr, rule);
        // Dots sit on multiples of 4 points from the page's left edge, so they line up from one
        // entry to the next. A title ending so that from is 150.3 gets its first dot at 152. When
        // the title reaches the page number there are none.
        for (auto dotX = std::ceil (from / 4.0) * 4.0; dotX < to; dotX += 4.0)
            fillDot (cr, dotX, baseline - 0.6, 0.55);
        cairo_tag_end (cr, CAIRO_TAG_LINK);

        pass.y += lineHeight + (chapter ? 3.0 : 1.5);
    }
    pass.y += 10.0;
}

// Draws a layout line by line, so that a text can continue on the next page. Pango's units are
// divided by PANGO_SCALE to give points.
void PageComposer::flowLines (Pass& pass, PangoLayout* layout, double x, unsigned colour)
{
    auto* iter = pango_layout_get_iter (layout);
    do
    {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents (iter, nullptr, &logical);
        const auto lineTop = logical.y / static_cast<double> (PANGO_SCALE);
        const auto baseline = pango_layout_iter_get_baseline (iter) / static_cast<double> (PANGO_SCALE);
        auto* line = pango_layout_iter_get_line_readonly (iter);

        // The advance to the next line holds the line spacing; the last line uses its own height.
        auto* probe = pango_layout_iter_copy (iter);
        double advance = logical.height / static_cast<double> (PANGO_SCALE);
        if (pango_layout_iter_next_line (probe))
        {
            PangoRectangle nextLogical;
            pango_layout_iter_get_line_extents (probe, nullptr, &nextLogical);
            // Measured from line top to line top: lines at 0 and 17 give an advance of 17 even if
            // the line itself is lower.
            advance = (nextLogical.y - logical.y) / static_cast<double> (PANGO_SCALE);
        }
        pango_layout_iter_free (probe);

        // Asks for the line's own height and not the advance, so the spacing below a line does not
        // push it to the next page.
        ensureSpace (pass, logical.height / static_cast<double> (PANGO_SCALE));
        // Set for each line because a page turn just above leaves the footer's colour behind.
        setColour (pass.cr, fromHex (colour));
        // Taking the line's top off its baseline moves the line to the cursor, wherever it sits in
        // the layout. With a line top of 25, a baseline of 34 and the cursor at 66, the text
        // stands on 75.
        cairo_move_to (pass.cr, x + logical.x / static_cast<double> (PANGO_SCALE), pass.y + baseline - lineTop);
        pango_cairo_show_layout_line (pass.cr, line);
        pass.y += advance;
        pass.atPageTop = false;
    } while (pango_layout_iter_next_line (iter));
    pango_layout_iter_free (iter);
}

void PageComposer::drawParagraph (Pass& pass, const juce::String& markup, double indent, double after)
{
    auto layout = pass.text->layout (markup, bodyFont, measure - indent, PANGO_ALIGN_LEFT, bodyLineSpacing);
    flowLines (pass, layout.get(), left + indent, inkHex);
    pass.y += after;
}

void PageComposer::drawBullets (Pass& pass, const ManualBlock& block)
{
    constexpr double indent = 13.0;
    for (int i = 0; i < block.items.size(); ++i)
    {
        auto layout = pass.text->layout (markupOf (block.items[i]), bodyFont, measure - indent, PANGO_ALIGN_LEFT,
                                         bodyLineSpacing);
        // The dot is drawn before the text, so the room for the item's start is secured first;
        // otherwise flowLines could turn the page and leave the dot behind.
        ensureSpace (pass, juce::jmin (TextLayouter::height (layout.get()), 24.0));
        const auto baseline = pass.y + TextLayouter::baseline (layout.get());
        setColour (pass.cr, accent);
        fillDot (pass.cr, left + 3.2, baseline - 3.1, 1.6);
        flowLines (pass, layout.get(), left + indent, inkHex);
        pass.y += i + 1 < block.items.size() ? 2.5 : paragraphAfter;
    }
}

// A note is drawn in one piece and not split over pages. Its height is needed before the text is
// drawn because the fill lies underneath: 30 points of text make a box of 43 and move the cursor
// by 52.
void PageComposer::drawNote (Pass& pass, const ManualBlock& block)
{
    constexpr double padX = 10.0, padY = 6.5;
    auto layout = pass.text->layout (markupOf (block.text), noteFont, measure - 2 * padX, PANGO_ALIGN_LEFT, 1.28);
    const auto height = TextLayouter::height (layout.get()) + 2 * padY;
    ensureSpace (pass, height);
    fillRect (pass.cr, left, pass.y, measure, height, noteFill);
    fillRect (pass.cr, left, pass.y, 2.2, height, accent);
    setColour (pass.cr, ink);
    pass.text->draw (layout.get(), left + padX, pass.y + padY);
    pass.y += height + 9.0;
}

// One laid-out row. cells and icons run in parallel, one entry per column; an icon cell still has
// an empty layout so that the indices agree, and a text cell has an empty icon name.
struct PageComposer::TableRow
{
    std::vector<TextLayouter::Layout> cells;
    juce::StringArray icons;
    double height = 0.0;
};

// Shares the measure among the columns by weight and lays out the cells to fit: weights 3 and 6
// give 157.092 and 314.184 points. Needs a weight for each column, since widths is indexed by
// cell.
std::vector<PageComposer::TableRow> PageComposer::layoutTable (Pass& pass, const ManualBlock& block,
                                                               std::vector<double>& widths)
{
    int totalWeight = 0;
    for (auto weight : block.columnWeights)
        totalWeight += weight;
    widths.clear();
    for (auto weight : block.columnWeights)
        widths.push_back (measure * weight / totalWeight);

    std::vector<TableRow> rows;
    for (size_t r = 0; r < block.rows.size(); ++r)
    {
        const auto head = r == 0;
        const auto& cells = block.rows[r];
        const FontSpec font { tableFont.family, tableFont.size, head ? 600 : 400, false };
        TableRow row;
        for (int c = 0; c < cells.size(); ++c)
        {
            // A cell "@icon power" yields the name "power" and is drawn as a button instead of
            // text.
            const auto icon =
                cells[c].startsWith ("@icon ") ? cells[c].fromFirstOccurrenceOf (" ", false, false) : juce::String();
            row.icons.add (icon);
            auto markup = icon.isNotEmpty() ? juce::String() : markupOf (cells[c]);
            // The first column of the body rows is set bold, as a label for its row.
            if (c == 0 && ! head && icon.isEmpty())
                markup = "<span weight=\"600\">" + markup + "</span>";
            row.cells.push_back (
                pass.text->layout (markup, font, widths[(size_t) c] - 2 * cellPadX, PANGO_ALIGN_LEFT, 1.2));
            // The tallest cell sets the row's height. The 15 points for an icon must match the
            // side used in drawTable; a row with nothing higher ends up at 15 + 6.8 = 21.8.
            row.height =
                juce::jmax (row.height, icon.isNotEmpty() ? 15.0 : TextLayouter::height (row.cells.back().get()));
        }
        row.height += 2 * cellPadY;
        rows.push_back (std::move (row));
    }
    return rows;
}

// How much of a table has to fit before it may start. Ten rows of 22 points make 220, so the whole
// table is kept together; twenty make 440, over the limit, so only the first three rows count, 66
// points.
double PageComposer::tableKeepHeight (const std::vector<TableRow>& rows)
{
    double whole = 0.0, start = 0.0;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        whole += rows[r].height;
        if (r < 3)
            start = whole;
    }
    return whole <= keepTogetherLimit ? whole : start;
}

// Needs at least the header row, which is drawn first and again on each page the table continues
// on.
void PageComposer::drawTable (Pass& pass, const ManualBlock& block)
{
    auto* cr = pass.cr;
    const auto& text = *pass.text;
    std::vector<double> widths;
    auto rows = layoutTable (pass, block, widths);

    const auto drawRow = [&] (TableRow& row, bool head, bool shaded)
    {
        if (head || shaded)
            fillRect (cr, left, pass.y, measure, row.height, head ? tableHeadFill : zebra);
        auto x = left;
        for (size_t c = 0; c < row.cells.size(); ++c)
        {
            if (row.icons[(int) c].isNotEmpty())
            {
                constexpr double side = 15.0;
                ManualFigures::drawButtonIcon (cr, row.icons[(int) c], x + cellPadX, pass.y + (row.height - side) / 2.0,
                                               side);
            }
            else
            {
                setColour (cr, head ? tableHeadInk : ink);
                text.draw (row.cells[c].get(), x + cellPadX, pass.y + cellPadY);
            }
            x += widths[c];
        }
        pass.y += row.height;
        if (! head)
            hairline (cr, left, right, pass.y, 0.35, rule);
    };

    // Small tables stay on one page; long ones start with at least two rows under their header.
    ensureSpace (pass, tableKeepHeight (rows));
    drawRow (rows.front(), true, false);
    for (size_t r = 1; r < rows.size(); ++r)
    {
        // Turns the page directly instead of through ensureSpace, because the header has to be
        // repeated and because atPageTop stays true throughout a table that opened its page, which
        // would hold ensureSpace back.
        if (pass.y + rows[r].height > bottom)
        {
            endPage (pass);
            beginPage (pass);
            drawRow (rows.front(), true, false);
        }
        // Shading follows the row's place in the table, not on the page, so the alternation
        // carries on across a break.
        drawRow (rows[r], false, r % 2 == 0);
    }
    pass.y += 10.0;
}

// Figures are numbered in the order they are drawn, starting from 1 in each run. The caption is
// laid out first so that its height counts and it stays on the figure's page.
void PageComposer::drawFigure (Pass& pass, const ManualBlock& block)
{
    const auto& text = *pass.text;
    const auto height = figures.getHeight (block.text, measure);
    auto caption = text.layout ("<span weight=\"600\">Figure " + juce::String (++pass.figureNumber) + "</span>   " +
                                    markupOf (block.caption),
                                captionFont, measure, PANGO_ALIGN_CENTER);
    ensureSpace (pass, height + 8.0 + TextLayouter::height (caption.get()));

    pass.y += 2.0;
    figures.draw (text, block.text, left, pass.y, measure);
    pass.y += height + 7.0;
    setColour (pass.cr, quiet);
    text.draw (caption.get(), left, pass.y);
    pass.y += TextLayouter::height (caption.get()) + 12.0;
}
} // namespace kest::manual
