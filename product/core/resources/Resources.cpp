/*
 * Fills in the hooks of the base resources: settings, archive, look-and-feel, preferences and
 * catalog. The look-and-feel comes through a function pointer in a file-level variable, so the
 * factory must be set before the repository is extended. createPluginResources ties this together
 * and returns an object only after it has initialised successfully.
 */
#include "product/core/resources/Resources.h"

#include "assets/ArchiveKey.h"
#include "assets/ResourceArchiveDigest.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/resources/StuffRepository.h"
#include "product/core/resources/Catalog.h"
#include "product/core/resources/KestPreferenceIds.h"

namespace
{
// Null is a constant initialiser, applied before dynamic initialisation, so a factory set by
// another source file's static initialiser is not overwritten.
Resources::InterfaceFactory interfaceFactory = nullptr;
} // namespace

Resources::Settings Resources::createSettings()
{
    Settings s;
    s.withPresetsPerBank (0).withRestoreUserDatabaseFromFactory (true);
    s.archiveKey = vx::assets::getResourceArchiveKey();
    s.archiveDigest = vx::assets::resourceArchiveMd5;
    return s;
}

Resources::Resources()
    : Resources (createSettings())
{
}

Resources::Resources (const Settings& s)
    : KestResources (s)
{
}

bool Resources::fillStuffRepository (vx::StuffRepository& repository)
{
    const auto archive = getSystemFolder().getChildFile (vx::assets::resourceArchiveFileName);
    if (repository.loadEncryptedArchive (archive, getSettings().archiveDigest))
        return true;

    setInitialisationError ("unable to load: " + archive.getFullPathName());
    return false;
}

void Resources::setInterfaceFactory (InterfaceFactory factory) noexcept
{
    interfaceFactory = factory;
}

Resources::InterfaceFactory Resources::getInterfaceFactory() noexcept
{
    return interfaceFactory;
}

void Resources::extendStuffRepository (vx::StuffRepository& repository)
{
    // Without a factory, or when the factory returns null, no "/interface" entry is added.
    if (interfaceFactory != nullptr)
        if (auto lookAndFeel = interfaceFactory (repository))
            repository.addOwnedObject ("/interface", std::move (lookAndFeel));
}

void Resources::addPreferences (vx::PreferencesSet& set)
{
    KestResources::addPreferences (set);
    KestPreferenceIds::addProductPreferencesTo (set);
}

std::unique_ptr<vx::PluginCatalog> Resources::createCatalog()
{
    return std::make_unique<Catalog>();
}

vx::PluginResources* createPluginResources()
{
    auto resources = std::make_unique<Resources>();
    // On failure the unique_ptr destroys the half-made object and the caller gets null; on success
    // ownership passes to the caller.
    if (resources->initialise() && resources->initialisedSuccessfully())
        return resources.release();
    return nullptr;
}
