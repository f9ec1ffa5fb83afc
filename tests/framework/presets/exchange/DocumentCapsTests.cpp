/*
 * Checks the limits on names, conditions, state sizes and element counts when presets and banks
 * come in from a file or the clipboard. ExchangeDocument reads the text and applies the size cap
 * for the whole document; PresetManager then checks the content on import and gives the reason for
 * a refusal. Helpers build documents that sit exactly on a limit or one past it. Refusals of whole
 * documents are checked against a database dump, so that a partial import shows. The last test
 * covers long names that are already stored.
 */
#include "PresetTestSupport.h"

#include "framework/core/utilities/BinaryState.h"
#include "framework/core/utilities/DocumentLimits.h"
#include "framework/presets/exchange/ExchangeDocument.h"

#include <unistd.h>

using namespace presettest;
using vx::DocumentLimits;
using vx::ExchangeDocument;
using vx::PresetManager;

namespace
{
/** A user database with one empty bank. */
struct UserDatabase
{
    // The file has to be created before the manager can open it. The bank becomes index 0, so a
    // bank that a test appends is index 1.
    UserDatabase()
    {
        EXPECT_TRUE (PresetManager::createDatabase (file()));
        EXPECT_TRUE (manager.open (true, false));
        EXPECT_TRUE (manager.insertBank (-1, "User", "", false));
    }

    juce::File file() const { return folder.getChildFile ("presets.db"); }

    // Must come before manager, whose initialiser uses the folder; it is also destroyed after the
    // manager, which has its database inside.
    vx::test::ScratchFolder folder;
    PresetManager manager { "Kest Arvel", 0, folder.getChildFile ("presets.db") };
};

/** A state of the product whose single-line text is exactly textBytes long, padded by an attribute the readers
    ignore. */
juce::MemoryBlock stateOfSize (size_t textBytes)
{
    // Packs twice: first with an empty padding to measure the rest, then with the padding filled
    // up. The block's size less 9 is taken as the text so far. If the first block were 109 bytes,
    // the text would be 100 and a target of 1048576 would need 1048476 letters. The target must
    // not be below the unpadded length, as the unsigned subtraction would wrap.
    juce::XmlElement state ("setup");
    state.setAttribute ("version", 1);
    state.setAttribute ("padding", juce::String());
    state.createNewChildElement ("effect")->setAttribute ("id", "TA_BRNM");
    juce::MemoryBlock block;
    vx::packBinaryState (state, block);
    state.setAttribute ("padding", juce::String::repeatedString ("x", (int) (textBytes - (block.getSize() - 9))));
    vx::packBinaryState (state, block);
    return block;
}

/** A state of the product holding the given number of elements in all. */
juce::MemoryBlock stateOfElements (int elements)
{
    juce::XmlElement state ("setup");
    state.setAttribute ("version", 1);
    state.createNewChildElement ("effect")->setAttribute ("id", "TA_BRNM");
    // Starts at 2 because setup and effect already count: for 1024 elements it adds 1022. The
    // smallest result is 2, whatever is asked for.
    for (int i = 2; i < elements; ++i)
        state.createNewChildElement ("padding");
    juce::MemoryBlock block;
    vx::packBinaryState (state, block);
    return block;
}

juce::String presetText (const juce::String& name, const juce::MemoryBlock& content)
{
    return ExchangeDocument::toText (*PresetManager::presetDataToXml ({ name, 0, content, "Kest Arvel" }, false));
}

// The values go into the XML as they are, without escaping, so they must not hold quotes,
// ampersands or angle brackets.
juce::String bankText (const juce::String& name, const juce::String& allowCondition)
{
    return "<bank manager_format_version=\"1\" name=\"" + name + "\" product_name=\"Kest Arvel\" allow_condition=\"" +
           allowCondition + "\"/>";
}
} // namespace

