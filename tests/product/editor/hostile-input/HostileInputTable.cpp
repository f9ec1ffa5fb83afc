// Every form of hostile nesting that once slipped past a depth check, and more of the same kind, through every reader
// of outside text: the safe XML reader in its three forms, the preset and bank documents, the clipboard's paste
// check, the state document, the update service's replies and the stored preference values. Each must refuse every
// form, on a thread with a small stack, where an overflow would show at once.
#include "LoopbackHttpServer.h"
#include "ScratchFolder.h"

#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/state/StateDocument.h"
#include "framework/core/utilities/Base64.h"
#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/gui/update/VantorelServer.h"
#include "framework/presets/database/PresetManager.h"
#include "framework/presets/exchange/ExchangeDocument.h"
#include "product/core/resources/Catalog.h"
#include "product/editor/menus/StateClipboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
struct Form
{
    const char* name;
    juce::String text;
};

juce::String times (const char* unit, int count)
{
    return juce::String::repeatedString (unit, count);
}

std::vector<Form> hostileForms()
{
    return {
        // XML: a comment inside a start tag, a comment holding a quote before plain nesting, a stray quote in a
        // start tag.
        { "CommentInsideAStartTag", "<r>" + times ("<a<!--/>-->>", 30000) },
        { "QuotedCommentBeforeNesting", "<r><a<!--'-->>" + times ("<a>", 30000) },
        { "StrayQuoteInAStartTag", "<r><a \"x>" + times ("<a>", 30000) },
        { "PlainNesting", times ("<a>", 100000) },
        { "NestingClosedAgain", times ("<a>", 100) + "t" + times ("</a>", 100) },
        { "CdataAndCommentsBetweenLevels", "<r>" + times ("<a><![CDATA[<b>]]><!--<c>-->", 20000) },
        { "BothQuotesInAttributes", "<r>" + times ("<a b='\"' c=\"'\">", 30000) },
        { "NestingAfterADeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + times ("<a x=\"1\">", 30000) },
        { "InstructionsBetweenLevels", "<r>" + times ("<?p <a>?><a>", 30000) },
        { "EntityExpansion", "<!DOCTYPE r [<!ENTITY a \"" + times ("<a>", 30000) + "\">]><r>&a;</r>" },
        { "StateOfTheProductNestedInside",
          "<setup version=\"1\"><scribbles/><effect id=\"TA_BRNM\">" + times ("<parameters>", 30000) },
        // JSON: a single-quoted string the old check did not see, an escaped quote, objects and mixes.
        { "JsonSingleQuotedStringBeforeNesting", "['\"'," + times ("[", 100000) },
        { "JsonEscapedQuoteBeforeNesting", "[\"\\\"\"," + times ("[", 100000) },
        { "JsonNestedObjects", times ("{\"a\":", 30000) },
        { "JsonArraysOfObjects", times ("[{'a':", 30000) },
        { "JsonNestingClosedAgain", times ("[", 100) + times ("]", 100) },
        { "JsonReplyNestedInside", "{\"success\":true,\"returnValue\":" + times ("{\"new\":", 30000) },
    };
}

juce::MemoryBlock packedState (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

juce::String presetDocument (const juce::String& content, const juce::String& index = {})
{
    return "<preset manager_format_version=\"1\" name=\"n\" flag=\"0\" product_name=\"Kest Arvel\" content=\"" +
           content + "\"" + (index.isEmpty() ? "" : " index=\"" + index + "\"") + "/>";
}

/** Runs the function on a thread of its own whose stack is small; returns once it has finished. */
void onSmallStack (const std::function<void()>& function)
{
    struct Runner : juce::Thread
    {
        explicit Runner (const std::function<void()>& f)
            : juce::Thread ("small stack", 256 * 1024)
            , work (f)
        {
        }
        void run() override { work(); }
        const std::function<void()>& work;
    } runner (function);

    ASSERT_TRUE (runner.startThread());
    ASSERT_TRUE (runner.waitForThreadToExit (120000));
}

class HostileInput : public testing::TestWithParam<Form>
{
};
} // namespace

