/*
 * Exercises how a PresetManager turns presets and banks into XML and takes them back: writing,
 * parsing, importing into a database, and converting foreign or older documents. Database pairs a
 * scratch folder with an open manager for the tests that need stored presets; where parsing alone
 * is tested, a manager with an empty juce::File that is never opened is enough. The text helpers
 * build documents that a test then spoils in one detail, and stateOf() unpacks content so that two
 * states can be compared as elements rather than as bytes. Imports are checked through the manager
 * and with databaseIsConsistent().
 */
#include "PresetTestSupport.h"
#include "XmlAttributes.h"

#include "framework/core/utilities/Base64.h"
#include "framework/core/utilities/BinaryState.h"
#include "framework/core/utilities/SafeXmlReader.h"

using namespace presettest;
using vx::PresetManager;
using vx::test::attributeNames;

namespace
{
struct Database
{
    // Failures are recorded with EXPECT, since the fatal ASSERT macros return from the function
    // and cannot be used in a constructor. The file has to be created before open() is called on
    // it.
    explicit Database (int presetsPerBank = 0, const juce::String& product = "Kest Arvel")
        : manager (product, presetsPerBank, folder.getChildFile ("presets.db"))
    {
        EXPECT_TRUE (PresetManager::createDatabase (file()));
        EXPECT_TRUE (manager.open (true, false));
    }

    juce::File file() const { return folder.getChildFile ("presets.db"); }

    // Declared before the manager because members are built in this order: the manager's path
    // comes from this folder. On destruction the manager goes first, while the folder still
    // exists.
    vx::test::ScratchFolder folder;
    PresetManager manager;
};

std::unique_ptr<juce::XmlElement> xml (const juce::String& text)
{
    juce::String error;
    auto e = vx::SafeXmlReader::parse (text, &error);
    EXPECT_NE (e, nullptr) << error;
    return e;
}

/** A preset element of this product around the given attributes and body. */
juce::String presetText (const juce::String& attributes, const juce::String& body = {})
{
    // Tests edit this text with replace(), so the fixed values have to stay distinct. The format
    // version is the one value here that reads "1" in quotes, as the flag is 2 and the name P;
    // replacing "1" by "2" therefore changes the version and leaves the other fixed attributes
    // alone.
    return "<preset manager_format_version=\"1\" name=\"P\" flag=\"2\" product_name=\"Kest Arvel\" " + attributes +
           (body.isEmpty() ? juce::String ("/>") : ">" + body + "</preset>");
}

std::unique_ptr<juce::XmlElement> stateOf (const juce::MemoryBlock& content)
{
    return vx::SafeXmlReader::parseBinaryState (content.getData(), content.getSize());
}

/** Bank 0 of the database holding: slot 0 "Air" (flag 1), an empty slot 1, slot 2 "Crunch" (flag 0). */
void fillBank (PresetManager& m)
{
    // A bank of variable size starts without slots, so three empty ones are appended first; with a
    // fixed size the slots are there already. The false in storePreset replaces a slot instead of
    // inserting one, which leaves slot 1 empty. An ASSERT here returns just from this helper, not
    // from the test that called it.
    ASSERT_TRUE (m.insertBank (-1, "Mastering", "", false));
    if (m.getPresetsPerBank() == 0)
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (m.insertEmptyPreset (0, -1, false));
    ASSERT_TRUE (m.storePreset (false, 0, 0, makeStatePreset ("Air", 1, 1), false));
    ASSERT_TRUE (m.storePreset (false, 0, 2, makeStatePreset ("Crunch", 2, 0), false));
}
} // namespace

