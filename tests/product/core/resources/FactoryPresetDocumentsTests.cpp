/*
 * Takes factory presets through the two ways they reach a user database: as exchange files that
 * are written, read and imported, and as a merge of whole banks. The file test judges success by
 * restoring both states into a setup and comparing user values, while the merge test compares the
 * stored bytes. Each test builds its user database in a temporary folder of its own and reads the
 * factory database from the path the build supplies.
 */
#include "framework/core/state/StateDocument.h"
#include "framework/core/utilities/Base64.h"
#include "framework/presets/database/PresetManager.h"
#include "framework/presets/exchange/ExchangeDocument.h"
#include "product/core/processor/Setup.h"
#include "product/core/resources/Catalog.h"

#include <gtest/gtest.h>

namespace
{
/** The user values of every parameter of the setup a binary state restores. */
juce::StringArray userValuesOf (const juce::MemoryBlock& content)
{
    std::unique_ptr<juce::XmlElement> document;
    EXPECT_TRUE (vx::StateDocument::unpack (content.getData(), content.getSize(), document).wasOk());
    // A failed EXPECT does not leave the function, so a null document must be caught here before
    // it is dereferenced below. The caller's test is already marked as failed by then.
    if (document == nullptr)
        return {};

    const Catalog catalog;
    ::Setup setup (catalog, nullptr);
    EXPECT_TRUE (setup.restoreFromXml (*document, static_cast<int> (vx::PluginStateMode::preset)).wasOk());
    // Each entry has the form name=value, so a failed comparison of two lists shows which
    // parameter differs.
    juce::StringArray values;
    for (int p = 0; p < setup.getEffect()->getNumParameters(); ++p)
        values.add (setup.getEffect()->getParameter (p)->getName() + "=" +
                    juce::String (setup.getEffect()->getParameter (p)->getUserValue()));
    return values;
}

// Owns the temporary folder. The destructor also runs when an ASSERT returns early from a test.
// Declare it before any preset manager that uses a file inside it, because locals are destroyed in
// reverse order and the manager must go first.
struct Folders
{
    Folders() { folder.createDirectory(); }
    ~Folders() { folder.deleteRecursively(); }
    // createTempFile only picks an unused name, which is why the constructor has to create the
    // directory. The member is initialised before the constructor body runs.
    juce::File folder = juce::File::createTempFile ("kest-documents");
};
} // namespace

// The factory's presets leave as files and come back into a user database as the same states.
TEST (FactoryPresetDocuments, FilesOfTheFactoryPresetsRestoreTheSameSetups)
{
    vx::PresetManager factory ("Kest Arvel", 0, juce::File (KEST_TEST_FACTORY_DATABASE));
    ASSERT_TRUE (factory.open (false, false));
    ASSERT_GT (factory.getNumPresets (0), 0);

    Folders folders;
    const auto userFile = folders.folder.getChildFile ("presets.db");
    ASSERT_TRUE (vx::PresetManager::createDatabase (userFile));
    vx::PresetManager user ("Kest Arvel", 0, userFile);
    ASSERT_TRUE (user.open (true, false));
    // The imports below go into bank 0, so the new database needs a bank first.
    ASSERT_TRUE (user.insertBank (-1, "User", "", false));

    for (int p = 0; p < factory.getNumPresets (0); ++p)
    {
        // Even presets travel with a packed content attribute and odd ones as inline XML, so a
        // single pass covers both forms.
        const auto inlineXml = p % 2 == 1;
        SCOPED_TRACE (factory.getPresetName (0, p) + (inlineXml ? " inline" : ""));
        const auto document = factory.createPresetXml (0, p, inlineXml);
        ASSERT_NE (document, nullptr);
        // The same file is overwritten for each preset. Its name, "preset", is also handed to the
        // import, yet the imported preset must carry the factory name, so that name has to come
        // from the document.
        const auto file = folders.folder.getChildFile ("preset.vrp");
        ASSERT_TRUE (vx::ExchangeDocument::writeFile (*document, file).wasOk());

        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<preset "));
        // With every CR LF pair removed, a remaining line feed would be one written without its
        // carriage return.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

        juce::String error;
        auto read = vx::ExchangeDocument::readFile (file, error);
        ASSERT_NE (read, nullptr) << error;
        if (! inlineXml)
        {
            // The content is the packed state document of the product's effect.
            std::unique_ptr<juce::XmlElement> state;
            const auto content = vx::base64Decode (read->getStringAttribute ("content"));
            ASSERT_TRUE (vx::StateDocument::unpack (content.getData(), content.getSize(), state).wasOk());
            ASSERT_NE (state, nullptr);
            EXPECT_EQ (state->getTagName(), "setup");
            ASSERT_NE (state->getChildByName ("effect"), nullptr);
            EXPECT_EQ (state->getChildByName ("effect")->getStringAttribute ("id"), "TA_BRNM");
        }

        // The import takes ownership of the document, so anything to be checked in it must be read
        // before this call.
        ASSERT_TRUE (
            user.importPreset (true, 0, -1, std::move (read), file.getFileNameWithoutExtension(), false, &error))
            << error;
        // The import appends, so the newest preset is in the last slot.
        const int slot = user.getNumPresets (0) - 1;
        EXPECT_EQ (user.getPresetName (0, slot), factory.getPresetName (0, p));
        EXPECT_EQ (user.getPresetFlag (0, slot), factory.getPresetFlag (0, p));

        juce::MemoryBlock original, imported;
        ASSERT_TRUE (factory.getPresetContent (0, p, original));
        ASSERT_TRUE (user.getPresetContent (0, slot, imported));
        EXPECT_EQ (userValuesOf (imported), userValuesOf (original));
    }
}

TEST (FactoryPresetDocuments, AMergeIntoANewUserDatabaseBringsEveryFactoryBank)
{
    vx::PresetManager factory ("Kest Arvel", 0, juce::File (KEST_TEST_FACTORY_DATABASE));
    ASSERT_TRUE (factory.open (false, false));

    Folders folders;
    const auto userFile = folders.folder.getChildFile ("presets.db");
    ASSERT_TRUE (vx::PresetManager::createDatabase (userFile));
    vx::PresetManager user ("Kest Arvel", 0, userFile);
    ASSERT_TRUE (user.open (true, false));

    // No bank is inserted beforehand, so the count returned must match all the factory's banks.
    // The number passed in is the one readUserVersion has to return afterwards.
    EXPECT_EQ (user.upgradeFromFactory (factory, 66053, false), factory.getNumBanks());
    EXPECT_EQ (user.readUserVersion(), 66053);
    // This must stop the test on a mismatch, since the loop uses factory indices to address the
    // user database.
    ASSERT_EQ (user.getNumBanks(), factory.getNumBanks());
    for (int b = 0; b < factory.getNumBanks(); ++b)
    {
        EXPECT_EQ (user.getBankName (b), factory.getBankName (b));
        ASSERT_EQ (user.getNumPresets (b), factory.getNumPresets (b));
        for (int p = 0; p < factory.getNumPresets (b); ++p)
        {
            juce::MemoryBlock a, c;
            ASSERT_TRUE (factory.getPresetContent (b, p, a));
            ASSERT_TRUE (user.getPresetContent (b, p, c));
            EXPECT_EQ (a, c) << factory.getPresetName (b, p);
            EXPECT_EQ (user.getPresetName (b, p), factory.getPresetName (b, p));
        }
    }
}
