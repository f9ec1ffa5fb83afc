/*
 * Compares the factory database with the text table that lists its presets. Each table line gives
 * a name, a bar and then name=value pairs. The preset at the same position is unpacked and
 * restored into a setup, and every parameter is checked against its pair or, where the line has
 * none, against the default of an untouched setup.
 */
#include "framework/core/state/StateDocument.h"
#include "framework/presets/database/PresetManager.h"
#include "product/core/processor/Setup.h"
#include "product/core/resources/Catalog.h"

#include <gtest/gtest.h>

// Every preset of the table comes back from the staged factory database with the values the table gives it.
TEST (FactoryPresets, TheStagedDatabaseHoldsEveryPresetOfTheTable)
{
    juce::StringArray all, lines;
    juce::File (KEST_TEST_FACTORY_TABLE).readLines (all);
    // Blank lines and lines starting with # are left out, so the index into lines matches the
    // preset index in bank 0.
    for (const auto& line : all)
        if (line.trim().isNotEmpty() && ! line.trim().startsWithChar ('#'))
            lines.add (line);
    // A table that cannot be read yields no lines, and the loop below would then check nothing.
    ASSERT_GE (lines.size(), 16);

    vx::PresetManager factory ("Kest Arvel", 0, juce::File (KEST_TEST_FACTORY_DATABASE));
    ASSERT_TRUE (factory.open (false, false));
    ASSERT_EQ (factory.getNumBanks(), 1);
    ASSERT_EQ (factory.getNumPresets (0), lines.size());

    const Catalog catalog;
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto name = lines[i].upToFirstOccurrenceOf ("|", false, false).trim();
        EXPECT_EQ (factory.getPresetName (0, i), name);

        juce::MemoryBlock content;
        ASSERT_TRUE (factory.getPresetContent (0, i, content)) << name;
        std::unique_ptr<juce::XmlElement> document;
        ASSERT_TRUE (vx::StateDocument::unpack (content.getData(), content.getSize(), document).wasOk()) << name;

        ::Setup setup (catalog, nullptr);
        ASSERT_TRUE (setup.restoreFromXml (*document, static_cast<int> (vx::PluginStateMode::preset)).wasOk()) << name;

        juce::StringArray pairs;
        // Pairs are split at spaces and no quote characters are honoured, so a value cannot
        // contain a space. Runs of spaces leave empty tokens, which the next line drops.
        pairs.addTokens (lines[i].fromFirstOccurrenceOf ("|", false, false), " ", "");
        pairs.removeEmptyStrings();
        ::Setup defaults (catalog, nullptr);

        for (int p = 0; p < setup.getEffect()->getNumParameters(); ++p)
        {
            auto* parameter = setup.getEffect()->getParameter (p);
            juce::String expected;
            // The search does not stop at a match, so the last of two pairs with the same name
            // wins.
            for (const auto& pair : pairs)
                if (pair.upToFirstOccurrenceOf ("=", false, false) == parameter->getName())
                    expected = pair.fromFirstOccurrenceOf ("=", false, false);

            if (expected.isEmpty())
            {
                EXPECT_EQ (parameter->getUserValue(),
                           defaults.getParameter ({ 0, parameter->getName() })->getUserValue())
                    << name << " " << parameter->getName();
            }
            else if (parameter->isDiscrete())
            {
                // Switches are compared by the text they show, so the table holds item texts and
                // not step indices.
                juce::String shown;
                parameter->getValueText (false, shown);
                EXPECT_EQ (shown, expected) << name << " " << parameter->getName();
            }
            else
            {
                // Continuous values are compared as numbers, so 5 and 5.0 in the table mean the
                // same.
                EXPECT_FLOAT_EQ (parameter->getUserValue(), expected.getFloatValue())
                    << name << " " << parameter->getName();
            }
        }
    }
}
