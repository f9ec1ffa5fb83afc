/*
 * Turns a command line into one asset job: the first argument picks the command, and its runner
 * fills the job's options from named paths, checks the required ones, runs the job and turns the
 * Result into an exit code. Failures, wrong usage included, go through one helper that writes to
 * stderr and gives 1, so a build step can rely on the exit code alone. Success gives 0.
 */
#include "ResourceArchiveJob.h"
#include "SpriteBoxJob.h"
#include "assets/ArchiveKey.h"

#include <juce_events/juce_events.h>

#include <iostream>

// The project's asset generator: one program, one command per kind of asset it makes.
//   kest_asset_generator resource-archive --sources=<folder> --output=<file> --digest-header=<file> [--depfile=<file>]
//   kest_asset_generator sprite-boxes --sources=<folder> --output=<folder> --registry-header=<file>
//                                     [--preview=<folder>] [--depfile=<file>]
namespace
{
int fail (const juce::String& message)
{
    std::cerr << "kest_asset_generator: " << message << std::endl;
    return 1;
}

// A relative path starts in the working directory; an absolute one is kept, since getChildFile
// returns it unchanged. An absent option gives a null File, which is how the callers notice that a
// required path is missing.
juce::File fileOption (const juce::ArgumentList& args, const char* option)
{
    return args.containsOption (option)
               ? juce::File::getCurrentWorkingDirectory().getChildFile (args.getValueForOption (option))
               : juce::File();
}

int runResourceArchive (const juce::ArgumentList& args)
{
    kest::assets::ResourceArchiveJob::Options options;
    options.sources = fileOption (args, "--sources");
    options.archive = fileOption (args, "--output");
    options.digestHeader = fileOption (args, "--digest-header");
    options.dependencyFile = fileOption (args, "--depfile");

    if (options.sources == juce::File() || options.archive == juce::File() || options.digestHeader == juce::File())
        return fail ("resource-archive needs --sources, --output and --digest-header");

    const auto result = kest::assets::ResourceArchiveJob::run (options, vx::assets::getResourceArchiveKey());
    return result.wasOk() ? 0 : fail (result.getErrorMessage());
}

int runSpriteBoxes (const juce::ArgumentList& args)
{
    kest::assets::SpriteBoxJob::Options options;
    options.sources = fileOption (args, "--sources");
    options.boxFolder = fileOption (args, "--output");
    options.registryHeader = fileOption (args, "--registry-header");
    // Optional, like --depfile: the check below leaves both out, so the job can receive a null
    // File for either.
    options.previewFolder = fileOption (args, "--preview");
    options.dependencyFile = fileOption (args, "--depfile");

    if (options.sources == juce::File() || options.boxFolder == juce::File() || options.registryHeader == juce::File())
        return fail ("sprite-boxes needs --sources, --output and --registry-header");

    const auto result = kest::assets::SpriteBoxJob::run (options);
    return result.wasOk() ? 0 : fail (result.getErrorMessage());
}
} // namespace

int main (int argc, char** argv)
{
    // Has to outlive the jobs, so that JUCE stays initialised for as long as they run.
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::ArgumentList args (argc, argv);

    // ArgumentList keeps the program's name apart, so index 0 is the command. With no arguments
    // both tests fail and the usage text is the answer.
    if (args.size() > 0 && args[0].text == "resource-archive")
        return runResourceArchive (args);

    if (args.size() > 0 && args[0].text == "sprite-boxes")
        return runSpriteBoxes (args);

    return fail ("usage: kest_asset_generator resource-archive --sources=<folder> --output=<file> "
                 "--digest-header=<file> [--depfile=<file>]\n"
                 "       kest_asset_generator sprite-boxes --sources=<folder> --output=<folder> "
                 "--registry-header=<file> [--preview=<folder>] [--depfile=<file>]");
}
