#include "ScratchFolder.h"

#include "framework/core/utilities/BinaryState.h"
#include "framework/core/utilities/SafeXmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

TEST (SafeXmlReader, RefusesHostileDocuments)
{
    const juce::String entityBomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                                    "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
                                    "<setup a=\"&lol2;\"/>";
    const juce::String externalEntity = "<!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><setup a=\"&x;\"/>";

    const auto deep = juce::String::repeatedString ("<a>", 100000);

    const juce::String* hostile[] = { &entityBomb, &externalEntity, &deep };
    for (const auto* text : hostile)
    {
        juce::String error;
        EXPECT_EQ (vx::SafeXmlReader::parse (*text, &error), nullptr);
        EXPECT_TRUE (error.isNotEmpty());
    }

    // 50 MB of text, as a stored state and as a file: refused by its size before any text is built.
    juce::MemoryBlock huge (50 * 1024 * 1024, false);
    std::memset (huge.getData(), 'x', huge.getSize());
    const char start[] = "<setup text=\"";
    huge.copyFrom (start, 0, sizeof (start) - 1);
    juce::MemoryBlock packed;
    juce::MemoryOutputStream header (packed, false);
    header.writeInt (0x21324356);
    header.writeInt (static_cast<int> (huge.getSize()));
    header.flush();
    packed.append (huge.getData(), huge.getSize());
    EXPECT_EQ (vx::SafeXmlReader::parseBinaryState (packed.getData(), packed.getSize()), nullptr);

    juce::TemporaryFile file;
    ASSERT_TRUE (file.getFile().create());
    ASSERT_EQ (truncate (file.getFile().getFullPathName().toRawUTF8(), static_cast<off_t> (huge.getSize())), 0);
    juce::String fileError;
    EXPECT_EQ (vx::SafeXmlReader::parseFile (file.getFile(), &fileError), nullptr);
    EXPECT_EQ (fileError, "The document is too large");

    juce::String error;
    auto fine = vx::SafeXmlReader::parse ("<setup><!-- <a><b> --><scribbles/><effect id=\"x>\"/></setup>", &error);
    ASSERT_NE (fine, nullptr) << error;
    EXPECT_EQ (fine->getNumChildElements(), 2);
}

TEST (SafeXmlReader, MeasuresNestingAsTheParserSeesIt)
{
    // Tags inside comments, CDATA and processing instructions are no elements.
    const auto hidden = juce::String::repeatedString ("<a>", 100);
    const juce::String accepted[] = {
        "<r><!-- " + hidden + " --></r>",
        "<r><![CDATA[ " + hidden + " ]]></r>",
        "<?xml version=\"1.0\"?><!-- <?x?> --><?style " + hidden + " ?>\r\n<r/>",
    };
    for (const auto& text : accepted)
    {
        juce::String error;
        EXPECT_NE (vx::SafeXmlReader::parse (text, &error), nullptr) << text << ": " << error;
    }

    // Inside an element and followed by text, a processing instruction would never let the toolkit's parser finish,
    // and the user-folder files are read by it after this check.
    for (const auto* text : { "<preset><?x?>text</preset>", "<r> <a><?pi data?> t</a></r>", "<r><?x?><a/></r>" })
    {
        juce::String error;
        EXPECT_EQ (vx::SafeXmlReader::parse (text, &error), nullptr) << text;
        EXPECT_TRUE (error.contains ("processing instructions")) << error;
    }
    // Instructions without a target are no XML at all.
    for (const auto* text : { "<??><r n=\"\"><??>t", "<p m=\"\"><a`<??>p" })
        EXPECT_EQ (vx::SafeXmlReader::parse (text), nullptr) << text;
}

TEST (SafeXmlReader, ReadsAFileOnlyUpToTheCap)
{
    // A device reports no size; reading it whole would never end.
    juce::String error;
    EXPECT_EQ (vx::SafeXmlReader::parseFile (juce::File ("/dev/zero"), &error), nullptr);
    EXPECT_EQ (error, "The document is too large");
}

