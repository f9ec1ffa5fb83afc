/*
 * Starts Resources on scratch folder trees and checks what it reports and what it leaves on disk,
 * from a refused start to the preset databases and the preferences. Installation builds a complete
 * tree; a test damages or prepares it, makes a Resources from its settings, calls initialise() and
 * then looks at both the object and the files. The current instance, the initialisation error and
 * the pending lines of RefusedUserFiles are reached through static functions and not through one
 * object. Tests therefore clear what they leave there, and inner scopes end one Resources before
 * its files are read or the next one starts.
 */
#include "PreferencesFile.h"
#include "ScopedEnvironment.h"
#include "ScopedMount.h"
#include "ScratchFolder.h"
#include "ScriptedDialogPresenter.h"

#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/core/resources/StuffRepository.h"
#include "framework/presets/database/PresetManager.h"
#include "product/core/resources/KestPreferenceIds.h"
#include "product/core/resources/Resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <unistd.h>

namespace
{
/** A user folder and a system folder of their own, the system one installed like the staged tree. */
struct Installation
{
    // Makes only the system folder. The user folder stays absent, so a first start has to create
    // it and fill it.
    Installation()
    {
        systemFolder.createDirectory();
        writeInstalledVersion ("1.2.5");
        juce::File (KEST_TEST_RESOURCE_ARCHIVE).copyFileTo (systemFolder.getChildFile ("box_main.bin"));
        juce::File (KEST_TEST_FACTORY_DATABASE).copyFileTo (systemFolder.getChildFile ("factory-presets.db"));
    }

    // Replaces the whole file, so a test can call it again to change the version the constructor
    // wrote.
    void writeInstalledVersion (const juce::String& version) const
    {
        systemFolder.getChildFile ("installation-info.xml")
            .replaceWithText ("<installation installedVersion=\"" + version + "\"/>");
    }

    // Takes the product's own settings and redirects just the two roots. Resources adds
    // "Vantorel/Kest Arvel" below each root by itself, which is why the roots here stop at "data"
    // and "system" while userFolder and systemFolder go deeper.
    Resources::Settings settings() const
    {
        auto s = Resources::createSettings();
        s.withDataRoot (root.getChildFile ("data")).withSystemRoot (root.getChildFile ("system"));
        return s;
    }

    // Must stay the first member: the two folders below are initialised from it, and members are
    // initialised in the order of their declaration.
    vx::test::ScratchFolder root;
    juce::File userFolder = root.getChildFile ("data").getChildFile ("Vantorel").getChildFile ("Kest Arvel");
    juce::File systemFolder = root.getChildFile ("system").getChildFile ("Vantorel").getChildFile ("Kest Arvel");
};

juce::String versionMessage (const juce::String& installed, const juce::String& toRun)
{
    return "Kest Arvel cannot be loaded because this is version 1.2.5, while the latest version installed on your "
           "system is " +
           installed + ".\n\nRun the Kest Arvel " + toRun + " installer to fix the problem.";
}
} // namespace

