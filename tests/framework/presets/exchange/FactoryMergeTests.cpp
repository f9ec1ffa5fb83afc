/*
 * Merges the banks of a read-only factory database into a user database and checks what is added,
 * what is refused and which user version is left behind. Factory and User each build a database
 * file in a scratch folder of their own, and the tests call upgradeFromFactory on the user's
 * manager with the factory's manager as the source. The user version decides which banks count as
 * new; it rises after a full merge, so that a repeated one adds nothing, and stays put when a bank
 * could not be converted.
 */
#include "PresetTestSupport.h"

using namespace presettest;
using vx::PresetManager;

namespace
{
// The version packs major, minor and patch into one number: 1 * 65536 + 2 * 256 + 5 = 66053, so
// comparing integers orders versions.
constexpr int version125 = 66053;

/** A factory database of three banks made by 1.0.0, 1.2.5 and 1.2.6, opened read-only as the resources open it. */
struct Factory
{
    explicit Factory (const juce::String& product = "Kest Arvel")
        : manager (product, 0, folder.getChildFile ("factory-presets.db"))
    {
        EXPECT_TRUE (PresetManager::createDatabase (file()));
        {
            // The writer has a scope of its own and is gone before the manager opens the same file
            // read-only.
            PresetManager writer (product, 0, file());
            EXPECT_TRUE (writer.open (true, false));
            const struct
            {
                const char* name;
                int version;
            } banks[] = { { "Classic", 65536 }, { "Current", version125 }, { "Next", 66054 } };
            // Seeds run on across the banks: Classic gets 1 and 2, Current 3 and 4, Next 5 and 6.
            // A converter further down tells the banks apart by these states.
            int seed = 0;
            for (const auto& b : banks)
            {
                PresetManager::BankData data;
                data.name = b.name;
                data.createdWithVersionCode = b.version;
                data.productName = product;
                data.presets[0] = makeStatePreset (juce::String (b.name) + " 1", ++seed);
                data.presets[1] = makeStatePreset (juce::String (b.name) + " 2", ++seed);
                EXPECT_TRUE (writer.insertBankData (-1, data, false));
            }
        }
        EXPECT_TRUE (manager.open (false, false));
    }

    juce::File file() const { return folder.getChildFile ("factory-presets.db"); }

    // Declared before the manager, whose initialiser takes its path from the folder; swapped, it
    // would use a folder not yet constructed.
    vx::test::ScratchFolder folder;
    PresetManager manager;
};

/** A user database with one bank of its own, at the given user version. */
struct User
{
    explicit User (int userVersion)
        : manager ("Kest Arvel", 0, folder.getChildFile ("presets.db"))
    {
        EXPECT_TRUE (PresetManager::createDatabase (file()));
        EXPECT_TRUE (RawDatabase (file()).exec ("PRAGMA user_version = " + juce::String (userVersion)));
        EXPECT_TRUE (manager.open (true, false));
        EXPECT_TRUE (manager.insertBank (-1, "Mine", "", false));
    }

    juce::File file() const { return folder.getChildFile ("presets.db"); }

    vx::test::ScratchFolder folder;
    PresetManager manager;
};
} // namespace

