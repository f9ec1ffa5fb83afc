#pragma once

#include "InlineMarkup.h"
#include "ManualDocument.h"
#include "ManualFigures.h"

namespace kest::manual
{
/** Sets the manual on A4 pages and writes it as a PDF: a cover, a contents page with links, numbered chapters and
    sections with the PDF's outline, tables that carry their header row over page breaks, notes, figures, and a
    running header and footer. Lays everything out twice: once to learn the page of every heading, once to write. */
class PageComposer
{
public:
    struct Options
    {
        /** The PDF's metadata. */
        juce::String title, author, subject, creator;
        /** The creation date written into the PDF; fixed by the caller so that a rebuild gives the same file. */
        juce::Time creationTime;
    };

    PageComposer (const ManualDocument& document, const FontLibrary& fonts, const ManualFigures& figures);
    ~PageComposer();

    /** Checks every text and figure first, then writes the file; fails without touching it on a fault. */
    [[nodiscard]] juce::Result writePdf (const juce::File& file, const Options& options);

    /** Pages of the last written PDF. */
    int getNumPages() const noexcept { return pagesWritten; }

private:
    struct Heading
    {
        int level = 1;
        juce::String number, title, destination;
        int page = 0;
    };
    struct Pass;
    struct TableRow;

    juce::Result prepare();
    juce::Result render (cairo_surface_t* surface, bool final);

    void drawCover (Pass& pass);
    void beginPage (Pass& pass);
    void endPage (Pass& pass);
    void ensureSpace (Pass& pass, double height);
    double minimumHeight (Pass& pass, size_t blockIndex);

    void drawHeading (Pass& pass, const ManualBlock& block);
    void drawContents (Pass& pass);
    void drawParagraph (Pass& pass, const juce::String& markup, double indent, double after);
    void drawBullets (Pass& pass, const ManualBlock& block);
    void drawNote (Pass& pass, const ManualBlock& block);
    void drawTable (Pass& pass, const ManualBlock& block);
    std::vector<TableRow> layoutTable (Pass& pass, const ManualBlock& block, std::vector<double>& widths);
    static double tableKeepHeight (const std::vector<TableRow>& rows);
    void drawFigure (Pass& pass, const ManualBlock& block);
    void flowLines (Pass& pass, PangoLayout* layout, double x, unsigned colourHex);

    juce::String markupOf (const juce::String& source) const;

    const ManualDocument& document;
    const FontLibrary& fonts;
    const ManualFigures& figures;
    InlineMarkup::Style inlineStyle;
    std::vector<Heading> headings;
    int pagesWritten = 0;

    JUCE_DECLARE_NON_COPYABLE (PageComposer)
};
} // namespace kest::manual
