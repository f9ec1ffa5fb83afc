/*
 * Feeds malformed, oversized and over-deep documents to the readers and the import, and checks
 * that a refusal carries a reason and leaves the database unchanged. The text builders make a
 * valid preset or bank, which a case then spoils. FilledDatabase keeps a dump taken right after it
 * was filled, and later dumps are compared with it, so its set-up must be complete before the
 * dump. The last test covers another outcome, a bank that is imported with only its usable
 * presets.
 */
#include "PresetTestSupport.h"

#include "framework/core/utilities/Base64.h"
#include "framework/presets/exchange/ExchangeDocument.h"

#include <unistd.h>

using namespace presettest;
using vx::ExchangeDocument;
using vx::PresetManager;

namespace
{
// Made when first used, not by a static initialiser: the streams a state is packed with are counted by the
// toolkit's leak detector, which a static made before it would outlive.
juce::String goodContent()
{
    return "content=\"" + vx::base64Encode (makeState (1)) + "\"";
}

// Callers pass attributes of their own in place of the good content, or keep the default and alter
// the finished text with replace(), which relies on the exact spelling and spacing used here.
juce::String preset (const juce::String& attributes = goodContent())
{
    return "<preset manager_format_version=\"1\" name=\"P\" flag=\"0\" product_name=\"Kest Arvel\" " + attributes +
           "/>";
}

juce::String bank (const juce::String& children, const juce::String& version = "1")
{
    return "<bank manager_format_version=\"" + version + "\" name=\"B\" product_name=\"Kest Arvel\">" + children +
           "</bank>";
}

/** A user database holding one bank of two presets, and what the sqlite3 program dumps of it. */
struct FilledDatabase
{
    FilledDatabase()
        : manager ("Kest Arvel", 0, folder.getChildFile ("presets.db"))
    {
        EXPECT_TRUE (PresetManager::createDatabase (file()));
        EXPECT_TRUE (manager.open (true, false));
        EXPECT_TRUE (manager.insertBank (-1, "User", "", false));
        EXPECT_TRUE (manager.storePreset (true, 0, -1, makeStatePreset ("One", 1), false));
        EXPECT_TRUE (manager.storePreset (true, 0, -1, makeStatePreset ("Two", 2), false));
        dump = databaseDump (file());
    }

    juce::File file() const { return folder.getChildFile ("presets.db"); }

    vx::test::ScratchFolder folder;
    PresetManager manager;
    juce::String dump;
};
} // namespace

TEST (HostileDocuments, EveryOneIsRefusedWithAReasonAndTheDatabaseStaysAsItWas)
{
    FilledDatabase db;
    ASSERT_TRUE (db.dump.contains ("CREATE TABLE presets")) << db.dump;
    // The imports below are asked to notify, so one that went through would leave a call here.
    Recorder recorder (db.manager);

    // Its text could turn up in an error or in the dump if a SYSTEM entity were resolved.
    const auto secret = db.folder.getChildFile ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("SECRET-MARKER"));

    struct Case
    {
        const char* what;
        juce::String text;
        bool asBank = false;
    };
    // From b on, each entity holds ten of the one before, so e expands to 10 * 10 * 10 * 10 =
    // 10000 copies of a from a few hundred characters.
    const juce::String lol =
        "<!ENTITY a \"lollollollollollollollollollol\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">";
    // The tags balance, so depth alone sets this text apart. A parser that calls itself for each
    // level would need 200000 nested calls and could run out of stack.
    const auto deep = juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);
    // The bad Base64 has a percent sign inserted at index 10 with nothing removed. The truncation
    // drops eight characters: the final slash and bracket, the quote before them and five
    // characters of the Base64, so the content attribute is never closed.
    const std::vector<Case> cases = {
        { "format version 2", preset().replace ("manager_format_version=\"1\"", "manager_format_version=\"2\"") },
        { "bank of format version 2", bank ({}, "2"), true },
        { "another product", preset().replace ("Kest Arvel", "Other Product") },
        { "missing name", preset().replace ("name=\"P\" ", "") },
        { "missing flag", preset().replace ("flag=\"0\" ", "") },
        { "missing product name", preset().replace ("product_name=\"Kest Arvel\" ", "") },
        { "bank missing product name", bank ({}).replace ("product_name=\"Kest Arvel\"", ""), true },
        { "a bank given as a preset", bank (preset().replace ("<preset ", "<preset index=\"0\" ")) },
        { "a preset given as a bank", preset(), true },
        { "not XML", "This is not a preset." },
        { "truncated XML", preset().dropLastCharacters (8) },
        { "empty text", "" },
        { "bad Base64", preset ("content=\"" + vx::base64Encode (makeState (1)).replaceSection (10, 0, "%") + "\"") },
        { "content that is no state", preset ("content=\"" + vx::base64Encode (makeContent (3)) + "\"") },
        { "entity bomb", "<?xml version=\"1.0\"?><!DOCTYPE preset [" + lol + "]>" + preset ("content=\"&e;\"") },
        { "SYSTEM entity naming a file", "<!DOCTYPE preset [<!ENTITY s SYSTEM \"" + secret.getFullPathName() + "\">]>" +
                                             preset().replace ("name=\"P\"", "name=\"&s;\"") },
        { "SYSTEM entity naming /dev/zero", "<!DOCTYPE preset [<!ENTITY z SYSTEM \"file:///dev/zero\">]>" +
                                                preset().replace ("name=\"P\"", "name=\"&z;\"") },
        { "processing instruction before text", preset().replace ("/>", "><?x?>text</preset>") },
        { "200 000-deep nesting", preset().replace ("/>", ">" + deep + "</preset>") },
        { "deep nesting in a bank", bank (deep), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // As a file and as clipboard text alike.
        const auto file = db.folder.getChildFile ("hostile.vrp");
        // The null line ending keeps the text as it is; with the default, line ends would be
        // rewritten and the file could differ from the clipboard text.
        ASSERT_TRUE (file.replaceWithText (c.text, false, false, nullptr));
        for (const bool fromFile : { true, false })
        {
            juce::String error;
            auto document =
                fromFile ? ExchangeDocument::readFile (file, error) : ExchangeDocument::readText (c.text, error);
            bool imported = false;
            // A refusal may come from the reader, which then returns no document, or from the
            // import. Both report through the same error string, so the checks below need not know
            // which one it was.
            if (document != nullptr)
            {
                imported = c.asBank ? db.manager.importBank (-1, std::move (document), {}, true, &error)
                                    : db.manager.importPreset (true, 0, -1, std::move (document), {}, true, &error);
            }
            EXPECT_FALSE (imported);
            EXPECT_TRUE (error.isNotEmpty());
            EXPECT_FALSE (error.contains ("SECRET-MARKER"));
        }
        EXPECT_EQ (databaseDump (db.file()), db.dump);
        EXPECT_EQ (recorder.takeCalls(), juce::StringArray());
    }
}