// Each case starts from a whole installation and does one kind of damage, so the message shows
// which check stopped the start. Deleting the system folder also takes the version file and the
// archive with it; that the folder's message is still expected shows that the folder is checked
// before its contents.
TEST (Resources, StartUpChecksFailWithTheirMessageInOrder)
{
    struct Case
    {
        const char* what;
        std::function<void (Installation&)> damage;
        // A function and not a text, because several messages hold paths that exist only once the
        // case has its own Installation.
        std::function<juce::String (const Installation&)> message;
    };

    const juce::String corrupted = "Installation seems to be corrupted.\nRe-run the installer to fix the problem.";
    const Case cases[] = {
        { "a file where the user folder belongs",
          [] (Installation& i)
          {
              // The parent has to exist before a file can be written at the path where the start
              // wants a folder.
              i.userFolder.getParentDirectory().createDirectory();
              i.userFolder.replaceWithText ("in the way");
          },
          [] (const Installation& i)
          { return "Unable to create or access this folder:\n" + i.userFolder.getFullPathName(); } },
        { "no system folder", [] (Installation& i) { i.systemFolder.deleteRecursively(); },
          [] (const Installation& i)
          {
              return "Unable to access this folder:\n" + i.systemFolder.getFullPathName() +
                     "\nRepeat installation to fix the problem";
          } },
        { "no installation file",
          [] (Installation& i) { i.systemFolder.getChildFile ("installation-info.xml").deleteFile(); },
          [corrupted] (const Installation&) { return corrupted; } },
        { "an installation file that is not XML",
          [] (Installation& i) { i.systemFolder.getChildFile ("installation-info.xml").replaceWithText ("1.2.5"); },
          [corrupted] (const Installation&) { return corrupted; } },
        { "a newer installation", [] (Installation& i) { i.writeInstalledVersion ("1.2.6"); },
          [] (const Installation&) { return versionMessage ("1.2.6", "1.2.6"); } },
        { "an older installation", [] (Installation& i) { i.writeInstalledVersion ("1.2.4"); },
          [] (const Installation&) { return versionMessage ("1.2.4", "1.2.5"); } },
        { "a version equal only as a number", [] (Installation& i) { i.writeInstalledVersion ("1.2.5.0"); },
          [] (const Installation&) { return versionMessage ("1.2.5.0", "1.2.5.0"); } },
        { "no resource archive", [] (Installation& i) { i.systemFolder.getChildFile ("box_main.bin").deleteFile(); },
          [] (const Installation& i)
          { return "unable to load: " + i.systemFolder.getChildFile ("box_main.bin").getFullPathName(); } },
        { "a damaged resource archive",
          [] (Installation& i)
          {
              juce::MemoryBlock bytes;
              auto archive = i.systemFolder.getChildFile ("box_main.bin");
              archive.loadFileAsData (bytes);
              // Flips one bit and keeps the size, so the file is present and as long as before;
              // only a look at its contents can tell that it is damaged. The message is the same
              // as for a missing archive.
              bytes[100] = static_cast<char> (bytes[100] ^ 1);
              archive.replaceWithData (bytes.getData(), bytes.getSize());
          },
          [] (const Installation& i)
          { return "unable to load: " + i.systemFolder.getChildFile ("box_main.bin").getFullPathName(); } },
    };

    for (const auto& c : cases)
    {
        Installation installation;
        c.damage (installation);
        vx::test::ScriptedDialogPresenter presenter ({ false });

        {
            // Lives in an inner scope so that its destructor has run before the check for
            // preferences.xml; a file written on the way out would be noticed as well.
            Resources resources (installation.settings());
            EXPECT_FALSE (resources.initialise()) << c.what;
            EXPECT_FALSE (resources.initialisedSuccessfully());
            EXPECT_FALSE (vx::PluginResources::isAvailable());
            EXPECT_EQ (vx::PluginResources::getInitialisationError(), c.message (installation)) << c.what;
            EXPECT_EQ (resources.getPreferences(), nullptr) << c.what;
        }

        // A failed start writes no preferences.
        EXPECT_FALSE (installation.userFolder.getChildFile ("preferences.xml").exists()) << c.what;
        // Two neighbouring cases expect the same "corrupted" text, so an error left over from the
        // first could let the second pass for the wrong reason.
        vx::PluginResources::setInitialisationError ({});
    }
}