TEST (PresetDocuments, WritersGiveTheAttributesInOrderAndSkipEmptySlots)
{
    Database db;
    auto& m = db.manager;
    fillBank (m);

    const auto preset = m.createPresetXml (0, 0, false);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getTagName(), "preset");
    EXPECT_EQ (attributeNames (*preset),
               juce::StringArray ({ "manager_format_version", "name", "flag", "product_name", "content" }));
    EXPECT_EQ (preset->getStringAttribute ("manager_format_version"), "1");
    EXPECT_EQ (preset->getStringAttribute ("name"), "Air");
    EXPECT_EQ (preset->getStringAttribute ("flag"), "1");
    EXPECT_EQ (preset->getStringAttribute ("product_name"), "Kest Arvel");
    EXPECT_EQ (vx::base64Decode (preset->getStringAttribute ("content")), makeState (1));
    EXPECT_EQ (preset->getNumChildElements(), 0);

    const auto inlined = m.createPresetXml (0, 0, true);
    ASSERT_NE (inlined, nullptr);
    EXPECT_EQ (attributeNames (*inlined),
               juce::StringArray ({ "manager_format_version", "name", "flag", "product_name" }));
    ASSERT_EQ (inlined->getNumChildElements(), 1);
    EXPECT_TRUE (inlined->getFirstChildElement()->isEquivalentTo (stateOf (makeState (1)).get(), false));

    EXPECT_EQ (m.createPresetXml (0, 1, false), nullptr) << "an empty slot has no document";
    EXPECT_EQ (m.createPresetXml (0, 7, false), nullptr);

    const auto bank = m.createBankXml (m.getBankId (0), false);
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (attributeNames (*bank), juce::StringArray ({ "manager_format_version", "name", "product_name",
                                                            "created_with", "allow_condition" }));
    EXPECT_EQ (bank->getStringAttribute ("name"), "Mastering");
    // The version code packs 1.2.5 as 1 * 65536 + 2 * 256 + 5 = 66053.
    EXPECT_EQ (bank->getStringAttribute ("created_with"), "66053");
    // Three slots give two children. The index attribute, written for presets inside a bank and
    // absent from a single preset, keeps Crunch at slot 2 despite the gap.
    ASSERT_EQ (bank->getNumChildElements(), 2);
    const auto* second = bank->getChildElement (1);
    EXPECT_EQ (attributeNames (*second),
               juce::StringArray ({ "manager_format_version", "name", "flag", "product_name", "content", "index" }));
    EXPECT_EQ (second->getStringAttribute ("name"), "Crunch");
    EXPECT_EQ (second->getStringAttribute ("index"), "2");
    EXPECT_EQ (m.createBankXml (12345, false), nullptr);

    // A content that is not a binary state cannot go inline; it stays Base64.
    auto raw = makePreset ("Raw", 3);
    const auto fallback = PresetManager::presetDataToXml (raw, true);
    EXPECT_EQ (fallback->getNumChildElements(), 0);
    EXPECT_EQ (vx::base64Decode (fallback->getStringAttribute ("content")), raw.content);

    // Nor can a state that, inside a preset inside a bank, would go deeper than the reader reads.
    for (const int depth : { vx::SafeXmlReader::maximumDepth - 2, vx::SafeXmlReader::maximumDepth - 1 })
    {
        juce::XmlElement state ("setup");
        auto* inner = &state;
        // The root counts as level 1 and the loop adds depth - 1 descendants, so the state is
        // exactly depth levels deep. A preset and a bank around it add two: maximumDepth - 2 just
        // fits and goes inline, while maximumDepth - 1 would be one level too deep and falls back
        // to Base64.
        for (int level = 1; level < depth; ++level)
            inner = inner->createNewChildElement ("a");
        vx::packBinaryState (state, raw.content);
        const auto written = PresetManager::presetDataToXml (raw, true);
        EXPECT_EQ (written->getNumChildElements(), depth == vx::SafeXmlReader::maximumDepth - 2 ? 1 : 0) << depth;
    }

    m.close();
    EXPECT_EQ (m.createPresetXml (0, 0, false), nullptr);
    EXPECT_EQ (m.createBankXml (1, false), nullptr);
}

