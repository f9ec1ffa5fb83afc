#pragma once

#include "framework/core/parameters/PluginCatalog.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace vx
{
class StuffRepository;
class PreferencesSet;
class PresetManager;

/** The process-wide singleton of folders, resource archive, preferences, effect catalog and preset databases.
    Its initialise() is the program's start-up check; a failure leaves a message for the failed-load editor.

    Created, initialised, used and destroyed on the message thread.
*/
class PluginResources
{
public:
    struct Settings
    {
        Settings();

        /** Base of the user folder: $KEST_DATA_ROOT, else the user's application data folder. */
        juce::File dataRoot;
        /** Base of the system folder: $KEST_SYSTEM_ROOT, else the share folder beside the program's folder. */
        juce::File systemRoot;
        juce::String makerName { "Vantorel" };
        juce::String productName { "Kest Arvel" };
        bool useSharedDocumentsFolder = false;
        int presetsPerBank = 128;
        bool restoreUserDatabaseFromFactory = false;
        bool checkInstallation = true;
        juce::String factoryDatabaseFileName { "factory-presets.db" };
        juce::String userDatabaseFileName { "presets.db" };
        /** The resource archive's key and its expected MD5 digest (32 lower-case hex digits); set by the product
            from its build settings. */
        juce::MemoryBlock archiveKey;
        juce::String archiveDigest;

        Settings& withPresetsPerBank (int n)
        {
            presetsPerBank = n;
            return *this;
        }
        Settings& withRestoreUserDatabaseFromFactory (bool b)
        {
            restoreUserDatabaseFromFactory = b;
            return *this;
        }
        Settings& withDataRoot (const juce::File& f)
        {
            dataRoot = f;
            return *this;
        }
        Settings& withSystemRoot (const juce::File& f)
        {
            systemRoot = f;
            return *this;
        }
    };

    explicit PluginResources (const Settings& settings);
    virtual ~PluginResources();

    static PluginResources* getInstance() noexcept;
    static bool isAvailable() noexcept;
    static const juce::String& getInitialisationError() noexcept;
    static void setInitialisationError (const juce::String& message);

    /** Runs the start-up checks and builds everything; false with the error text set when a check fails. */
    bool initialise();
    bool initialisedSuccessfully() const noexcept { return success; }

    const Settings& getSettings() const noexcept { return settings; }
    StuffRepository* getStuffRepository() const noexcept { return stuffRepository.get(); }
    PluginCatalog* getCatalog() const noexcept { return catalog.get(); }
    PreferencesSet* getPreferences() const noexcept { return preferences.get(); }
    PresetManager* getUserPresetManager() const noexcept { return userPresetManager.get(); }
    PresetManager* getFactoryPresetManager() const noexcept { return factoryPresetManager.get(); }

    juce::File getMakerFolder() const;
    juce::File getUserFolder() const;
    juce::File getSystemFolder() const;
    juce::File getSharedFolder() const;

    /** How settings files beside the preferences are kept: as XML, written only when saved or deleted. */
    juce::PropertiesFile::Options getPropertiesFileOptions() const;

protected:
    virtual bool fillStuffRepository (StuffRepository&) { return true; }
    virtual void stuffRepositoryFilled (StuffRepository&) {}
    virtual void extendStuffRepository (StuffRepository&) {}
    virtual void addPreferences (PreferencesSet&) {}
    virtual std::unique_ptr<PluginCatalog> createCatalog() { return nullptr; }
    virtual bool finishInitialisation() { return true; }

private:
    bool fail (const juce::String& message);
    /** True when the factory database was copied in this call. */
    bool restoreUserDatabase (const juce::File& userDatabase, const juce::File& factoryDatabase) const;
    void openUserDatabase (bool restoredFromFactory);
    static void createUserDatabaseIfMissing (const juce::File& file);

    Settings settings;
    bool success = false;

    std::unique_ptr<StuffRepository> stuffRepository;
    std::unique_ptr<PluginCatalog> catalog;
    std::unique_ptr<PreferencesSet> preferences;
    std::unique_ptr<PresetManager> userPresetManager;
    std::unique_ptr<PresetManager> factoryPresetManager;

    JUCE_DECLARE_NON_COPYABLE (PluginResources)
};
} // namespace vx

/** Made by the product: creates its resources and initialises them; null (with the error set) when that fails. */
vx::PluginResources* createPluginResources();