// The user folder does not exist when this start begins, so the database and the preferences found
// afterwards were made by it.
TEST (Resources, FirstStartCopiesTheFactoryPresetsAndWritesEveryPreference)
{
    Installation installation;
    Resources resources (installation.settings());
    ASSERT_TRUE (resources.initialise()) << vx::PluginResources::getInitialisationError();
    EXPECT_TRUE (vx::PluginResources::isAvailable());
    EXPECT_EQ (vx::PluginResources::getInstance(), &resources);

    const auto userDatabase = installation.userFolder.getChildFile ("presets.db");
    EXPECT_TRUE (userDatabase.existsAsFile());
    auto* user = resources.getUserPresetManager();
    auto* factory = resources.getFactoryPresetManager();
    ASSERT_TRUE (user->isOpen());
    EXPECT_TRUE (user->isWritable());
    ASSERT_TRUE (factory->isOpen());
    EXPECT_FALSE (factory->isWritable());
    EXPECT_EQ (user->getNumBanks(), factory->getNumBanks());
    // Equal bank counts alone would also hold for banks copied without their presets, so the first
    // bank is checked for contents.
    EXPECT_GT (user->getNumPresets (0), 10);

    const auto preferences = installation.userFolder.getChildFile ("preferences.xml");
    // Read from the file while resources is still alive: the defaults have to be stored during the
    // start, not when the object is destroyed. A void result means the key is not in the file.
    for (auto* key : { "confirmOverwritingPreset", "confirmLosingChanges", "lastDialogDirectory", "showTooltips",
                       "showScribbles", "userScalePercent", "importExportDirectory", "oversamplingEnable" })
        EXPECT_FALSE (vx::test::readStoredText (preferences, key).isVoid()) << key;

    ASSERT_NE (resources.getStuffRepository(), nullptr);
    EXPECT_NE (resources.getStuffRepository()->getTypeface ("Myriad Pro Regular"), nullptr);
    ASSERT_NE (resources.getCatalog(), nullptr);
    EXPECT_TRUE (resources.getCatalog()->hasEffect ("TA_BRNM"));
}

// Unlike the resource archive, a factory database that cannot be read does not stop the start; its
// manager is there but not open.
TEST (Resources, UnreadableDatabasesLeaveTheStartSuccessful)
{
    Installation installation;
    installation.systemFolder.getChildFile ("factory-presets.db").replaceWithText ("not a database");

    Resources resources (installation.settings());
    ASSERT_TRUE (resources.initialise()) << vx::PluginResources::getInitialisationError();
    EXPECT_FALSE (resources.getFactoryPresetManager()->isOpen());
    // The copy just made of the damaged factory file holds nothing of the user's: an empty database takes its place,
    // and nothing is set aside.
    EXPECT_TRUE (resources.getUserPresetManager()->isWritable());
    // With no readable factory database there are no banks to begin with, yet the user can still
    // write to the database.
    EXPECT_EQ (resources.getUserPresetManager()->getNumBanks(), 0);
    EXPECT_FALSE (installation.userFolder.getChildFile ("presets.db.refused").exists());
    EXPECT_TRUE (vx::RefusedUserFiles::getPendingLines().isEmpty());
}