TEST (PresetDocuments, ExportedPresetsAndBanksComeBackAsTheyWere)
{
    for (const bool inlineXml : { false, true })
    {
        SCOPED_TRACE (inlineXml ? "inline" : "Base64");
        Database db;
        auto& m = db.manager;
        fillBank (m);

        // Inserting at position -1 appends, so the copy of slot 0 becomes slot 3.
        ASSERT_TRUE (m.importPreset (true, 0, -1, m.createPresetXml (0, 0, inlineXml), {}, false));
        EXPECT_EQ (presetNames (m, 0), juce::StringArray ({ "Air", "", "Crunch", "Air" }));
        EXPECT_EQ (m.getPresetFlag (0, 3), 1);
        juce::MemoryBlock original, copy;
        ASSERT_TRUE (m.getPresetContent (0, 0, original));
        ASSERT_TRUE (m.getPresetContent (0, 3, copy));
        // Base64 carries the bytes unchanged. Inline XML is parsed and packed again, which may
        // alter the bytes, so there the states are compared as elements.
        if (inlineXml)
            EXPECT_TRUE (stateOf (copy)->isEquivalentTo (stateOf (original).get(), false));
        else
            EXPECT_EQ (copy, original);

        // Into the empty slot, replacing it.
        ASSERT_TRUE (m.importPreset (false, 0, 1, m.createPresetXml (0, 2, inlineXml), {}, false));
        EXPECT_EQ (m.getPresetName (0, 1), "Crunch");

        // The flags are now 1, 0, 5 and 1. The 5 sets slot 2 apart from its copy in slot 1, so a
        // flag that is lost or taken from the wrong slot shows in the comparison below.
        ASSERT_TRUE (m.setPresetFlag (0, 2, 5, false));
        ASSERT_TRUE (m.importBank (-1, m.createBankXml (m.getBankId (0), inlineXml), {}, false));
        ASSERT_EQ (m.getNumBanks(), 2);
        EXPECT_EQ (m.getBankName (1), "Mastering");
        EXPECT_EQ (presetNames (m, 1), presetNames (m, 0));
        for (int p = 0; p < m.getNumPresets (0); ++p)
        {
            EXPECT_EQ (m.getPresetFlag (1, p), m.getPresetFlag (0, p)) << p;
            EXPECT_EQ (m.isPresetEmpty (1, p), m.isPresetEmpty (0, p)) << p;
            // Every slot is filled by now, the empty one by the import above.
            juce::MemoryBlock a, b;
            ASSERT_TRUE (m.getPresetContent (0, p, a)) << p;
            ASSERT_TRUE (m.getPresetContent (1, p, b)) << p;
            EXPECT_TRUE (stateOf (b)->isEquivalentTo (stateOf (a).get(), false)) << p;
        }
        EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));
    }
}

TEST (PresetDocuments, AStateWithTextBesideElementsTravelsAsBase64EvenInline)
{
    // Written indented, the text beside the elements would come back with other white space.
    juce::XmlElement state ("setup");
    state.setAttribute ("version", 1);
    state.addTextElement ("[\"a\"]");
    state.createNewChildElement ("effect")->setAttribute ("id", "TA_BRNM");
    vx::PresetManager::PresetData data;
    data.name = "Mixed";
    data.productName = "Kest Arvel";
    vx::packBinaryState (state, data.content);

    const auto written = vx::PresetManager::presetDataToXml (data, true);
    EXPECT_EQ (written->getNumChildElements(), 0);
    EXPECT_TRUE (written->hasAttribute ("content"));
    const auto again = vx::PresetManager ("Kest Arvel", 0, juce::File())
                           .parsePreset (vx::SafeXmlReader::parse (written->toString()), {});
    ASSERT_TRUE (again.has_value());
    EXPECT_EQ (again->content, data.content);
}