TEST (BinaryState, PacksExactlyAsTheToolkitDoes)
{
    juce::XmlElement plain ("setup");
    juce::XmlElement rich ("setup");
    rich.setAttribute ("version", 1);
    rich.setAttribute ("text", juce::String::fromUTF8 ("K\xc3\xa4se & <\"quotes\">\r\n\ttab"));
    rich.createNewChildElement ("scribbles")->createNewChildElement ("scribble")->setAttribute ("id", 3);
    rich.createNewChildElement ("effect")->addTextElement ("inner text");

    for (const auto* document : { &plain, &rich })
    {
        juce::MemoryBlock ours ("left over", 9), theirs;
        vx::packBinaryState (*document, ours);
        juce::AudioProcessor::copyXmlToBinary (*document, theirs);
        EXPECT_EQ (ours, theirs);

        const auto back = vx::SafeXmlReader::parseBinaryState (ours.getData(), ours.getSize());
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (back->isEquivalentTo (document, false));
    }
}

TEST (BinaryState, PacksElementsThatFollowText)
{
    // The toolkit's own packing crashes on these.
    juce::String error;
    const auto mixed =
        vx::SafeXmlReader::parse ("<setup>note<effect id=\"TA_BRNM\" a=\"" + juce::String::repeatedString ("x", 80) +
                                      "\" b=\"1\"><p/></effect>tail<q><r/></q></setup>",
                                  &error);
    ASSERT_NE (mixed, nullptr) << error;

    juce::MemoryBlock packed;
    vx::packBinaryState (*mixed, packed);
    auto* bytes = static_cast<const juce::uint8*> (packed.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), packed.getSize() - 9);
    EXPECT_EQ (bytes[packed.getSize() - 1], 0);
    const auto back = vx::SafeXmlReader::parseBinaryState (packed.getData(), packed.getSize(), &error);
    ASSERT_NE (back, nullptr) << error;
    EXPECT_TRUE (back->isEquivalentTo (mixed.get(), false));
}

TEST (SafeXmlReader, AcceptsOnlyCharacterReferencesThatNameCharacters)
{
    const struct
    {
        const char* reference;
        bool accepted;
    } cases[] = {
        { "&#65;", true },       { "&#x41;", true },
        { "&#x10FFFF;", true },  { "&#13;&#10;", true },
        { "&#1114112;", false }, { "&#x110000;", false },
        { "&#3666948;", false }, { "&#xD800;", false },
        { "&#57343;", false },   { "&#0;", false },
        { "&#;", false },        { "&#x;", false },
        { "&#65", false },       { "&#99999999999999999999;", false },
    };
    for (const auto& c : cases)
    {
        const juce::String text = juce::String ("<setup name=\"a") + c.reference + "\">t" + c.reference + "</setup>";
        juce::String error;
        const auto document = vx::SafeXmlReader::parse (text, &error);
        EXPECT_EQ (document != nullptr, c.accepted) << c.reference << ": " << error;
        if (document != nullptr)
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (document->toString().toRawUTF8(), -1));
    }
}

namespace
{
std::unique_ptr<juce::XmlElement> readWithToolkit (const juce::String& text)
{
    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    return document.getDocumentElement();
}
} // namespace

TEST (SafeXmlReader, ReadsWellFormedDocumentsAsTheToolkitDoes)
{
    juce::XmlElement written ("setup");
    written.setAttribute ("text", juce::String::fromUTF8 ("K\xc3\xa4se & <\"quotes\">\r\n\ttab 'x'"));
    written.createNewChildElement ("scribbles")->createNewChildElement ("scribble")->setAttribute ("id", 3);
    written.createNewChildElement ("effect")->addTextElement (juce::String::fromUTF8 ("inner \xe2\x82\xac text\r\n"));

    const juce::String documents[] = {
        written.toString(),
        written.toString (juce::XmlElement::TextFormat().singleLine()),
        " \r\n\t<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r a=\"1\" b='2' c=\"it's\" d='say \"x\"'/>",
        "<?xml version=\"1.0\"?>\n<!-- before --><?style x?>\n<r z=\"1\" a=\"2\" m=\"3\"/>",
        // Attribute values keep their white space as written; expat alone would make each a space.
        "<r a=\"x\ny\tz\r\nw\" b=\" &#10;&#9; \"/>",
        "<r a=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\">&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#x20AC;</r>",
        "<r>\n  <a/>\n  <b>  </b>\n  <c> x </c>\n</r>",
        "<r>a<!-- c -->b<c/>d<!-- e --> <f/> <!-- g --> </r>",
        "<r>a\r\nb\rc\r\r\nd</r>",
        // CDATA keeps its line ends and becomes a text of its own, even an empty one.
        "<r>x<![CDATA[ <a> \r\n & ]]>y<![CDATA[]]>\n<![CDATA[  ]]></r>",
        "<r>&#32;&#10;</r>",
        "<r>&#160;</r>",
        "<r/>\n<!-- after -->\n<?pi x?>",
        "<r/>anything <at all",
        juce::String::fromUTF8 ("<r>K\xc3\xa4se \xe2\x82\xac</r>"),
        // Text is UTF-8 whatever the declaration names.
        juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xc3\xa4\">K\xc3\xa4se</r>"),
        juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>K\xc3\xa4se</r>"),
        juce::String::repeatedString ("<a>", 64) + "t" + juce::String::repeatedString ("</a>", 64),
    };
    for (const auto& text : documents)
    {
        juce::String error;
        const auto ours = vx::SafeXmlReader::parse (text, &error);
        const auto theirs = readWithToolkit (text);
        ASSERT_NE (ours, nullptr) << text << ": " << error;
        ASSERT_NE (theirs, nullptr) << text;
        EXPECT_TRUE (ours->isEquivalentTo (theirs.get(), false))
            << text << "\nours:   " << ours->toString() << "\ntheirs: " << theirs->toString();
    }
}