TEST (DocumentCaps, PresetsAndBanksBeyondACapAreRefusedWithTheCapAndTheValue)
{
    const auto name = [] (int length) { return juce::String::repeatedString ("n", length); };
    const auto cap = DocumentLimits::maximumStateBytes;
    // Where a cap is met from both sides, the accepted case sits on it and the refused one is a
    // single step past: 255 and 256 characters, 1048576 and 1048577 bytes, 1024 and 1025 elements.
    const struct
    {
        const char* what;
        juce::String text;
        bool asBank;
        juce::String reason; // empty: accepted
    } cases[] = {
        { "a name at its cap", presetText (name (255), makeState (1)), false, {} },
        { "a preset's name past it", presetText (name (256), makeState (1)), false,
          "The preset's name is 256 characters long; it may have at most 255" },
        { "a bank's name past it", bankText (name (256), {}), true,
          "The bank's name is 256 characters long; it may have at most 255" },
        { "an allow condition past its cap", bankText ("B", juce::String::repeatedString ("c", 1025)), true,
          "The bank's allow condition is 1025 characters long; it may have at most 1024" },
        { "a state at its cap", presetText ("Full", stateOfSize (cap)), false, {} },
        { "a state past it", presetText ("Over", stateOfSize (cap + 1)), false,
          "The preset's content is not a valid state: The state is 1.0 MB (1048577 bytes) long; a state may hold at "
          "most 1.0 MB (1048576 bytes)" },
        { "a state of as many elements as it may hold", presetText ("Many", stateOfElements (1024)), false, {} },
        { "a state of one more", presetText ("Many", stateOfElements (1025)), false,
          "The preset's content is not a valid state: The state holds 1025 elements; a state may hold at most "
          "1024" },
    };

    for (const auto& c : cases)
        for (const bool fromFile : { true, false })
        {
            SCOPED_TRACE (juce::String (c.what) + (fromFile ? " in a file" : " on the clipboard"));
            // A new database for each round, so that an accepted document cannot affect the next
            // dump.
            UserDatabase db;
            const auto dump = databaseDump (db.file());
            const auto file = db.folder.getChildFile (c.asBank ? "document.vrb" : "document.vrp");
            // The null line ending writes the text unchanged, so the file and the clipboard rounds
            // read the same characters.
            ASSERT_TRUE (file.replaceWithText (c.text, false, false, nullptr));

            juce::String reason;
            auto document =
                fromFile ? ExchangeDocument::readFile (file, reason) : ExchangeDocument::readText (c.text, reason);
            // These documents must all be readable: the caps in the table are applied by the
            // import, and a failure here would test the wrong step.
            ASSERT_NE (document, nullptr) << reason;
            const bool imported = c.asBank
                                      ? db.manager.importBank (-1, std::move (document), {}, false, &reason)
                                      : db.manager.importPreset (true, 0, -1, std::move (document), {}, false, &reason);
            EXPECT_EQ (imported, c.reason.isEmpty());
            if (imported)
                continue;
            EXPECT_EQ (reason, c.reason);
            // A refusal must leave nothing behind, not even a bank or slot without content.
            EXPECT_EQ (databaseDump (db.file()), dump);
        }
}

TEST (DocumentCaps, APresetPastItsSizeIsRefusedBeforeItIsRead)
{
    vx::test::ScratchFolder folder;
    const auto tooLarge = "The preset document is 16.0 MB (16777216 bytes) long; a preset may hold at most 2.0 MB "
                          "(2097152 bytes).";

    // A sparse file: what follows its start is never read, or its zero bytes would be the reason.
    const auto file = folder.getChildFile ("huge.vrp");
    // The declaration and the comment come before the root tag, so the reader has to look past
    // them to see that this is a preset and which cap applies. The tag is left open on purpose.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- a comment -->\r\n"
                                       "<preset manager_format_version=\"1\" name=\"Big\""));
    // truncate() here lengthens the file to 16 MB; the added part reads as zero bytes.
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), 16 * 1024 * 1024), 0);
    juce::String error;
    EXPECT_EQ (ExchangeDocument::readFile (file, error), nullptr);
    EXPECT_EQ (error, "Cannot load from \"" + file.getFullPathName() + "\". " + tooLarge);

    // The markup around the letters is 31 characters, 28 before and 3 after, which brings the text
    // to exactly 16 MB. The ASSERT below confirms the sum.
    const auto text =
        "<preset name=\"Big\" content=\"" + juce::String::repeatedString ("A", 16 * 1024 * 1024 - 31) + "\"/>";
    ASSERT_EQ (text.getNumBytesAsUTF8(), (size_t) 16 * 1024 * 1024);
    EXPECT_EQ (ExchangeDocument::readText (text, error), nullptr);
    EXPECT_EQ (error, juce::String ("The text is not a readable document. ") + tooLarge);

    // A bank's cap is the reader's: the same size of bank is read.
    const auto bank = "<bank name=\"Big\" product_name=\"Kest Arvel\"><!--" +
                      juce::String::repeatedString ("x", 3 * 1024 * 1024) + "--></bank>";
    // At a little over 3 MB this is past the 2 MB allowed for a preset, so it is read only because
    // the root tag says bank.
    EXPECT_NE (ExchangeDocument::readText (bank, error), nullptr) << error;
}