TEST (PresetDocuments, PresetReaderAcceptsWhatThisProductWroteAndRefusesTheRest)
{
    Database db;
    const auto state = makeState (4);
    const auto content = "content=\"" + vx::base64Encode (state) + "\"";
    const auto inlineState = stateOf (state)->toString (juce::XmlElement::TextFormat().withoutHeader());

    // One document and its expected outcome. The content is the state an accepted row must yield;
    // left empty, it means that the preset must come back with no content.
    struct Case
    {
        const char* what;
        juce::String text;
        bool accepted;
        juce::MemoryBlock content = {};
    };
    // Many rows differ from an accepted document in one detail. A missing format version counts as
    // 0, and -1 passes too, whereas 2 is refused, as is 99999999999, which does not fit an int and
    // must not wrap into range. In the row across lines each A is followed by a line feed, written
    // as a character reference because XML normalises a plain line break in an attribute to a
    // space. Absent content is accepted as an empty preset, but content that cannot be decoded is
    // refused.
    const Case cases[] = {
        { "Base64 content", presetText (content), true, state },
        { "Base64 across lines", presetText ("content=\"" + vx::base64Encode (state).replace ("A", "A&#10;") + "\""),
          true, state },
        { "inline state", presetText ({}, inlineState), true, state },
        { "inline state after text", presetText ({}, "note " + inlineState), true, state },
        { "no content and no child", presetText ({}), true, {} },
        { "empty content", presetText ("content=\"\""), true, {} },
        { "no format version (version 0)",
          "<preset name=\"P\" flag=\"2\" product_name=\"Kest Arvel\" " + content + "/>", true, state },
        { "format version -1", presetText (content).replace ("\"1\"", "\"-1\""), true, state },
        { "format version 2", presetText (content).replace ("\"1\"", "\"2\""), false },
        { "format version 99999999999", presetText (content).replace ("\"1\"", "\"99999999999\""), false },
        { "format version not a number", presetText (content).replace ("\"1\"", "\"one\""), false },
        { "no name", presetText (content).replace ("name=\"P\" ", ""), false },
        { "no flag", presetText (content).replace ("flag=\"2\" ", ""), false },
        { "flag not a number", presetText (content).replace ("flag=\"2\"", "flag=\"2e9\""), false },
        { "no product name", presetText (content).replace ("product_name=\"Kest Arvel\" ", ""), false },
        { "another product", presetText (content).replace ("Kest Arvel", "Other Product"), false },
        { "a bank", "<bank manager_format_version=\"1\" name=\"B\" product_name=\"Kest Arvel\"/>", false },
        { "another element", "<setup version=\"1\"/>", false },
        { "Base64 with a foreign character",
          presetText ("content=\"" + vx::base64Encode (state).replaceSection (10, 0, "*") + "\""), false },
        { "content not a state", presetText ("content=\"" + vx::base64Encode (makeContent (1)) + "\""), false },
        { "content a state with declarations",
          presetText ("content=\"" +
                      vx::base64Encode (
                          []
                          {
                              // Packed by hand, because the text opens with a document type, which
                              // a juce::XmlElement does not hold. The length written before the
                              // text counts UTF-8 bytes, not characters.
                              juce::MemoryBlock b;
                              juce::MemoryOutputStream out (b, false);
                              const juce::String text =
                                  "<!DOCTYPE s [<!ENTITY x SYSTEM \"/etc/passwd\">]><s a=\"&x;\"/>";
                              out.writeInt (0x21324356);
                              out.writeInt (text.getNumBytesAsUTF8());
                              out << text;
                              return b;
                          }()) +
                      "\""),
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String reason;
        // The fallback name must not stand in for a missing name attribute: accepted rows have to
        // come back as P, and the row without a name is refused although a fallback is given.
        const auto data = db.manager.parsePreset (xml (c.text), "fallback", &reason);
        ASSERT_EQ (data.has_value(), c.accepted) << reason;
        if (! c.accepted)
        {
            EXPECT_TRUE (reason.isNotEmpty());
            continue;
        }
        EXPECT_EQ (data->name, "P");
        EXPECT_EQ (data->flag, 2);
        EXPECT_EQ (data->productName, "Kest Arvel");
        if (c.content.isEmpty())
            EXPECT_EQ (data->content.getSize(), 0u);
        else
            EXPECT_TRUE (stateOf (data->content)->isEquivalentTo (stateOf (c.content).get(), false));
    }

    juce::String reason;
    EXPECT_FALSE (db.manager.parsePreset (nullptr, {}, &reason).has_value());
    EXPECT_EQ (reason, "There is no document");
}

TEST (PresetDocuments, BankReaderSkipsChildrenWithoutAUsableIndex)
{
    // The seed shows in both the name and the state, so child ("3", 2) gives a preset P2 with
    // index 3. An empty index leaves the attribute out, and a given content replaces the encoded
    // state, which lets a row make a child unreadable.
    const auto child = [] (const juce::String& index, int seed, const juce::String& content = {})
    {
        return presetText ((index.isEmpty() ? juce::String() : "index=\"" + index + "\" ") + "content=\"" +
                           (content.isEmpty() ? vx::base64Encode (makeState (seed)) : content) + "\"")
            .replace ("name=\"P\"", "name=\"P" + juce::String (seed) + "\"");
    };
    const auto bank = [] (const juce::String& children, const juce::String& extra = {})
    {
        return "<bank manager_format_version=\"1\" name=\"B\" product_name=\"Kest Arvel\" allow_condition=\"\"" +
               extra + ">" + children + "</bank>";
    };

    struct Case
    {
        const char* what;
        int presetsPerBank;
        juce::String text;
        std::map<int, juce::String> kept;
    };
    // A child with a bad index or bad content is dropped by itself and the bank is still accepted.
    // Indices run from 0 to 9999 in a bank of variable size and up to presetsPerBank - 1 in a
    // fixed one, so with 128 slots 128 is dropped and 127 kept. 4294967296 is 2 to the power of
    // 32, which cut down to 32 bits would be 0; it has to be dropped and not land in slot 0. White
    // space round a number is allowed, so " 4 " gives slot 4.
    const Case cases[] = {
        { "plain", 0, bank (child ("0", 1) + child ("5", 2)), { { 0, "P1" }, { 5, "P2" } } },
        { "duplicate index: the first wins", 0, bank (child ("3", 1) + child ("3", 2)), { { 3, "P1" } } },
        { "a refused child does not take its index", 0, bank (child ("3", 1, "!!") + child ("3", 2)), { { 3, "P2" } } },
        { "no index", 0, bank (child ({}, 1) + child ("1", 2)), { { 1, "P2" } } },
        { "negative index", 0, bank (child ("-1", 1)), {} },
        { "index at the slot cap", 0, bank (child ("10000", 1) + child ("9999", 2)), { { 9999, "P2" } } },
        { "index 2e9", 0, bank (child ("2000000000", 1) + child ("2e9", 2)), {} },
        { "index beyond int", 0, bank (child ("4294967296", 1)), {} },
        { "index not a number", 0, bank (child ("two", 1) + child ("", 2) + child (" 4 ", 3)), { { 4, "P3" } } },
        { "fixed size: index at presetsPerBank", 128, bank (child ("128", 1) + child ("127", 2)), { { 127, "P2" } } },
        { "other children and text are ignored", 0, bank ("text<note/>" + child ("2", 1)), { { 2, "P1" } } },
        { "no usable child: an empty bank", 0, bank (child ("1", 1, "not base64!")), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const PresetManager m ("Kest Arvel", c.presetsPerBank, juce::File());
        juce::String reason;
        const auto data = m.parseBank (xml (c.text), {}, &reason);
        ASSERT_TRUE (data.has_value()) << reason;
        std::map<int, juce::String> kept;
        for (const auto& [index, preset] : data->presets)
            kept[index] = preset.name;
        EXPECT_EQ (kept, c.kept);
        EXPECT_EQ (data->createdWithVersionCode, 66053) << "no created_with reads as 1.2.5";
    }

    const PresetManager m ("Kest Arvel", 0, juce::File());
    // 65536 is 1.0.0 in the packing that makes 1.2.5 into 66053. It differs from the default, so
    // the attribute must have been read.
    const auto versioned = m.parseBank (xml (bank ({}, " created_with=\"65536\"")), {});
    ASSERT_TRUE (versioned.has_value());
    EXPECT_EQ (versioned->createdWithVersionCode, 65536);

    // Faults in the bank's own element refuse the document, unlike faults in a child. A
    // created_with that is no number is one of them, though a missing one gets a default.
    const char* refused[] = {
        "<bank manager_format_version=\"2\" name=\"B\" product_name=\"Kest Arvel\"/>",
        "<bank manager_format_version=\"1\" product_name=\"Kest Arvel\"/>",
        "<bank manager_format_version=\"1\" name=\"B\"/>",
        "<bank manager_format_version=\"1\" name=\"B\" product_name=\"Other\"/>",
        "<bank manager_format_version=\"1\" name=\"B\" product_name=\"Kest Arvel\" created_with=\"new\"/>",
        "<preset manager_format_version=\"1\" name=\"B\" flag=\"0\" product_name=\"Kest Arvel\"/>",
    };
    for (const auto* text : refused)
    {
        juce::String reason;
        EXPECT_FALSE (m.parseBank (xml (text), {}, &reason).has_value()) << text;
        EXPECT_TRUE (reason.isNotEmpty()) << text;
    }
}

TEST (PresetDocuments, ImportsLandWhereAskedAndFillGapsWithEmptySlots)
{
    Database db;
    auto& m = db.manager;
    ASSERT_TRUE (m.insertBank (-1, "First", "", false));
    // Attached after the first insert, so that the log starts with the import. Each takeCalls()
    // must return just the calls made since the previous one, and a whole bank is reported by a
    // single call with none for its presets.
    Recorder recorder (m);

    const auto bank = "<bank manager_format_version=\"1\" name=\"Imported\" product_name=\"Kest Arvel\" "
                      "created_with=\"65793\" allow_condition=\"\">" +
                      presetText ("index=\"2\" content=\"" + vx::base64Encode (makeState (1)) + "\"") + "</bank>";
    ASSERT_TRUE (m.importBank (0, xml (bank), {}, true));
    EXPECT_EQ (bankNames (m), juce::StringArray ({ "Imported", "First" }));
    // The one child has index 2, so slots 0 and 1 are created empty in front of it.
    EXPECT_EQ (presetNames (m, 0), juce::StringArray ({ "", "", "P" }));
    // 65793 is 65536 + 256 + 1, that is 1.1.1: the document's own value is stored, not the default
    // 66053.
    EXPECT_EQ (m.getBankCreatedWithVersionCode (0), 65793);
    EXPECT_EQ (recorder.takeCalls(), juce::StringArray ({ "bankInserted 0" }));

    ASSERT_TRUE (m.importPreset (true, 1, 0, xml (presetText ({})), {}, true));
    EXPECT_EQ (presetNames (m, 1), juce::StringArray ({ "P" }));
    EXPECT_FALSE (m.isPresetEmpty (1, 0)) << "a preset without content is still a preset";
    juce::MemoryBlock content;
    ASSERT_TRUE (m.getPresetContent (1, 0, content));
    EXPECT_EQ (content.getSize(), 0u);
    EXPECT_EQ (recorder.takeCalls(), juce::StringArray ({ "presetInserted 1 0" }));
    EXPECT_TRUE (databaseIsConsistent (db.file(), 0, &m));

    // Fixed-size banks take a preset only in place of a slot.
    Database fixed (4);
    ASSERT_TRUE (fixed.manager.insertBank (-1, "Fixed", "", false));
    juce::String reason;
    // Inserting would give the bank a fifth slot, so it is refused, while replacing slot 3 is
    // allowed.
    EXPECT_FALSE (fixed.manager.importPreset (true, 0, 0, xml (presetText ({})), {}, false, &reason));
    EXPECT_TRUE (reason.isNotEmpty());
    ASSERT_TRUE (fixed.manager.importPreset (false, 0, 3, xml (presetText ({})), {}, false));
    EXPECT_EQ (presetNames (fixed.manager, 0), juce::StringArray ({ "", "", "", "P" }));
    EXPECT_TRUE (databaseIsConsistent (fixed.file(), 4, &fixed.manager));

    // A closed or read-only database takes nothing and says why.
    PresetManager readOnly ("Kest Arvel", 0, db.file());
    ASSERT_TRUE (readOnly.open (false, false));
    EXPECT_FALSE (readOnly.importBank (-1, xml (bank), {}, false, &reason));
    EXPECT_EQ (reason, "The preset database is read-only");
    EXPECT_FALSE (readOnly.importPreset (true, 0, -1, xml (presetText ({})), {}, false, &reason));
    EXPECT_EQ (reason, "The preset database is read-only");
    readOnly.close();
    EXPECT_FALSE (readOnly.importBank (-1, xml (bank), {}, false, &reason));
    EXPECT_EQ (reason, "The preset database is not open");
}

TEST (PresetDocuments, ConvertersTranslateForeignAndOlderDocuments)
{
    // Accepts the single byte 'x' and nothing else, so one document can show success and, with
    // another byte in it, refusal by nullopt.
    struct Doubling : PresetManager::ContentConverter
    {
        std::optional<juce::MemoryBlock> convertContent (const juce::MemoryBlock& foreign) override
        {
            if (foreign.getSize() == 1 && foreign[0] == 'x')
                return makeState (9);
            return std::nullopt;
        }
    };
    // Turns an older element into a document of the current format, which the manager can then
    // read like its own; null means that the element is not recognised. The old element here
    // carries no name, so the fallback name is put into the new document.
    struct Legacy : PresetManager::FormatConverter
    {
        std::unique_ptr<juce::XmlElement> convertPreset (const juce::XmlElement& old,
                                                         const juce::String& fallbackName) override
        {
            if (! old.hasTagName ("oldpreset"))
                return nullptr;
            return xml (presetText ({}).replace ("name=\"P\"", "name=\"" + fallbackName + "\""));
        }
        juce::String getPresetFilePatterns() override { return "*.old"; }
        std::unique_ptr<juce::XmlElement> convertBank (const juce::XmlElement&, const juce::String&) override
        {
            return nullptr;
        }
        juce::String getBankFilePatterns() override { return {}; }
        bool supportsPresets() override { return true; }
        bool supportsBanks() override { return false; }
    };

    PresetManager m ("Kest Arvel", 0, juce::File());
    // Content converters are registered under the product name that a document carries, here
    // Other. Such a document is then accepted and comes out under this manager's own product name
    // with the converted content.
    m.setContentConverter ("Other", std::make_unique<Doubling>());
    m.setFormatConverter (std::make_unique<Legacy>());

    const auto foreign = presetText ("content=\"" + vx::base64Encode (juce::MemoryBlock ("x", 1)) + "\"")
                             .replace ("Kest Arvel", "Other");
    const auto converted = m.parsePreset (xml (foreign), {});
    ASSERT_TRUE (converted.has_value());
    EXPECT_EQ (converted->productName, "Kest Arvel");
    EXPECT_EQ (converted->content, makeState (9));
    // eA== is the Base64 form of the byte 'x'. Changing it to eQ== gives a different byte, which
    // Doubling refuses, and the whole preset is refused with it.
    EXPECT_FALSE (m.parsePreset (xml (foreign.replace ("eA==", "eQ==")), {}).has_value()) << "content not convertible";

    // The child needs an index, or the bank reader would leave it out.
    const auto foreignBank = "<bank manager_format_version=\"1\" name=\"B\" product_name=\"Other\">" +
                             foreign.replace ("<preset ", "<preset index=\"0\" ") + "</bank>";
    const auto bank = m.parseBank (xml (foreignBank), {});
    ASSERT_TRUE (bank.has_value());
    EXPECT_EQ (bank->productName, "Kest Arvel");
    ASSERT_EQ (bank->presets.size(), 1u);
    EXPECT_EQ (bank->presets.at (0).content, makeState (9));
    // This is stricter than for the product's own banks, where a child with bad content is just
    // dropped.
    EXPECT_FALSE (m.parseBank (xml (foreignBank.replace ("eA==", "eQ==")), {}).has_value())
        << "one preset that cannot be converted refuses the bank";

    const auto old = m.parsePreset (xml ("<oldpreset/>"), "From File");
    ASSERT_TRUE (old.has_value());
    EXPECT_EQ (old->name, "From File");
    juce::String reason;
    EXPECT_FALSE (m.parsePreset (xml ("<other/>"), "x", &reason).has_value());
    EXPECT_TRUE (reason.contains ("older format"));
    EXPECT_FALSE (m.parseBank (xml ("<oldbank/>"), "x").has_value()) << "the converter takes no banks";
}