TEST (SafeXmlReader, RefusesMalformedTextTheToolkitTook)
{
    // Each of these the toolkit's parser read somehow; none is XML, and expat refuses it.
    const char* const texts[] = {
        "<r></s>",                               // a close tag that names another element
        "<r a=\"1\" a=\"2\"/>",                  // an attribute twice
        "<r a=\"<\"/>",                          // a bare < in a value
        "<r>&foo;</r>",                          // an entity nobody declared
        "<r>&AMP;</r>",                          // a built-in entity in capitals
        "<r>&#X41;</r>",                         // a character reference with a capital X
        "<r>&#1;</r>",                           // a reference to a character XML does not allow
        "<r>\x01</r>",                           // such a character itself
        "<r>a]]>b</r>",                          // the end of a CDATA section outside one
        "<!-- c --><?xml version=\"1.0\"?><r/>", // a declaration that is not at the start
        "<r>&#0000000000065;</r>",               // more decimal digits than the toolkit reads
        "<r>&#x000000041;</r>",                  // more hexadecimal digits than the toolkit reads
    };
    for (const auto* text : texts)
    {
        juce::String error;
        EXPECT_EQ (vx::SafeXmlReader::parse (text, &error), nullptr) << text;
        EXPECT_TRUE (error.isNotEmpty()) << text;
    }
}

TEST (SafeXmlReader, APropertiesFileIsRefusedWhenAStoredValueWouldOverflowTheToolkitAsItSaves)
{
    // The toolkit's properties file parses every value again when it saves; a shallow file can store deep XML as
    // the text of a value, under a key the program does not even read.
    const auto deep = juce::String::repeatedString ("<a>", 30000);
    const auto fileOf = [] (const juce::String& name, const juce::String& val)
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", name);
        value->setAttribute ("val", val);
        return properties.toString();
    };

    const struct
    {
        juce::String text;
        bool accepted;
    } cases[] = {
        { fileOf ("anything", deep), false },
        { fileOf ("audioSetup", "<!-- first --> " + deep.substring (0, 300)), false },
        { fileOf ("anything", "<r><?x?>text</r>"), false },
        { fileOf ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>"), true },
        { fileOf ("lastDialogDirectory", "\"/home/u/<a><a>\""), true },
        { fileOf ("windowX", "120"), true },
        { "<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\"/></VALUE>"
          "<VALUE name=\"text\">&lt;a&gt;&lt;a&gt;</VALUE></PROPERTIES>",
          true },
        // The toolkit's properties file writes a stored element on one line as it reads it, and crashes on an
        // element that follows a text there.
        { "<PROPERTIES><VALUE name=\"audioSetup\"><a>text<b><c/></b></a></VALUE></PROPERTIES>", false },
        { "<PROPERTIES><VALUE name=\"audioSetup\"><a>text<b/></a></VALUE></PROPERTIES>", false },
        { "<PROPERTIES><VALUE name=\"audioSetup\"><a><c>t<b/></c></a></VALUE></PROPERTIES>", false },
        { "<PROPERTIES><VALUE name=\"audioSetup\"><a><b/>text<c>t</c></a></VALUE></PROPERTIES>", false },
        { "<PROPERTIES><VALUE name=\"audioSetup\"><a><b/>text</a></VALUE></PROPERTIES>", true },
        { "<OTHER><VALUE name=\"x\" val=\"" + juce::String::repeatedString ("&lt;a>", 100) + "\"/></OTHER>", true },
    };
    for (const auto& c : cases)
    {
        vx::test::ScratchFolder folder;
        const auto file = folder.getChildFile ("preferences.xml");
        ASSERT_TRUE (file.replaceWithText (c.text));
        juce::String error;
        const auto document = vx::SafeXmlReader::parsePropertiesFile (file, &error);
        EXPECT_EQ (document != nullptr, c.accepted) << c.text.substring (0, 120) << ": " << error;
        if (document == nullptr)
        {
            // A value escaped deep enough for the stack holds too many references for the toolkit to read soon.
            EXPECT_TRUE (error.contains ("holds a document that cannot be read") || error.contains ("references") ||
                         error.contains ("element after a text"))
                << error;
            continue;
        }

        // What passes can be read and saved again by the toolkit's properties file.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile properties (file, options);
        EXPECT_TRUE (properties.save());
    }
}