TEST (Resources, RefusedUserFilesAreSetAsideAndTheStartGoesOnWithDefaults)
{
    Installation installation;
    // Lines left pending by another test would add to the two expected in each round below.
    vx::RefusedUserFiles::resetForTesting();
    const auto preferences = installation.userFolder.getChildFile ("preferences.xml");
    const auto database = installation.userFolder.getChildFile ("presets.db");
    // 200000 opening tags of 3 characters and as many closing tags of 4 make 1,400,000 characters,
    // nested far beyond the 64 levels named in the expected message.
    const auto deep = juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);

    // Each start finds the same files again and keeps them under names of their own.
    for (const juce::String suffix : { ".refused", ".refused-2" })
    {
        SCOPED_TRACE (suffix);
        // Needed in the first round, when no start has made the folder yet; in the second it is
        // already there. The writes below then replace the fresh files of the round before with
        // refused ones.
        installation.userFolder.createDirectory();
        ASSERT_TRUE (preferences.replaceWithText ("<PROPERTIES>" + deep + "</PROPERTIES>"));
        ASSERT_TRUE (database.replaceWithText ("not a database"));
        // SQLite looks for a rollback journal under the database's name with "-journal" added, so
        // this file belongs to the database beside it.
        ASSERT_TRUE (juce::File (database.getFullPathName() + "-journal").replaceWithText ("its journal"));

        {
            Resources resources (installation.settings());
            ASSERT_TRUE (resources.initialise()) << vx::PluginResources::getInitialisationError();
            EXPECT_EQ (resources.getPreferences()->getValue (KestPreferenceIds::userScalePercent), juce::var (100));
            auto* user = resources.getUserPresetManager();
            EXPECT_TRUE (user->isWritable()) << "made anew as at a first start";
            EXPECT_EQ (user->getNumBanks(), resources.getFactoryPresetManager()->getNumBanks());
        }

        // "<PROPERTIES>" has 12 characters and "</PROPERTIES>" has 13, so the kept file must be
        // 1,400,025 bytes long: all of it was kept, nothing cut off.
        EXPECT_EQ (juce::File (preferences.getFullPathName() + suffix).getSize(), 12 + deep.length() + 13);
        EXPECT_EQ (juce::File (database.getFullPathName() + suffix).loadFileAsString(), "not a database");
        // The suffix comes before "-journal", as in "presets.db.refused-journal", so the kept
        // database and its journal still match by name. Left at its old name, the journal would
        // lie beside the new database as if it were its own.
        EXPECT_EQ (juce::File (database.getFullPathName() + suffix + "-journal").loadFileAsString(), "its journal");
        EXPECT_FALSE (juce::File (database.getFullPathName() + "-journal").exists());
        EXPECT_FALSE (vx::test::readStoredText (preferences, "userScalePercent").isVoid())
            << "a fresh file holds every preference";
        const auto lines = vx::RefusedUserFiles::getPendingLines();
        // One line for each refused file, the preferences before the database; the journal gets no
        // line of its own.
        ASSERT_EQ (lines.size(), 2);
        EXPECT_TRUE (lines[0].startsWith (
            "\"preferences.xml\": The document is nested more than 64 levels deep. It is kept as "));
        EXPECT_TRUE (lines[1].startsWith ("\"presets.db\": It is not a database. It is kept as "));
        // Empties the list so that the second round again counts exactly two lines.
        vx::RefusedUserFiles::resetForTesting();
    }
}

TEST (Resources, AUserDatabaseThatCannotBeWrittenIsOpenedForReadingAndLeftAlone)
{
    Installation installation;
    {
        // The first start creates the database, and the scope closes it, so the bytes read next
        // are those of a file no longer in use.
        Resources first (installation.settings());
        ASSERT_TRUE (first.initialise());
    }
    const auto database = installation.userFolder.getChildFile ("presets.db");
    juce::MemoryBlock before;
    ASSERT_TRUE (database.loadFileAsData (before));

    // File permissions do not stop root, which the CI runs as: there a read-only mount stands in for them.
    const bool root = ::geteuid() == 0;
    // Filled only when running as root. Declared before resources, so it is destroyed after it and
    // the mount outlasts the open database.
    std::optional<vx::test::ScopedMount> readOnly;
    if (root)
        readOnly.emplace (vx::test::ScopedMount::readOnly (database));
    if (root && ! readOnly->isMounted())
        GTEST_SKIP() << readOnly->whyNot().toStdString();
    if (! root)
        ASSERT_TRUE (database.setReadOnly (true));

    Resources resources (installation.settings());
    ASSERT_TRUE (resources.initialise());
    auto* user = resources.getUserPresetManager();
    ASSERT_TRUE (user->isOpen());
    EXPECT_FALSE (user->isWritable());
    // The reason carries the system's own error text, which differs with the obstacle: a read-only
    // mount for root, missing write permission for others.
    EXPECT_EQ (user->getReadOnlyReason(), juce::String ("The file cannot be written (") +
                                              (root ? "Read-only file system" : "Permission denied") + ")");
    EXPECT_EQ (user->getNumBanks(), resources.getFactoryPresetManager()->getNumBanks()) << "its presets can be loaded";
    EXPECT_FALSE (user->insertBank (0, "Mine", {}, true));

    juce::MemoryBlock after;
    ASSERT_TRUE (database.loadFileAsData (after));
    // Compared after the refused insertBank as well, so neither the start nor the attempted change
    // has altered a byte.
    EXPECT_EQ (after, before);
    EXPECT_FALSE (database.getSiblingFile ("presets.db.refused").exists());
    EXPECT_TRUE (vx::RefusedUserFiles::getPendingLines().isEmpty());
}

