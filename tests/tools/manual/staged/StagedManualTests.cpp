/*
 * Checks the finished PDF named by KEST_TEST_USER_MANUAL through the poppler command line tools,
 * against the live product catalog, the manual's markup source and the panel picture. Each test
 * extracts the text or the image list anew, so none depends on another having run.
 * PopplerTools::text joins words with single spaces, so an expected phrase is found even where the
 * page wraps it.
 */
#include "PopplerTools.h"

#include "InlineMarkup.h"
#include "ManualSource.h"

#include "product/core/resources/Catalog.h"

#include <juce_graphics/juce_graphics.h>

namespace kest::manual::test
{
namespace
{
const juce::File manual (KEST_TEST_USER_MANUAL);

TEST (StagedManual, LiesInTheSystemFolderUnderTheNameTheMenuOpens)
{
    EXPECT_EQ (manual.getFileName(), "Vantorel Kest - User Manual.pdf");
    EXPECT_EQ (manual.getParentDirectory().getFileName(), "Kest Arvel");
    EXPECT_EQ (manual.getParentDirectory().getParentDirectory().getFileName(), "Vantorel");
    ASSERT_TRUE (manual.existsAsFile());
    EXPECT_GT (PopplerTools::pages (manual), 1);
}

TEST (StagedManual, NamesEveryControlOfTheProduct)
{
    const auto text = PopplerTools::text (manual);
    const Catalog catalog;
    const auto effect = catalog.createEffect (Catalog::effectClassId);
    ASSERT_NE (effect, nullptr);
    // The exact count keeps the loop below from passing on an effect without parameters, and stops
    // the test here when a parameter is added or removed.
    ASSERT_EQ (effect->getNumParameters(), 12);
    for (int i = 0; i < effect->getNumParameters(); ++i)
        EXPECT_TRUE (text.contains (effect->getParameter (i)->getDisplayName()))
            << effect->getParameter (i)->getDisplayName();
}

TEST (StagedManual, HoldsEveryChapterAndSectionOfItsSourceInItsContentsAndItsBody)
{
    ManualDocument document;
    ASSERT_TRUE (ManualSource::parse (juce::File (KEST_TEST_USER_MANUAL_SOURCE).loadFileAsString(), document).wasOk());
    // Page 2 alone counts as the contents and page 3 onwards as the body, so the contents must fit
    // on one page. A title that stands only on the cover satisfies neither check.
    const auto contents = PopplerTools::text (manual, 2, 2);
    const auto body = PopplerTools::text (manual, 3);

    juce::StringArray titles;
    for (const auto& block : document.blocks)
        if (block.kind == ManualBlock::Kind::heading)
            titles.add (InlineMarkup::toPlainText (block.text));

    // Without this check a source with no headings would pass the loop below. The "|" between
    // titles keeps a match from running across two of them.
    for (const auto* expected : { "Front panel", "Toolbar", "Presets", "Sticky notes", "Preferences", "Audio settings",
                                  "Files and folders on Linux", "Linux notes" })
        EXPECT_TRUE (titles.joinIntoString ("|").containsIgnoreCase (expected)) << expected;
    for (const auto& title : titles)
    {
        EXPECT_TRUE (contents.contains (title)) << title;
        EXPECT_TRUE (body.contains (title)) << title;
    }
}

TEST (StagedManual, ShowsTheProgramsOwnRangesAndLeavesNoPlaceholderBehind)
{
    const auto text = PopplerTools::text (manual);
    // U+2212, which InlineMarkup sets for the hyphen before a number; searching for an ASCII "-10"
    // would miss it.
    const auto minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    EXPECT_TRUE (text.contains (minus + "10 to +10")) << "the input and output range of the engine";
    EXPECT_TRUE (text.contains ("Narrow, Normal, Wide"));
    EXPECT_TRUE (text.contains ("Ver. 1.2.5"));
    // Either brace alone fails this, so a half expanded placeholder is caught too.
    EXPECT_FALSE (text.containsAnyOf ("{}"));
    EXPECT_FALSE (text.contains (minus + "1000"));
}

TEST (StagedManual, TellsWhereTheFilesLiveOnLinux)
{
    const auto text = PopplerTools::text (manual);
    for (const auto* name : { "presets.db", "preferences.xml", "standalone.xml", "versioncheck.xml", "default.bin",
                              "initial.bin", "~/.config/Vantorel/Kest Arvel", "$XDG_CONFIG_HOME", "KEST_DATA_ROOT",
                              "KEST_SYSTEM_ROOT", ".vrp", "ALSA", "JACK" })
        EXPECT_TRUE (text.contains (name)) << name;
}
TEST (StagedManual, ShowsTheFrontPanelFromTheAssetGeneratorsPicture)
{
    const auto picture = juce::ImageFileFormat::loadFrom (juce::File (KEST_TEST_PANEL_PICTURE));
    ASSERT_TRUE (picture.isValid());

    // page, num, type, width, height...: the panel on the cover and in its chapter, at full resolution, without the
    // empty toolbar band (40 logical pixels at 200 %) that the composite has on top.
    juce::StringArray pages;
    for (const auto& line : PopplerTools::images (manual))
    {
        juce::StringArray columns;
        columns.addTokens (line, " ", "");
        columns.removeEmptyStrings();
        ASSERT_GT (columns.size(), 4) << line;
        // Every row is checked, so any other bitmap in the manual fails here, as does a
        // transparency mask, which pdfimages lists as a row of type "smask".
        EXPECT_EQ (columns[2], "image");
        EXPECT_EQ (columns[3].getIntValue(), picture.getWidth());
        EXPECT_EQ (columns[4].getIntValue(), picture.getHeight() - 80);
        pages.add (columns[0]);
    }
    // Also catches a PDF without images, for which the loop above checks nothing.
    ASSERT_TRUE (pages.contains ("1")) << "the cover";
    // The rows come in page order, so the last one is the picture furthest into the manual.
    const auto chapterPage = pages[pages.size() - 1].getIntValue();
    EXPECT_TRUE (PopplerTools::text (manual, chapterPage, chapterPage).contains ("The front panel"));
}
} // namespace
} // namespace kest::manual::test
