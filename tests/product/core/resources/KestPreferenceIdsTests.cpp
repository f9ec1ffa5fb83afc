/*
 * Checks what the preference registrations write on a first save and what they read back. One set
 * registers all three groups, loads from a file that does not exist yet and saves, which must
 * produce every default. A second set with the same registrations then loads that file and is
 * queried by numeric id.
 */
#include "framework/core/resources/PreferenceIds.h"
#include "framework/core/resources/PreferencesSet.h"
#include "product/core/resources/KestPreferenceIds.h"

#include <gtest/gtest.h>

namespace
{
// Maps each VALUE element's name to its stored text. A missing or malformed file gives an empty
// result, so the comparison fails without a crash.
juce::StringPairArray readEntries (const juce::File& file)
{
    juce::StringPairArray entries;
    if (auto xml = juce::parseXML (file))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            entries.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));
    return entries;
}

// Stored text is JSON, so a path is expected with its quotation marks, unlike true or 100.
juce::String quoted (juce::File::SpecialLocationType location)
{
    return "\"" + juce::File::getSpecialLocation (location).getFullPathName() + "\"";
}
} // namespace

TEST (KestPreferences, FirstLoadAndSaveWritesEveryEntryAsJson)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kest-test-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("preferences.xml");
    {
        // The block ends this set's life before the file is examined.
        vx::PreferencesSet set;
        vx::PreferenceIds::addTo (set);
        KestPreferenceIds::addFamilyPreferencesTo (set);
        KestPreferenceIds::addProductPreferencesTo (set);
        // Registering preferences must not touch the disk.
        EXPECT_FALSE (file.exists());

        set.setFile (&file);
        set.load();
        set.save();
    }

    juce::StringPairArray expected;
    expected.set ("confirmOverwritingPreset", "true");
    expected.set ("confirmLosingChanges", "true");
    expected.set ("lastDialogDirectory", quoted (juce::File::userDesktopDirectory));
    expected.set ("showTooltips", "true");
    expected.set ("showScribbles", "true");
    expected.set ("userScalePercent", "100");
    expected.set ("importExportDirectory", quoted (juce::File::userDocumentsDirectory));
    expected.set ("oversamplingEnable", "false");
    EXPECT_EQ (readEntries (file), expected);

    // The ids the rest of the program addresses them by.
    vx::PreferencesSet reloaded;
    vx::PreferenceIds::addTo (reloaded);
    KestPreferenceIds::addFamilyPreferencesTo (reloaded);
    KestPreferenceIds::addProductPreferencesTo (reloaded);
    reloaded.setFile (&file);
    reloaded.load();
    EXPECT_EQ (reloaded.getValue (0x1000000), juce::var (true));
    // The path comes back without the quotation marks it has in the file.
    EXPECT_EQ (reloaded.getValue (0x1000002),
               juce::var (juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName()));
    EXPECT_EQ (reloaded.getValue (0x2000001), juce::var (100));
    EXPECT_EQ (reloaded.getValue (1), juce::var (false));
    // Comparing vars converts between types, so a number 0 would also equal false. Only this check
    // proves that the type survived.
    EXPECT_TRUE (reloaded.getValue (1).isBool());
    // The set outlives the folder, so it is detached from the file before the folder is deleted.
    reloaded.setFile (nullptr);

    folder.deleteRecursively();
}
