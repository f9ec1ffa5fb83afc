#include "framework/core/resources/PluginResources.h"

#include "framework/core/resources/FolderUtilities.h"
#include "framework/core/resources/PreferenceIds.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/core/resources/StuffRepository.h"
#include "framework/core/resources/UserFileGuard.h"
#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/core/utilities/WholeFileWriter.h"
#include "framework/presets/database/PresetManager.h"

#include "framework/core/utilities/BuildInfo.h"

#include <iostream>

namespace vx
{
namespace
{
PluginResources* instance = nullptr;

juce::String& initialisationError()
{
    // A function-local static is built on first use, so it is ready even when called during static
    // initialisation.
    static juce::String text;
    return text;
}

juce::File fromEnvironment (const char* name, const juce::File& fallback)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
    // A relative value is resolved against the working directory, while an absolute one replaces
    // it entirely. A variable set to nothing counts as unset.
    return value.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (value) : fallback;
}
} // namespace

PluginResources::Settings::Settings()
    : dataRoot (
          fromEnvironment ("KEST_DATA_ROOT", juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)))
    , systemRoot (
          fromEnvironment ("KEST_SYSTEM_ROOT", juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                                   .getParentDirectory()
                                                   .getSiblingFile ("share")))
{
}

PluginResources::PluginResources (const Settings& s)
    : settings (s)
{
    // The first object constructed stays the instance; a later one works with its own members but
    // is not found through getInstance.
    if (instance == nullptr)
        instance = this;
}

PluginResources::~PluginResources()
{
    // The preset managers go first and the repository last. The instance pointer is cleared only
    // afterwards, so getInstance still returns this object while its members are being destroyed.
    factoryPresetManager.reset();
    userPresetManager.reset();
    preferences.reset();
    catalog.reset();
    stuffRepository.reset();

    if (instance == this)
        instance = nullptr;
}

PluginResources* PluginResources::getInstance() noexcept
{
    return instance;
}

bool PluginResources::isAvailable() noexcept
{
    // Needs both a registered object and the result that initialise stores in its last step, so
    // construction alone does not count as success.
    return instance != nullptr && instance->success;
}

const juce::String& PluginResources::getInitialisationError() noexcept
{
    return initialisationError();
}

void PluginResources::setInitialisationError (const juce::String& message)
{
    initialisationError() = message;
}

// Returns false so that initialise can record the message and leave in one statement.
bool PluginResources::fail (const juce::String& message)
{
    setInitialisationError (message);
    return false;
}

juce::File PluginResources::getMakerFolder() const
{
    return settings.dataRoot.getChildFile (settings.makerName);
}

juce::File PluginResources::getUserFolder() const
{
    return getMakerFolder().getChildFile (settings.productName);
}

juce::File PluginResources::getSystemFolder() const
{
    return settings.systemRoot.getChildFile (settings.makerName).getChildFile (settings.productName);
}

juce::File PluginResources::getSharedFolder() const
{
    // An empty File stands for a shared folder that is switched off.
    if (! settings.useSharedDocumentsFolder)
        return {};
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory)
        .getChildFile (settings.makerName)
        .getChildFile (settings.productName);
}

juce::PropertiesFile::Options PluginResources::getPropertiesFileOptions() const
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off JUCE's timed autosave, so changes are written on an explicit save
    // or when the properties file is destroyed.
    options.millisecondsBeforeSaving = -1;
    return options;
}

