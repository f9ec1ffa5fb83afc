#include "ResourceArchiveJob.h"
#include "assets/ArchiveKey.h"

#include <juce_events/juce_events.h>

#include <iostream>

// The project's asset generator: one program, one command per kind of asset it makes.
//   kest_asset_generator resource-archive --sources=<folder> --output=<file> --digest-header=<file> [--depfile=<file>]
namespace
{
int fail (const juce::String& message)
{
    std::cerr << "kest_asset_generator: " << message << std::endl;
    return 1;
}

int runResourceArchive (const juce::ArgumentList& args)
{
    kest::assets::ResourceArchiveJob::Options options;
    const auto file = [&args] (const char* option)
    {
        return args.containsOption (option)
                   ? juce::File::getCurrentWorkingDirectory().getChildFile (args.getValueForOption (option))
                   : juce::File();
    };

    options.sources = file ("--sources");
    options.archive = file ("--output");
    options.digestHeader = file ("--digest-header");
    options.dependencyFile = file ("--depfile");

    if (options.sources == juce::File() || options.archive == juce::File() || options.digestHeader == juce::File())
        return fail ("resource-archive needs --sources, --output and --digest-header");

    const auto result = kest::assets::ResourceArchiveJob::run (options, vx::assets::getResourceArchiveKey());
    return result.wasOk() ? 0 : fail (result.getErrorMessage());
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::ArgumentList args (argc, argv);

    if (args.size() > 0 && args[0].text == "resource-archive")
        return runResourceArchive (args);

    return fail ("usage: kest_asset_generator resource-archive --sources=<folder> --output=<file> "
                 "--digest-header=<file> [--depfile=<file>]");
}