TEST (DocumentCaps, TheContentCheckDecidesWhetherADocumentsStateMayBeStored)
{
    UserDatabase db;
    int checks = 0;
    // Refuses exactly one known state and counts its calls, so the tests below can tell which
    // presets were checked.
    db.manager.setContentCheck (
        [&] (const juce::MemoryBlock& content)
        {
            ++checks;
            return content == makeState (2) ? juce::Result::fail ("Not this one") : juce::Result::ok();
        });
    const auto dump = databaseDump (db.file());

    juce::String reason;
    EXPECT_FALSE (db.manager.importPreset (
        true, 0, -1, ExchangeDocument::readText (presetText ("Two", makeState (2)), reason), {}, false, &reason));
    EXPECT_EQ (reason, "The preset's content is not a state this product loads: Not this one");
    EXPECT_EQ (databaseDump (db.file()), dump);

    // In a bank the refused preset is skipped like any other refused child; an empty preset is not a state to check.
    auto bank = std::make_unique<juce::XmlElement> ("bank");
    bank->setAttribute ("manager_format_version", 1);
    bank->setAttribute ("name", "Mixed");
    bank->setAttribute ("product_name", "Kest Arvel");
    for (const auto& [index, content] :
         { std::pair<int, juce::MemoryBlock> { 0, makeState (1) }, { 1, makeState (2) }, { 2, juce::MemoryBlock() } })
    {
        auto preset = PresetManager::presetDataToXml ({ "P" + juce::String (index), 0, content, "Kest Arvel" }, false);
        // The index places each preset in the bank, so P2 belongs in slot 2 whatever happens to
        // the one before it.
        preset->setAttribute ("index", index);
        // The bank element takes ownership of the child, hence the release().
        bank->addChildElement (preset.release());
    }
    // The single import above was counted too, so the counter starts again.
    checks = 0;
    EXPECT_TRUE (db.manager.importBank (-1, std::move (bank), {}, false));
    EXPECT_EQ (checks, 2);
    // The refused preset leaves its slot empty and unnamed instead of letting P2 move up.
    EXPECT_EQ (presetNames (db.manager, 1), juce::StringArray ({ "P0", "", "P2" }));
}

TEST (DocumentCaps, NamesStoredBeyondTheCapAreCutInTheModelAndKeptInTheFile)
{
    UserDatabase db;
    const auto longBank = juce::String::repeatedString ("b", 300);
    const auto longPreset = juce::String::repeatedString ("p", 100000);
    {
        // Writes past the manager, which caps names on import. The block ends the raw connection
        // before the dump is taken and the file is opened again.
        RawDatabase raw (db.file());
        ASSERT_TRUE (raw.exec ("UPDATE banks SET name = '" + longBank + "'"));
        ASSERT_TRUE (raw.exec ("INSERT INTO presetcontents VALUES (1, x'01')"));
        // Takes the bank's id from the table, so it need not be known here; the user database has
        // just one bank. The content row with id 1 must exist first, as the preset refers to it.
        ASSERT_TRUE (raw.exec ("INSERT INTO presets (bankid, presetindex, name, flag, contentid) "
                               "SELECT bankid, 0, '" +
                               longPreset + "', 0, 1 FROM banks"));
    }
    const auto dump = databaseDump (db.file());

    PresetManager reopened ("Kest Arvel", 0, db.file());
    ASSERT_TRUE (reopened.open (true, false));
    // Both names are cut to the 255 characters allowed, the bank's from 300 and the preset's from
    // 100000.
    EXPECT_EQ (reopened.getBankName (0), longBank.substring (0, DocumentLimits::maximumNameLength));
    EXPECT_EQ (reopened.getPresetName (0, 0), longPreset.substring (0, DocumentLimits::maximumNameLength));
    // Closed before the dump, so that anything written back on closing would show as a difference.
    reopened.close();
    EXPECT_EQ (databaseDump (db.file()), dump);
}
