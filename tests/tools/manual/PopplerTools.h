#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace kest::manual::test
{
/** Reads PDFs through poppler-utils, as a reader's tools see them. Every call runs the tool with an argument
    vector and fails the test when it does not run. */
struct PopplerTools
{
    static juce::String run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut))
        {
            ADD_FAILURE() << command[0] << " does not run; scripts/setup installs poppler-utils";
            return {};
        }
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (30000);
        EXPECT_EQ (process.getExitCode(), 0u) << command.joinIntoString (" ");
        return output;
    }

    static int pages (const juce::File& pdf)
    {
        const auto info = run ({ "pdfinfo", pdf.getFullPathName() });
        for (const auto& line : juce::StringArray::fromLines (info))
            if (line.startsWith ("Pages:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
        return 0;
    }

    /** The text of pages first..last (0 for the document's end) in the order it was drawn, with line breaks and runs
        of spaces as one space, so that wrapped words, also those of one table cell, compare as written. */
    static juce::String text (const juce::File& pdf, int first = 1, int last = 0)
    {
        juce::StringArray command { "pdftotext", "-raw", "-f", juce::String (first) };
        if (last > 0)
            command.addArray ({ "-l", juce::String (last) });
        command.addArray ({ "-enc", "UTF-8", pdf.getFullPathName(), "-" });
        juce::StringArray words;
        words.addTokens (run (command), " \t\r\n\f", "");
        words.removeEmptyStrings();
        return words.joinIntoString (" ");
    }

    /** The rows of "pdfimages -list" below its two header lines. */
    static juce::StringArray images (const juce::File& pdf)
    {
        auto lines = juce::StringArray::fromLines (run ({ "pdfimages", "-list", pdf.getFullPathName() }));
        lines.removeEmptyStrings();
        lines.removeRange (0, 2);
        return lines;
    }
};
} // namespace kest::manual::test