TEST (Resources, AUserDatabaseOnAFullDiskIsOpenedForReadingWithSQLitesReason)
{
    Installation installation;
    const auto data = installation.root.getChildFile ("data");
    // Mounted over the data root before the first start, so the user folder lies on the small disk
    // while the system folder stays outside it.
    auto disk = vx::test::ScopedMount::smallDisk (data, 512);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString() << "; SQLite writes past the program's checked writer";
    {
        Resources first (installation.settings());
        ASSERT_TRUE (first.initialise());
    }
    // Fills the disk only after the first start, which needs room to copy the factory presets.
    vx::test::ScopedMount::fill (data);

    Resources resources (installation.settings());
    ASSERT_TRUE (resources.initialise());
    auto* user = resources.getUserPresetManager();
    ASSERT_TRUE (user->isOpen());
    EXPECT_FALSE (user->isWritable());
    // 13 is SQLite's result code SQLITE_FULL. The reason comes from SQLite here, not from the
    // system as with a file that lacks write permission.
    EXPECT_EQ (user->getReadOnlyReason(), "database or disk is full (SQLite error 13)");
    EXPECT_GT (user->getNumBanks(), 0);
}

// Uses the staged tree itself as the system root instead of an Installation; only the user's data
// goes to a scratch folder.
TEST (Resources, TheStagedTreePassesEveryCheck)
{
    vx::test::ScratchFolder data;
    auto settings = Resources::createSettings();
    settings.withDataRoot (data.get()).withSystemRoot (juce::File (KEST_TEST_STAGE_SHARE));

    Resources resources (settings);
    ASSERT_TRUE (resources.initialise()) << vx::PluginResources::getInitialisationError();
    EXPECT_TRUE (resources.getFactoryPresetManager()->isOpen());
    EXPECT_TRUE (resources.getUserPresetManager()->isWritable());
}

TEST (Resources, ASecondInstanceLeavesTheSingletonAlone)
{
    Installation installation;
    Resources first (installation.settings());
    {
        Resources second (installation.settings());
        EXPECT_EQ (vx::PluginResources::getInstance(), &first);
    }
    // Checked again after second is destroyed: its destructor must not clear the instance either.
    // Neither object is initialised, so construction alone sets the instance.
    EXPECT_EQ (vx::PluginResources::getInstance(), &first);
}

TEST (Resources, FolderOverridesComeFromTheEnvironment)
{
    vx::test::ScratchFolder folder;
    // The variables are set only while the Settings object is built inside this lambda. The paths
    // checked below show that it reads them on construction and keeps them, and the defaults made
    // later are built without them.
    const auto settings = [&folder]
    {
        const vx::test::ScopedEnvironment dataRoot ("KEST_DATA_ROOT", folder.getChildFile ("d").getFullPathName());
        const vx::test::ScopedEnvironment systemRoot ("KEST_SYSTEM_ROOT", folder.getChildFile ("s").getFullPathName());
        return vx::PluginResources::Settings();
    }();

    const vx::PluginResources resources (settings);
    EXPECT_EQ (resources.getUserFolder(), folder.getChildFile ("d/Vantorel/Kest Arvel"));
    EXPECT_EQ (resources.getSystemFolder(), folder.getChildFile ("s/Vantorel/Kest Arvel"));

    // Without them the system folder is found beside the program, as in an installed or staged tree.
    const vx::PluginResources::Settings defaults;
    // The parent folder's sibling is meant: a program at /opt/kest/bin/tests gives
    // /opt/kest/share.
    EXPECT_EQ (defaults.systemRoot, juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                        .getParentDirectory()
                                        .getSiblingFile ("share"));
}