TEST (HostileDocuments, FilesThatCannotBeDocumentsAreRefusedBeforeTheyAreRead)
{
    FilledDatabase db;

    // A sparse file past the cap: reading it would take 17 MB and a parse.
    const auto huge = db.folder.getChildFile ("huge.vrb");
    ASSERT_TRUE (huge.create());
    // Truncating upward extends the file to 17825792 bytes without writing any data.
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 17 * 1024 * 1024), 0);

    const auto latin1 = db.folder.getChildFile ("latin1.vrp");
    // In UTF-8 the byte e4 opens a sequence of three bytes, but a plain s follows, so the text is
    // not valid. One is taken off the size to leave out the terminating null.
    const char latin1Bytes[] = "<preset name=\"K\xe4se\"/>";
    ASSERT_TRUE (latin1.replaceWithData (latin1Bytes, sizeof (latin1Bytes) - 1));

    // /dev/zero yields bytes without end, so reading it to the end would never finish; it must be
    // turned away with the same reason as the file past the cap.
    const struct
    {
        juce::File file;
        const char* reason;
    } cases[] = {
        { huge, "The document is too large" }, { juce::File ("/dev/zero"), "The document is too large" },
        { latin1, "not valid UTF-8" },         { db.folder.getChildFile ("missing.vrp"), "does not exist" },
        { db.folder.get(), "is a directory" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ (ExchangeDocument::readFile (c.file, error), nullptr) << c.file.getFullPathName();
        EXPECT_TRUE (error.startsWith ("Cannot load from \"" + c.file.getFullPathName() + "\"")) << error;
        EXPECT_TRUE (error.contains (c.reason)) << error;
    }
    EXPECT_EQ (databaseDump (db.file()), db.dump);
}

TEST (HostileDocuments, BadIndicesLoseTheirPresetsButNeverFillTheBank)
{
    FilledDatabase db;
    // The quotes are part of what is replaced, so the name value is hit and not a letter P
    // elsewhere in the text.
    const auto child = [] (const juce::String& index, const juce::String& name)
    { return preset().replace ("<preset ", "<preset index=\"" + index + "\" ").replace ("\"P\"", "\"" + name + "\""); };

    // Index 1 is the only usable one: 2000000000 and 10000 lie past the last slot, 9999, while 2e9
    // and x do not read as whole numbers and -3 is negative. Duplicate comes after Kept and finds
    // its slot taken. Accepting Huge would mean filling two billion slots before it.
    const auto text =
        bank (child ("2000000000", "Huge") + child ("2e9", "Exponent") + child ("-3", "Negative") +
              child ("x", "Word") + child ("1", "Kept") + child ("1", "Duplicate") + child ("10000", "AtCap"));
    juce::String error;
    ASSERT_TRUE (db.manager.importBank (-1, ExchangeDocument::readText (text, error), {}, false, &error)) << error;

    EXPECT_EQ (presetNames (db.manager, 1), juce::StringArray ({ "", "Kept" }));
    RawDatabase raw (db.file());
    // The four rows are One, Two, Kept and the empty slot 0 in front of Kept. That slot has a
    // preset row but no content row, hence three contents.
    EXPECT_EQ (raw.scalar ("SELECT COUNT(*) FROM presets"), 4);
    EXPECT_EQ (raw.scalar ("SELECT COUNT(*) FROM presetcontents"), 3);
    EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &db.manager));
}
