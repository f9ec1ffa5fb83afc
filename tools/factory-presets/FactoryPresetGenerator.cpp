// Makes the factory preset database from the checked-in table: every preset is a fresh product setup with the
// table's values, stored as its preset state in bank 0.

#include "framework/core/state/StateDocument.h"
#include "framework/presets/database/PresetManager.h"
#include "product/core/processor/Setup.h"
#include "product/core/resources/Catalog.h"

#include <iostream>

namespace
{
// One usable line of the table. Values stay text until applyValue, because only the parameter
// tells whether a setting's name or a number is wanted.
struct FactoryPreset
{
    juce::String name;
    juce::StringPairArray values;
};

bool fail (const juce::String& message)
{
    std::cerr << "factory presets: " << message << std::endl;
    return false;
}

bool readTable (const juce::File& table, std::vector<FactoryPreset>& presets)
{
    juce::StringArray lines;
    // A table that cannot be read yields no lines and so ends in the "holds no preset" failure
    // below.
    table.readLines (lines);

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        // Blank and comment lines count too, so the number matches what an editor shows.
        const auto where = table.getFileName() + ":" + juce::String (i + 1) + ": ";
        if (! line.containsChar ('|'))
            return fail (where + "a preset line is: name | parameter=value ...");

        FactoryPreset preset;
        preset.name = line.upToFirstOccurrenceOf ("|", false, false).trim();
        if (preset.name.isEmpty())
            return fail (where + "the preset has no name");

        // Only spaces part the pairs, so a value cannot contain one; dropping empty strings allows
        // several spaces in a row. Nothing after the bar is valid as well and gives a preset with
        // no value changed.
        juce::StringArray pairs;
        pairs.addTokens (line.fromFirstOccurrenceOf ("|", false, false), " ", "");
        pairs.removeEmptyStrings();
        for (const auto& pair : pairs)
        {
            if (! pair.containsChar ('='))
                return fail (where + "\"" + pair + "\" is not parameter=value");
            // Splits at the first "=", so "a=b=c" sets a to "b=c". A key given twice keeps the
            // later value, and keys that differ only in case count as the same.
            preset.values.set (pair.upToFirstOccurrenceOf ("=", false, false),
                               pair.fromFirstOccurrenceOf ("=", false, false));
        }
        presets.push_back (preset);
    }

    return presets.empty() ? fail (table.getFileName() + " holds no preset") : true;
}

bool applyValue (vx::Parameter& parameter, const juce::String& text, const juce::String& presetName)
{
    if (parameter.isDiscrete())
    {
        // The text must equal the setting's own text exactly, case included; the search turns it
        // into an index.
        for (int i = 0; i < parameter.getNumSteps(); ++i)
        {
            juce::String item;
            parameter.getIndexText (i, item);
            if (item == text)
            {
                parameter.setIndex (i);
                return true;
            }
        }
        return fail (presetName + ": \"" + text + "\" is no setting of " + parameter.getName());
    }

    // Checks characters only: "-3.5" passes and "80Hz" is refused, where getFloatValue alone would
    // read 80 and silently drop the rest.
    if (! text.containsOnly ("+-.0123456789"))
        return fail (presetName + ": \"" + text + "\" is no number for " + parameter.getName());
    parameter.setUserValue (text.getFloatValue());
    return true;
}

// Each preset gets a Setup of its own, so no value carries over from the preset before and
// parameters the table does not name keep their starting values. content is filled only after
// every value was accepted.
bool makeContent (const vx::PluginCatalog& catalog, const FactoryPreset& preset, juce::MemoryBlock& content)
{
    Setup setup (catalog, nullptr);
    auto* effect = setup.getEffect();

    for (const auto& name : preset.values.getAllKeys())
    {
        auto* parameter = effect->getParameter (name);
        if (parameter == nullptr)
            return fail (preset.name + ": no parameter is called " + name);
        if (! applyValue (*parameter, preset.values[name], preset.name))
            return false;
    }

    auto xml = setup.createXml();
    vx::StateDocument::pack (*xml, content);
    return true;
}

// Nothing on disk is touched until the whole table is read and every preset built, so a wrong name
// or value leaves an existing output as it was.
bool generate (const juce::File& table, const juce::File& output)
{
    std::vector<FactoryPreset> presets;
    if (! readTable (table, presets))
        return false;

    const Catalog catalog;
    vx::PresetManager::BankData bank;
    bank.name = "Factory Presets";
    bank.productName = "Kest Arvel";

    for (size_t i = 0; i < presets.size(); ++i)
    {
        vx::PresetManager::PresetData data;
        data.name = presets[i].name;
        data.productName = bank.productName;
        if (! makeContent (catalog, presets[i], data.content))
            return false;
        // The slot is the preset's place in the table, counted from 0, so moving table lines
        // renumbers the presets.
        bank.presets[static_cast<int> (i)] = data;
    }

    // Written beside the output and moved into place, so a failed run never leaves half a database there.
    const auto temporary = output.getSiblingFile (output.getFileName() + ".part");
    temporary.deleteFile();
    if (! output.getParentDirectory().createDirectory() || ! vx::PresetManager::createDatabase (temporary))
        return fail ("cannot create " + temporary.getFullPathName());

    {
        // The enclosing block ends the manager's life before the file is moved below.
        vx::PresetManager manager ("Kest Arvel", 0, temporary);
        if (! manager.open (true, false) || ! manager.insertBankData (0, bank, false))
        {
            temporary.deleteFile();
            return fail ("cannot store the presets in " + temporary.getFullPathName());
        }
    }

    if (! temporary.moveFileTo (output))
        return fail ("cannot write " + output.getFullPathName());
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: kest_factory_presets <table> <output database>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Relative arguments start from the working directory, absolute ones are taken as they stand.
    // A reported failure exits with 1, wrong usage with 2.
    return generate (cwd.getChildFile (argv[1]), cwd.getChildFile (argv[2])) ? 0 : 1;
}