TEST (SafeXmlReader, RefusesFilesAndStatesThatAreNotWellFormedUtf8)
{
    // Overlong forms pass the toolkit's own check, and a string holding one can be copied past its end there.
    for (const auto* bytes :
         { "<setup text=\"\xc0\x8a\"/>", "<setup>\xed\xa0\x80</setup>", "<setup>\xf4\x90\x80\x80</setup>" })
    {
        const juce::MemoryBlock text (bytes, std::strlen (bytes));
        vx::test::ScratchFolder folder;
        const auto file = folder.getChildFile ("state.xml");
        ASSERT_TRUE (file.replaceWithData (text.getData(), text.getSize()));
        juce::String error;
        EXPECT_EQ (vx::SafeXmlReader::parseFile (file, &error), nullptr);
        EXPECT_EQ (error, "The document is not valid UTF-8 text");

        juce::MemoryBlock packed;
        juce::MemoryOutputStream header (packed, false);
        header.writeInt (0x21324356);
        header.writeInt ((int) text.getSize());
        header.write (text.getData(), text.getSize());
        header.writeByte (0);
        header.flush();
        EXPECT_EQ (vx::SafeXmlReader::parseBinaryState (packed.getData(), packed.getSize(), &error), nullptr);
        EXPECT_EQ (error, "The state is not valid UTF-8 text");
    }
}

TEST (SafeXmlReader, RefusesNamesTheToolkitCannotReadAndElementsTooCostlyToBuild)
{
    const auto attributes = [] (int count)
    {
        juce::String text ("<r");
        for (int i = 0; i < count; ++i)
            text << " a" << i << "=\"" << i << "\"";
        return text + "/>";
    };
    const struct
    {
        juce::String text;
        bool accepted;
    } cases[] = {
        { attributes (vx::SafeXmlReader::maximumAttributes), true },
        { attributes (vx::SafeXmlReader::maximumAttributes + 1), false },
        { juce::String::fromUTF8 ("<a\xc2\xb7"
                                  "b/>"),
          false },
        { juce::String::fromUTF8 ("<r x\xc2\xb7=\"1\"/>"), false },
        { "<a.b-c_d:e f.g-h_i:j=\"1\"/>", true },
        // The toolkit's parser copies a value again for every reference in it.
        { "<r a=\"" + juce::String::repeatedString ("&amp;", 10000) + "\"/>", false },
        { "<r a=\"" + juce::String::repeatedString ("&amp;", 3000) + "\" b=\"" +
              juce::String::repeatedString ("&#228;", 2000) + "\">" + juce::String::repeatedString ("&lt;", 100000) +
              "</r>",
          true },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto document = vx::SafeXmlReader::parse (c.text, &error);
        EXPECT_EQ (document != nullptr, c.accepted) << c.text.substring (0, 60) << ": " << error;
        if (document != nullptr)
            EXPECT_TRUE (document->isEquivalentTo (readWithToolkit (c.text).get(), false));
    }
}
