/*
 * Checks the finished manual PDF against what it has to agree with: its own source text, the
 * product's parameters and the front panel picture. Text, page counts and images are read through
 * PopplerTools, while the file's structure, outline and links come from qpdf, mostly as JSON. The
 * expected headings are worked out afresh from the manual's source and compared with what the PDF
 * holds. Several tests rely on a fixed layout: the cover is page 1, the contents fill page 2 alone
 * and the body starts on page 3. The tests only read these files and share no changing state, so
 * they can run in any order.
 */
#include "PopplerTools.h"

#include "InlineMarkup.h"
#include "ManualSource.h"

#include "product/core/resources/Catalog.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace kest::manual::test
{
namespace
{
const juce::File manual (KEST_TEST_USER_MANUAL);

/** qpdf run with these arguments: its exit code and what it wrote, its messages with its output when asked. */
struct QpdfRun
{
    // Stays -1 when qpdf could not be started, so a check for 0 fails as well.
    int exitCode = -1;
    juce::String output;
};

// Leave the messages out when the output is parsed as JSON, since they would be mixed into the
// same text.
QpdfRun qpdf (const juce::StringArray& arguments, bool withMessages = false)
{
    juce::StringArray command { "qpdf" };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | (withMessages ? juce::ChildProcess::wantStdErr : 0)))
    {
        ADD_FAILURE() << "qpdf does not run; scripts/setup installs it";
        return {};
    }
    QpdfRun run;
    // Read before waiting: a child that fills the pipe while nobody reads it blocks and would not
    // exit. The exit code is fetched only after the wait, which lasts at most 30 seconds.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** The manual's headings as its outline and its destinations name them: "3.1  Controls" and "section-3.1". */
struct NumberedHeading
{
    juce::String title, destination;
};

// Counts chapters and sections along the source, so the headings must be visited in document
// order. Levels 1, 2, 2, 1, 2 give the numbers 1, 1.1, 1.2, 2 and 2.1; a level other than 1 counts
// as a section.
std::vector<NumberedHeading> numberedHeadings()
{
    ManualDocument document;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // list.
    EXPECT_TRUE (ManualSource::parse (juce::File (KEST_TEST_USER_MANUAL_SOURCE).loadFileAsString(), document).wasOk());
    std::vector<NumberedHeading> headings;
    int chapter = 0, section = 0;
    for (const auto& block : document.blocks)
        if (block.kind == ManualBlock::Kind::heading)
        {
            if (block.level == 1)
            {
                ++chapter;
                section = 0;
            }
            const auto number =
                block.level == 1 ? juce::String (chapter) : juce::String (chapter) + "." + juce::String (++section);
            // The two spaces between number and title are part of the comparison with the outline,
            // which is made on the exact string.
            headings.push_back ({ number + "  " + InlineMarkup::toPlainText (block.text), "section-" + number });
        }
    return headings;
}

// Adds each entry before its children, which puts a nested outline into reading order: chapter 1,
// 1.1, 1.2, chapter 2. Titles and pages grow together, so equal indices belong to the same entry.
// An entry whose "kids" is missing or empty ends the recursion.
void collectOutlineTitles (const juce::var& entries, juce::StringArray& titles, juce::Array<int>& pages)
{
    if (const auto* list = entries.getArray())
        for (const auto& entry : *list)
        {
            titles.add (entry["title"].toString());
            pages.add ((int) entry["destpageposfrom1"]);
            collectOutlineTitles (entry["kids"], titles, pages);
        }
}

TEST (StagedManual, LiesInTheSystemFolderUnderTheNameTheMenuOpens)
{
    EXPECT_EQ (manual.getFileName(), "Vantorel Kest - User Manual.pdf");
    EXPECT_EQ (manual.getParentDirectory().getFileName(), "Kest Arvel");
    EXPECT_EQ (manual.getParentDirectory().getParentDirectory().getFileName(), "Vantorel");
    // The names above are checked on the path alone; from here on the file itself is needed.
    ASSERT_TRUE (manual.existsAsFile());
    EXPECT_GT (PopplerTools::pages (manual), 1);
}

TEST (StagedManual, NamesEveryControlOfTheProduct)
{
    const auto text = PopplerTools::text (manual);
    const Catalog catalog;
    const auto effect = catalog.createEffect (Catalog::effectClassId);
    ASSERT_NE (effect, nullptr);
    // Pins the number of parameters, so adding or removing one fails here until the test is looked
    // at again.
    ASSERT_EQ (effect->getNumParameters(), 12);
    for (int i = 0; i < effect->getNumParameters(); ++i)
        EXPECT_TRUE (text.contains (effect->getParameter (i)->getDisplayName()))
            << effect->getParameter (i)->getDisplayName();
}

TEST (StagedManual, HoldsEveryChapterAndSectionOfItsSourceInItsContentsAndItsBody)
{
    ManualDocument document;
    ASSERT_TRUE (ManualSource::parse (juce::File (KEST_TEST_USER_MANUAL_SOURCE).loadFileAsString(), document).wasOk());
    // The contents are read apart from the body, so a title found in one cannot hide its absence
    // from the other. Leaving out the last page reads to the end of the document.
    const auto contents = PopplerTools::text (manual, 2, 2);
    const auto body = PopplerTools::text (manual, 3);

    juce::StringArray titles;
    for (const auto& block : document.blocks)
        if (block.kind == ManualBlock::Kind::heading)
            titles.add (InlineMarkup::toPlainText (block.text));

    // Fixed topics, because the loop below takes its titles from the source and would not notice a
    // chapter dropped there. The "|" between titles keeps a phrase from matching across two
    // neighbours.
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
    // The typographic minus sign U+2212 as UTF-8 bytes; a plain hyphen in the manual would not
    // match.
    const auto minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    EXPECT_TRUE (text.contains (minus + "10 to +10")) << "the input and output range of the engine";
    EXPECT_TRUE (text.contains ("Narrow, Normal, Wide"));
    EXPECT_TRUE (text.contains ("Ver. 1.2.5"));
    // Fails on either brace alone, not just on the pair.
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
    // Every image in the PDF has to be the panel picture, so adding any other illustration to the
    // manual fails here.
    for (const auto& line : PopplerTools::images (manual))
    {
        juce::StringArray columns;
        columns.addTokens (line, " ", "");
        columns.removeEmptyStrings();
        // Guards the column indices up to 4 used below.
        ASSERT_GT (columns.size(), 4) << line;
        EXPECT_EQ (columns[2], "image");
        EXPECT_EQ (columns[3].getIntValue(), picture.getWidth());
        EXPECT_EQ (columns[4].getIntValue(), picture.getHeight() - 80);
        pages.add (columns[0]);
    }
    ASSERT_TRUE (pages.contains ("1")) << "the cover";
    // The rows come in page order, so the last one is the panel in its chapter. The assertion
    // above also ensures that the list is not empty.
    const auto chapterPage = pages[pages.size() - 1].getIntValue();
    EXPECT_TRUE (PopplerTools::text (manual, chapterPage, chapterPage).contains ("The front panel"));
}
} // namespace
} // namespace kest::manual::test

