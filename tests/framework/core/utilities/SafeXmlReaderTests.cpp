#include "framework/core/utilities/BinaryState.h"
#include "framework/core/utilities/SafeXmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