TEST_P (HostileInput, EveryReaderRefusesIt)
{
    const auto& text = GetParam().text;
    vx::test::ScratchFolder folder;

    const auto file = folder.getChildFile ("hostile.vrp");
    ASSERT_TRUE (file.replaceWithText (text));
    const auto state = packedState (text);
    const auto content = vx::base64Encode (state);

    // Properties files that hold the text as a stored value: the window's audio setup, a preference. They are
    // written directly: the toolkit's properties file would parse the value itself as it saves.
    const auto propertiesFileHolding = [&folder, &text] (const char* fileName, const char* key)
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", key);
        value->setAttribute ("val", text);
        const auto written = folder.getChildFile (fileName);
        EXPECT_TRUE (properties.writeTo (written));
        return written;
    };
    const auto settingsFile = propertiesFileHolding ("standalone.xml", "audioSetup");
    const auto preferencesFile = propertiesFileHolding ("preferences.xml", "userScalePercent");
    vx::PreferencesSet preferences;
    preferences.addPreference (1, "userScalePercent", 100, false);
    preferences.setFile (&preferencesFile);

    // A service that answers every call with the text.
    vx::test::LoopbackHttpServer http;
    http.setScript ([text] (const vx::test::LoopbackHttpServer::Request&)
                    { return vx::test::LoopbackHttpServer::Response::json (text); });
    vx::VantorelServer::resetConnectionStateForTesting();

    const vx::PresetManager manager ("Kest Arvel", 0, juce::File());
    const Catalog catalog;
    std::map<juce::String, bool> refused;

    onSmallStack (
        [&]
        {
            juce::String error;
            refused["SafeXmlReader::parse"] = vx::SafeXmlReader::parse (text, &error) == nullptr && error.isNotEmpty();
            refused["SafeXmlReader::parseFile"] = vx::SafeXmlReader::parseFile (file) == nullptr;
            refused["SafeXmlReader::parseBinaryState"] =
                vx::SafeXmlReader::parseBinaryState (state.getData(), state.getSize()) == nullptr;

            refused["a preset or bank file"] = vx::ExchangeDocument::readFile (file, error) == nullptr;
            refused["preset or bank text on the clipboard"] = vx::ExchangeDocument::readText (text, error) == nullptr;
            auto preset = vx::SafeXmlReader::parse (presetDocument (content));
            refused["a preset whose content holds it"] =
                preset != nullptr && ! manager.parsePreset (std::move (preset), {}).has_value();
            auto bank = vx::SafeXmlReader::parse ("<bank manager_format_version=\"1\" name=\"b\" "
                                                  "product_name=\"Kest Arvel\">" +
                                                  presetDocument (content, "0") + "</bank>");
            const auto bankData = bank != nullptr ? manager.parseBank (std::move (bank), {}) : std::nullopt;
            refused["a bank whose preset holds it"] = bankData.has_value() && bankData->presets.empty();

            refused["the state paste check"] = StateClipboard::readPastable (text, catalog) == nullptr;
            std::unique_ptr<juce::XmlElement> unpacked;
            refused["a stored state"] = vx::StateDocument::unpack (state.getData(), state.getSize(), unpacked).failed();

            vx::VantorelServer server (juce::URL (http.getOrigin() + "/api/rpc2.php"));
            juce::var returnValue;
            refused["an update reply"] =
                server.call ("chco", {}, returnValue, 5000).failed() &&
                vx::VantorelServer::getConnectionState() == vx::VantorelServer::ConnectionState::failed;

            // The file is checked before the toolkit reads it; the audio setup is then read from its text.
            bool settingsRefused = vx::SafeXmlReader::parsePropertiesFile (settingsFile) == nullptr;
            if (! settingsRefused)
            {
                juce::PropertiesFile::Options options;
                options.storageFormat = juce::PropertiesFile::storeAsXML;
                const juce::PropertiesFile settings (settingsFile, options);
                settingsRefused = vx::SafeXmlReader::parse (settings.getValue ("audioSetup")) == nullptr;
            }
            refused["the audio setup stored in standalone.xml"] = settingsRefused;

            preferences.load();
            refused["a stored preference value"] = preferences.getValue (1).isVoid();
        });

    for (const auto& [reader, wasRefused] : refused)
        EXPECT_TRUE (wasRefused) << reader;
    vx::VantorelServer::resetConnectionStateForTesting();
}

INSTANTIATE_TEST_SUITE_P (Forms, HostileInput, testing::ValuesIn (hostileForms()),
                          [] (const testing::TestParamInfo<Form>& info) { return std::string (info.param.name); });