namespace kest::manual::test
{
namespace
{
TEST (StagedManual, PassesQpdfsCheckWithoutAWarning)
{
    // The messages are asked for so that warnings show up in the output searched below.
    const auto run = qpdf ({ "--check", manual.getFullPathName() }, true);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (run.output.containsIgnoreCase ("warning")) << run.output;
    EXPECT_TRUE (run.output.contains ("No syntax or stream encoding errors found")) << run.output;
}

TEST (StagedManual, KeepsAnOutlineEntryAndAContentsLinkToTheRightPlaceForEveryHeading)
{
    const auto headings = numberedHeadings();
    // Keeps the comparisons below from passing on two empty lists.
    ASSERT_GE (headings.size(), 10u);

    // The outline: every heading in order, each leading to a page of the body.
    const auto outlines =
        juce::JSON::parse (qpdf ({ "--json", "--json-key=outlines", manual.getFullPathName() }).output);
    juce::StringArray titles;
    juce::Array<int> pages;
    // Output that is not valid JSON parses to a void value and stops the test here.
    ASSERT_TRUE (outlines["outlines"].isArray());
    collectOutlineTitles (outlines["outlines"], titles, pages);
    juce::StringArray expectedTitles;
    for (const auto& heading : headings)
        expectedTitles.add (heading.title);
    EXPECT_EQ (titles, expectedTitles);
    for (const auto page : pages)
        EXPECT_GE (page, 3) << "after the cover and the contents";

    // The links: one for each heading, each to a named destination on a page of the document.
    const auto document = juce::JSON::parse (qpdf ({ "--json", "--json-key=qpdf", manual.getFullPathName() }).output);
    // The second element maps keys such as "obj:7 0 R" to the objects of the file.
    ASSERT_TRUE (document["qpdf"].isArray() && document["qpdf"].size() == 2);
    auto* objects = document["qpdf"][1].getDynamicObject();
    ASSERT_NE (objects, nullptr);
    juce::StringArray linkTargets;
    std::map<juce::String, juce::String> destinations; // name → page object
    for (const auto& object : objects->getProperties())
    {
        // Void for objects without a "value", such as streams; the lookups below then find nothing
        // and the object is passed over.
        const auto value = object.value["value"];
        if (value["/Subtype"] == juce::var ("/Link"))
            linkTargets.add (value["/Dest"].toString().fromFirstOccurrenceOf ("u:", false, false));
        // A name tree's leaf lists names and destinations in turn, hence the step of two. The
        // catalog's own "/Names" is a dictionary and not an array, so it is skipped.
        if (const auto* names = value["/Names"].getArray())
            for (int i = 0; i + 1 < names->size(); i += 2)
            {
                // A destination is an array whose first item is the page it leads to.
                const auto& destination = names->getReference (i + 1);
                destinations[names->getReference (i).toString().fromFirstOccurrenceOf ("u:", false, false)] =
                    destination.isArray() && destination.size() > 0 ? destination[0].toString() : juce::String();
            }
    }
    // Links are found in object order, not heading order, so both lists are sorted. Duplicates
    // stay in, so a second link to the same heading fails the comparison.
    linkTargets.sort (false);
    juce::StringArray expectedTargets;
    for (const auto& heading : headings)
        expectedTargets.add (heading.destination);
    expectedTargets.sort (false);
    EXPECT_EQ (linkTargets, expectedTargets);
    for (const auto& target : linkTargets)
    {
        // Comes before the map is indexed, which would otherwise insert an empty entry for an
        // unknown name.
        ASSERT_EQ (destinations.count (target), 1u) << target;
        // A page reference "7 0 R" is looked up as "obj:7 0 R". A destination that was no array
        // left an empty string, which finds no object and fails the type check.
        const auto page = objects->getProperty ("obj:" + destinations[target])["value"];
        EXPECT_EQ (page["/Type"], juce::var ("/Page")) << target << " leads to " << destinations[target];
    }
}
} // namespace
} // namespace kest::manual::test
