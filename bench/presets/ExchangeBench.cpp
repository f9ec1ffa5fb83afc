// Exchange document figures: exporting and importing a bank of 128 presets as a file, the slowest refusal of a
// hostile document (read from a file and handed to the importer) and the refusal of a document just under the size
// cap. Prints "name value unit" lines.
#include "BenchSupport.h"

#include "framework/core/utilities/Base64.h"
#include "framework/core/utilities/BinaryState.h"
#include "framework/presets/database/PresetManager.h"
#include "framework/presets/exchange/ExchangeDocument.h"

#include <unistd.h>

namespace
{
constexpr int presetsPerBank = 128;

// Builds a packed twelve-parameter state. Seed 1, parameter 2 gives (13 + 2) · 0.25 = 3.75; as p
// stays below 13, no two seeds share a value and the presets of the bank all differ.
juce::MemoryBlock makeState (int seed)
{
    juce::XmlElement setup ("setup");
    setup.setAttribute ("version", 1);
    setup.setAttribute ("setup_bpm", 120.0);
    setup.createNewChildElement ("scribbles");
    auto* effect = setup.createNewChildElement ("effect");
    effect->setAttribute ("id", "TA_BRNM");
    auto* parameters = effect->createNewChildElement ("parameters");
    for (int p = 0; p < 12; ++p)
    {
        auto* parameter = parameters->createNewChildElement ("parameter");
        parameter->setAttribute ("name", "parameter_" + juce::String (p));
        parameter->setAttribute ("user_value", (seed * 13 + p) * 0.25);
    }
    juce::MemoryBlock block;
    vx::packBinaryState (setup, block);
    return block;
}

// Splices the attributes and the body in unescaped, so entity references and broken content reach
// the parser as written. An empty body gives a self-closing element; a DOCTYPE has to be put in
// front by the caller.
juce::String hostilePreset (const juce::String& attributes, const juce::String& body = {})
{
    return "<preset manager_format_version=\"1\" name=\"P\" flag=\"0\" product_name=\"Kest Arvel\" " + attributes +
           (body.isEmpty() ? juce::String ("/>") : ">" + body + "</preset>");
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The millisecond time in the name keeps successive runs from meeting each other's database.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kest-exchange-bench-" + juce::String (juce::Time::currentTimeMillis()));
    folder.createDirectory();
    const auto databaseFile = folder.getChildFile ("presets.db");
    int failures = 0;

    vx::PresetManager manager ("Kest Arvel", 0, databaseFile);
    // The database must be created before it can be opened; the short circuit skips the opening
    // when creation fails and counts one failure for both.
    failures += vx::PresetManager::createDatabase (databaseFile) && manager.open (true, false) ? 0 : 1;
    vx::PresetManager::BankData bank;
    bank.name = "Bench";
    bank.productName = "Kest Arvel";
    // The map key is the slot within the bank, and the flag cycles through 0, 1 and 2.
    for (int p = 0; p < presetsPerBank; ++p)
        bank.presets[p] = { "Preset " + juce::String (p), p % 3, makeState (p), "Kest Arvel" };
    failures += manager.insertBankData (-1, bank, false) ? 0 : 1;

    const auto bankFile = folder.getChildFile ("bank.vrb");
    // Each run builds the document from the database again and overwrites the same file, so the
    // figure covers both steps. The file left by the last run is the input of the import below,
    // which fixes the order of the two measurements.
    const double exportSeconds = bench::medianSeconds (
        [&]
        {
            const auto document = manager.createBankXml (manager.getBankId (0), false);
            failures += document != nullptr && vx::ExchangeDocument::writeFile (*document, bankFile).wasOk() ? 0 : 1;
        },
        { 1, 7 });

    // Parsing the file is part of the timed work. A file that cannot be read arrives at importBank
    // as a null document.
    const double importSeconds = bench::medianSeconds (
        [&]
        {
            juce::String error;
            failures += manager.importBank (-1, vx::ExchangeDocument::readFile (bankFile, error), {}, false) ? 0 : 1;
        },
        { 1, 7 });

    // The hostile documents of the tests, and a document just under the size cap that is no preset.
    const juce::String bomb = "<!DOCTYPE p [<!ENTITY a \"lollollol\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
                              hostilePreset ("content=\"&b;\"");
    // Every tag is closed here, so the 1.4 MB body is well formed and only its depth of 200000
    // levels is unusual.
    const auto deep = juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);
    // In order: base64 with a percent sign inserted at index 10, an entity that expands to 8 · 9 =
    // 72 characters, an external entity naming a device that never ends, and the deep nesting.
    const juce::String texts[] = {
        hostilePreset ("content=\"" + vx::base64Encode (makeState (1)).replaceSection (10, 0, "%") + "\""),
        bomb,
        "<!DOCTYPE p [<!ENTITY z SYSTEM \"file:///dev/zero\">]>" + hostilePreset ("content=\"&z;\""),
        hostilePreset ({}, deep),
    };
    juce::Array<juce::File> files;
    for (int i = 0; i < (int) std::size (texts); ++i)
    {
        files.add (folder.getChildFile ("hostile" + juce::String (i) + ".vrp"));
        files.getLast().replaceWithText (texts[i]);
    }
    files.add (folder.getChildFile ("huge.vrp"));
    files.getLast().create();
    // truncate does not create a file, hence the create call before it. It extends the empty file
    // to 64 MiB of zero bytes, without the bench having to write them.
    failures += truncate (files.getLast().getFullPathName().toRawUTF8(), 64 * 1024 * 1024) == 0 ? 0 : 1;
    // An endless source given as the document itself: a reader that waits for the end of the file
    // would never return.
    files.add (juce::File ("/dev/zero"));
    // Last: a document just under the size cap that reads whole before its content is found to be no state.
    files.add (folder.getChildFile ("nearcap.vrp"));
    // The 200 bytes held back from 16 MiB leave room for the preset element around the content.
    // This file must stay the last in the array, because the loop below recognises it by position.
    files.getLast().replaceWithText (
        hostilePreset ("content=\"" + juce::String::repeatedString ("A", 16 * 1024 * 1024 - 200) + "\""));

