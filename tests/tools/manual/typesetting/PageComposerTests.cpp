/*
 * Typesets small sources into a real PDF and reads the result back with the poppler tools. The
 * fixture's write() parses the source, composes it with the loaded fonts and writes it to a
 * temporary file, handing back the first failure as a juce::Result. The tests then look at the
 * text page by page, at the error message, or at the bytes of the file.
 */
#include "PopplerTools.h"

#include "ManualSource.h"
#include "PageComposer.h"

namespace kest::manual::test
{
namespace
{
struct ComposerFixture : ::testing::Test
{
    // A font that does not load is a fatal failure, after which gtest skips the test body.
    void SetUp() override
    {
        const juce::File folder (KEST_TEST_FONT_FOLDER);
        for (const auto* name :
             { "open-sans/OpenSans-Regular.ttf", "open-sans/OpenSans-Semibold.ttf", "open-sans/OpenSans-Bold.ttf",
               "open-sans/OpenSans-Italic.ttf", "dejavu/DejaVuSansMono.ttf" })
            ASSERT_TRUE (fonts.addFontFile (folder.getChildFile (name)).wasOk()) << name;
    }

    // Parsing and composing errors come back through the same result, so a caller cannot tell from
    // it which stage refused the source.
    juce::Result write (const juce::String& source)
    {
        ManualDocument document;
        if (auto result = ManualSource::parse (source, document); result.failed())
            return result;
        PageComposer composer (document, fonts, figures);
        PageComposer::Options options;
        options.title = "Test";
        // A fixed time, since the date goes into the PDF and the clock would make two runs differ.
        // Months count from 0 in juce::Time, so this is 1 March 2024.
        options.creationTime = juce::Time (2024, 2, 1, 12, 0);
        return composer.writePdf (pdf, options);
    }

    FontLibrary fonts;
    ManualFigures figures;
    // Must be declared before pdf, which takes its path from it; its destructor deletes the file.
    juce::TemporaryFile scratch { ".pdf" };
    juce::File pdf = scratch.getFile();
};

// Rows are numbered from 0, so 90 rows end with "row 89".
juce::String longTable (int rows)
{
    juce::String table = "| Setting | Meaning |\n|---|------|\n";
    for (int i = 0; i < rows; ++i)
        table << "| row " << i << " | a cell with enough words to be a row of a real table |\n";
    return table;
}

TEST_F (ComposerFixture, ContentsGiveThePageEachHeadingLandsOn)
{
    juce::String source = "@contents\n@pagebreak\n\n# First chapter\nSome text.\n\n";
    // The long table pushes the second chapter onto a later page, so the contents have to show
    // differing page numbers.
    source << longTable (90) << "\n# Second chapter\nMore text.\n\n## A section\nThe end.\n";
    ASSERT_TRUE (write (source).wasOk());

    const auto pages = PopplerTools::pages (pdf);
    ASSERT_GE (pages, 3);
    const auto contents = PopplerTools::text (pdf, 1, 1);

    for (const auto* title : { "First chapter", "Second chapter", "A section" })
    {
        int page = 0;
        // Starts at page 2 because page 1 is the contents, which hold every title, and stops at
        // the first page that has this one.
        for (int p = 2; p <= pages && page == 0; ++p)
            if (PopplerTools::text (pdf, p, p).contains (juce::String (title) + " "))
                page = p;
        ASSERT_GT (page, 0) << title;
        // The number must directly follow the title: a chapter found on page 2 needs "First
        // chapter 2" in the contents.
        EXPECT_TRUE (contents.contains (juce::String (title) + " " + juce::String (page))) << title << " " << contents;
    }
    EXPECT_TRUE (contents.contains ("1 First chapter"));
    EXPECT_TRUE (contents.contains ("2.1 A section"));
}

TEST_F (ComposerFixture, ALongTableCarriesItsHeaderOntoEveryPage)
{
    ASSERT_TRUE (write ("# Chapter\n\n" + longTable (90)).wasOk());
    const auto pages = PopplerTools::pages (pdf);
    ASSERT_GE (pages, 2);
    // The source gives the header once, so finding it on every page shows that it is repeated.
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE (PopplerTools::text (pdf, p, p).contains ("Setting Meaning")) << "page " << p;
    EXPECT_TRUE (PopplerTools::text (pdf, pages, pages).contains ("row 89"));
}

TEST_F (ComposerFixture, AFaultyDocumentLeavesThePreviousFileAsItWas)
{
    // Known text in the target shows afterwards whether a failed write touched it.
    ASSERT_TRUE (pdf.replaceWithText ("the manual before"));
    // The fixture leaves its figures without a panel picture, so "panel" is refused just like an
    // unknown name.
    const struct
    {
        const char* source;
        const char* message;
    } cases[] = {
        { "# Chapter\n\n@figure waveform | none\n", "line 3: no figure \"waveform\"" },
        { "# Chapter\n\nAn **unclosed span.\n", "line 3: unclosed **" },
        { "## Section first\n", "line 1: a section before any chapter" },
        { "# Chapter\n\n@figure panel | the panel without its picture\n", "line 3: no figure \"panel\"" },
    };
    for (const auto& c : cases)
    {
        const auto result = write (c.source);
        ASSERT_TRUE (result.failed()) << c.source;
        EXPECT_TRUE (result.getErrorMessage().startsWith (c.message)) << result.getErrorMessage();
        EXPECT_EQ (pdf.loadFileAsString(), "the manual before");
    }
}

TEST_F (ComposerFixture, TheSameSourceGivesTheSameFile)
{
    const juce::String source = "@title Kest Arvel\n@document User Manual\n\n@contents\n\n# Chapter\nText "
                                "with `code` and **strong** words.\n\n@figure toolbar | The toolbar\n";
    ASSERT_TRUE (write (source).wasOk());
    // Both runs write to the same path, so the first result is held in memory.
    juce::MemoryBlock first;
    ASSERT_TRUE (pdf.loadFileAsData (first));
    ASSERT_TRUE (write (source).wasOk());
    juce::MemoryBlock second;
    ASSERT_TRUE (pdf.loadFileAsData (second));
    EXPECT_EQ (first, second);
    // The year comes from the fixed creation time, which shows that the clock is not used; two
    // quick runs could otherwise agree by chance.
    EXPECT_TRUE (PopplerTools::run ({ "pdfinfo", pdf.getFullPathName() }).contains ("2024"));
}

TEST (FontLibrary, RefusesFilesThatAreNoFonts)
{
    FontLibrary fonts;
    EXPECT_TRUE (fonts.addFontFile (juce::File ("/nonexistent/font.ttf")).failed());
    // The suffix is that of a font, so the refusal has to come from the content.
    juce::TemporaryFile notAFont (".ttf");
    ASSERT_TRUE (notAFont.getFile().replaceWithText ("plain text"));
    EXPECT_TRUE (fonts.addFontFile (notAFont.getFile()).failed());
}
} // namespace
} // namespace kest::manual::test