bool PluginResources::initialise()
{
    const auto thisVersion = juce::String (build::productVersion);

    // There is no application sandbox to move data out of on this platform.
    const auto userFolder = getUserFolder();
    if (! ensureWritableFolder (userFolder, "Kest Arvel"))
        return fail ("Unable to create or access this folder:\n" + userFolder.getFullPathName());

    if (settings.useSharedDocumentsFolder)
    {
        const auto shared = getSharedFolder();
        if (! ensureWritableFolder (shared, "Kest Arvel"))
            return fail ("Unable to create or access this folder:\n" + shared.getFullPathName());
    }

    const auto systemFolder = getSystemFolder();
    if (! systemFolder.isDirectory())
        return fail ("Unable to access this folder:\n" + systemFolder.getFullPathName() +
                     "\nRepeat installation to fix the problem");

    if (settings.checkInstallation)
    {
        auto info = SafeXmlReader::parseFile (systemFolder.getChildFile ("installation-info.xml"));
        if (info == nullptr)
            return fail ("Installation seems to be corrupted.\nRe-run the installer to fix the problem.");

        const auto installed = info->getStringAttribute ("installedVersion");
        if (installed != thisVersion)
        {
            const auto later = compareVersionStrings (thisVersion, installed) > 0 ? thisVersion : installed;
            return fail ("Kest Arvel cannot be loaded because this is version " + thisVersion +
                         ", while the latest version installed on your system is " + installed +
                         ".\n\nRun the Kest Arvel " + later + " installer to fix the problem.");
        }
    }

    stuffRepository = std::make_unique<StuffRepository> (settings.archiveKey);
    if (! fillStuffRepository (*stuffRepository))
    {
        stuffRepository.reset();
        return false;
    }
    stuffRepositoryFilled (*stuffRepository);
    extendStuffRepository (*stuffRepository);

    preferences = std::make_unique<PreferencesSet>();
    PreferenceIds::addTo (*preferences);
    addPreferences (*preferences);
    const auto preferencesFile = userFolder.getChildFile ("preferences.xml");
    // The toolkit reads the file itself, so it gets only one the guard passes; a refused one is moved aside, and
    // when it cannot be, the preferences live in memory only rather than be written over it.
    const auto refusal = UserFileGuard::checkSettingsFile (preferencesFile);
    if (refusal.wasOk() || RefusedUserFiles::moveAside (preferencesFile, refusal.getErrorMessage()) != juce::File())
        preferences->setFile (&preferencesFile);
    preferences->load();
    preferences->save();

    catalog = createCatalog();

    const auto userDatabase = userFolder.getChildFile (settings.userDatabaseFileName);
    const auto factoryDatabase = systemFolder.getChildFile (settings.factoryDatabaseFileName);
    const bool restored =
        settings.restoreUserDatabaseFromFactory && restoreUserDatabase (userDatabase, factoryDatabase);

    factoryPresetManager = std::make_unique<PresetManager> ("Kest Arvel", settings.presetsPerBank, factoryDatabase);
    if (! factoryPresetManager->open (false, true))
        factoryPresetManager->close();

    userPresetManager = std::make_unique<PresetManager> ("Kest Arvel", settings.presetsPerBank, userDatabase);
    openUserDatabase (restored);

    success = finishInitialisation();
    return success;
}

bool PluginResources::restoreUserDatabase (const juce::File& userDatabase, const juce::File& factoryDatabase) const
{
    auto present = [&userDatabase] { return userDatabase.existsAsFile() && userDatabase.getSize() > 0; };
    if (present())
        return false;

    // A copy cut short by a full disk leaves no truncated database behind, which every later start would refuse.
    juce::Result copied = juce::Result::ok();
    for (int attempt = 0; attempt < 5 && ! present(); ++attempt)
        copied = WholeFileWriter::copy (factoryDatabase, userDatabase, UserFileGuard::databaseFileLimit);

    if (! present())
    {
        std::cerr << "Failed restoring the user preset database: " << userDatabase.getFullPathName() << " ("
                  << copied.getErrorMessage() << ")" << std::endl;
        return false;
    }
    return true;
}

void PluginResources::openUserDatabase (bool restoredFromFactory)
{
    auto& manager = *userPresetManager;
    const auto file = manager.getDatabaseFile();

    auto refusal = UserFileGuard::checkDatabaseFile (file);
    if (refusal.wasOk())
    {
        createUserDatabaseIfMissing (file);
        if (manager.openWritableOrForReading (true))
            return;
        // A lock, the permissions or a full disk are told as they are, and the file is left alone.
        if (! manager.openFailedOnContent())
        {
            manager.close();
            return;
        }
        refusal = juce::Result::fail (manager.getOpenError());
    }

    // Not a database of presets: it goes aside, and the user database is made anew as at a first start. A copy
    // of a broken factory file made just now holds nothing of the user's and is not kept.
    if (restoredFromFactory)
        file.deleteFile();
    else if (RefusedUserFiles::moveAside (file, refusal.getErrorMessage(), { "-journal", "-wal", "-shm" }) ==
             juce::File())
    {
        manager.close();
        return;
    }

    if (settings.restoreUserDatabaseFromFactory && ! restoredFromFactory && factoryPresetManager->isOpen())
        restoreUserDatabase (file, factoryPresetManager->getDatabaseFile());
    createUserDatabaseIfMissing (file);
    if (! manager.openWritableOrForReading (true))
        manager.close();
}

void PluginResources::createUserDatabaseIfMissing (const juce::File& file)
{
    // An empty file holds no presets; it would be taken for a database without tables.
    if (file.existsAsFile() && file.getSize() == 0)
        file.deleteFile();
    if (! file.exists())
        PresetManager::createDatabase (file);
}
} // namespace vx
