/*
 * Runs the whole way from command line to PDF in one pass through main. The source text is
 * expanded with values taken from the product's effect, the expanded text is parsed into a
 * ManualDocument, the fonts and the optional panel picture are loaded, and PageComposer writes the
 * file from all of these. Each stage needs the result of the one before, and the first failure
 * ends the run with a message on stderr and exit code 1.
 */
#include "CatalogTexts.h"
#include "ManualSource.h"
#include "PageComposer.h"

#include "framework/core/utilities/BuildInfo.h"
#include "product/core/resources/Catalog.h"

#include <iostream>

// Makes the user manual from its source text.
//   kest_manual_generator --source=<text> --output=<pdf> [--panel-picture=<png>] --font=<file> [--font=<file>...]
// The PDF's date is SOURCE_DATE_EPOCH when set, else the source's modification time, so an unchanged source gives
// the same file.
namespace
{
int fail (const juce::String& message)
{
    std::cerr << "kest_manual_generator: " << message << std::endl;
    return 1;
}

// A relative path counts from the working directory; getChildFile returns an absolute path as it
// stands.
juce::File fileArgument (const juce::String& value)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (value);
}

juce::Time creationTime (const juce::File& source)
{
    // The value counts when it consists of digits alone; an empty one or "-5" falls back to the
    // file's time. The variable holds seconds and juce::Time takes milliseconds, so 1700000000
    // becomes 1700000000000.
    const auto epoch = juce::SystemStats::getEnvironmentVariable ("SOURCE_DATE_EPOCH", {});
    if (epoch.isNotEmpty() && epoch.containsOnly ("0123456789"))
        return juce::Time (epoch.getLargeIntValue() * 1000);
    return source.getLastModificationTime();
}
} // namespace

int main (int argc, char** argv)
{
    juce::File source, output, panelPicture;
    juce::Array<juce::File> fontFiles;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (juce::CharPointer_UTF8 (argv[i]));
        // The value starts after the first equals sign, so a path may contain more of them. Each
        // --font adds a file, while for the other options the last one given wins.
        const auto value = argument.fromFirstOccurrenceOf ("=", false, false);
        if (argument.startsWith ("--source="))
            source = fileArgument (value);
        else if (argument.startsWith ("--output="))
            output = fileArgument (value);
        else if (argument.startsWith ("--panel-picture="))
            panelPicture = fileArgument (value);
        else if (argument.startsWith ("--font="))
            fontFiles.add (fileArgument (value));
        else
            return fail ("unknown argument \"" + argument + "\"");
    }
    if (source == juce::File() || output == juce::File() || fontFiles.isEmpty())
        return fail ("usage: kest_manual_generator --source=<text> --output=<pdf> [--panel-picture=<png>] "
                     "--font=<file>...");

    if (! source.existsAsFile())
        return fail (source.getFullPathName() + " is missing");

    const Catalog catalog;
    const auto effect = catalog.createEffect (Catalog::effectClassId);
    if (effect == nullptr)
        return fail ("the product's catalog holds no effect " + juce::String (Catalog::effectClassId));

    juce::String text;
    // Expansion comes before parsing, so the line numbers in the parser's messages count the lines
    // of the expanded text.
    const kest::manual::CatalogTexts texts (*effect, vx::build::productVersion);
    if (auto result = texts.expand (source.loadFileAsString(), text); result.failed())
        return fail (source.getFileName() + ", " + result.getErrorMessage());

    kest::manual::ManualDocument document;
    if (auto result = kest::manual::ManualSource::parse (text, document); result.failed())
        return fail (source.getFileName() + ", " + result.getErrorMessage());

    kest::manual::FontLibrary fonts;
    for (const auto& file : fontFiles)
        if (auto result = fonts.addFontFile (file); result.failed())
            return fail (result.getErrorMessage());

    kest::manual::ManualFigures figures;
    if (panelPicture != juce::File())
        if (auto result = figures.loadPanelPicture (panelPicture); result.failed())
            return fail (result.getErrorMessage());

    kest::manual::PageComposer::Options options;
    options.title = document.properties["title"] + " " + document.properties["document"];
    options.author = document.properties["maker"];
    options.subject = document.properties["subtitle"];
    options.creator = document.properties["title"] + " " + vx::build::productVersion;
    options.creationTime = creationTime (source);

    // Declared after the document, fonts and figures, so these outlive the composer that works on
    // them.
    kest::manual::PageComposer composer (document, fonts, figures);
    if (auto result = composer.writePdf (output, options); result.failed())
        return fail (source.getFileName() + ", " + result.getErrorMessage());
    return 0;
}