TEST (FactoryMerge, BanksNewerThanTheUserVersionAreAppendedInFactoryOrder)
{
    Factory factory;

    // At 65536 Classic is equal, not newer, so two banks remain. At 66053 the user version has
    // reached the version passed in and nothing is added, though Next carries 66054. 70000 lies
    // beyond both and must not be lowered.
    const struct
    {
        int userVersion;
        int expected;
        juce::StringArray banks;
    } cases[] = {
        { 0, 3, { "Mine", "Classic", "Current", "Next" } },
        { 65536, 2, { "Mine", "Current", "Next" } },
        { version125, 0, { "Mine" } },
        { 70000, 0, { "Mine" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.userVersion);
        User user (c.userVersion);
        Recorder recorder (user.manager);
        const auto before = databaseDump (user.file());

        EXPECT_EQ (user.manager.upgradeFromFactory (factory.manager, version125, true), c.expected);
        EXPECT_EQ (bankNames (user.manager), c.banks);
        EXPECT_EQ (user.manager.readUserVersion(), std::max (c.userVersion, version125));
        if (c.expected == 0)
        {
            EXPECT_EQ (databaseDump (user.file()), before) << "nothing is written";
            continue;
        }

        EXPECT_EQ (recorder.takeCalls().size(), c.expected);
        EXPECT_EQ (presetNames (user.manager, 1), juce::StringArray (c.banks[1] + " 1", c.banks[1] + " 2"));
        // The imported banks are the last ones of the factory, so the first of them sits at 3 -
        // expected: index 0 for three banks, index 1 for two. In the user database it follows
        // Mine, at index 1.
        EXPECT_EQ (user.manager.getBankCreatedWithVersionCode (1),
                   factory.manager.getBankCreatedWithVersionCode (3 - c.expected));
        juce::MemoryBlock userContent, factoryContent;
        ASSERT_TRUE (user.manager.getPresetContent (1, 1, userContent));
        ASSERT_TRUE (factory.manager.getPresetContent (3 - c.expected, 1, factoryContent));
        EXPECT_EQ (userContent, factoryContent);
        EXPECT_TRUE (databaseIsConsistent (user.file(), 0, &user.manager));

        EXPECT_EQ (user.manager.upgradeFromFactory (factory.manager, version125, true), 0)
            << "a second merge adds nothing";
        EXPECT_EQ (bankNames (user.manager), c.banks);
    }
}

TEST (FactoryMerge, RefusesWhatItCannotMergeAndCountsOnlyImportedBanks)
{
    Factory factory;
    {
        User user (0);
        // A refusal gives -1, which differs from the 0 of a merge with nothing to add. Version 0
        // and a closed factory are both refused, and the user version stays 0.
        EXPECT_EQ (user.manager.upgradeFromFactory (factory.manager, 0, false), -1);
        factory.manager.close();
        EXPECT_EQ (user.manager.upgradeFromFactory (factory.manager, version125, false), -1);
        EXPECT_EQ (user.manager.readUserVersion(), 0);
    }
    {
        // A fresh factory is needed because the first was closed above; with that one, the closed
        // source could explain the -1 as well.
        Factory another;
        User user (0);
        PresetManager readOnly ("Kest Arvel", 0, user.file());
        ASSERT_TRUE (readOnly.open (false, false));
        EXPECT_EQ (readOnly.upgradeFromFactory (another.manager, version125, false), -1);
        readOnly.close();
        EXPECT_EQ (readOnly.upgradeFromFactory (another.manager, version125, false), -1);
    }

    // A factory of another product whose presets only partly convert: the banks that convert are imported, and the
    // user version stays where it was so that the others are offered again.
    struct FirstBankOnly : PresetManager::ContentConverter
    {
        std::optional<juce::MemoryBlock> convertContent (const juce::MemoryBlock& foreign) override
        {
            // States 1 and 2 are the two presets of Classic, so Current and Next find no
            // conversion and are left out.
            if (foreign == makeState (1) || foreign == makeState (2))
                return foreign;
            return std::nullopt;
        }
    };
    Factory foreign ("Older Product");
    User user (0);
    user.manager.setContentConverter ("Older Product", std::make_unique<FirstBankOnly>());
    EXPECT_EQ (user.manager.upgradeFromFactory (foreign.manager, version125, false), 1);
    EXPECT_EQ (bankNames (user.manager), juce::StringArray ({ "Mine", "Classic" }));
    EXPECT_EQ (user.manager.readUserVersion(), 0);
    EXPECT_TRUE (databaseIsConsistent (user.file(), 0, &user.manager));
}