    double slowestRefusal = 0.0, nearCapRefusal = 0.0;
    for (const auto& file : files)
    {
        const double seconds = bench::medianSeconds (
            [&]
            {
                // A refusal counts as correct only if nothing was imported and an error text was
                // set. When readFile returns null the import is skipped, so the text must then
                // come from readFile; otherwise importPreset has to supply it.
                juce::String error;
                auto document = vx::ExchangeDocument::readFile (file, error);
                const bool imported =
                    document != nullptr && manager.importPreset (true, 0, -1, std::move (document), {}, false, &error);
                failures += imported || error.isEmpty() ? 1 : 0;
            },
            { 1, 3 });
        // The near-cap file has its own figure and is kept out of the maximum, which it could
        // otherwise dominate.
        if (file == files.getLast())
            nearCapRefusal = seconds;
        else
            slowestRefusal = std::max (slowestRefusal, seconds);
    }

    std::printf ("exchange_bank_export_128 %.2f ms\n", exportSeconds * 1000.0);
    std::printf ("exchange_bank_import_128 %.2f ms\n", importSeconds * 1000.0);
    std::printf ("exchange_hostile_refusal_slowest %.2f ms\n", slowestRefusal * 1000.0);
    std::printf ("exchange_refusal_near_size_cap %.2f ms\n", nearCapRefusal * 1000.0);

    // The database is closed before its folder is deleted.
    manager.close();
    folder.deleteRecursively();
    if (failures != 0)
        std::fprintf (stderr, "%d operations failed\n", failures);
    return failures == 0 ? 0 : 1;
}
