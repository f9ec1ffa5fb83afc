/*
 * Covers the saved plugin state as an XML element and as a packed binary block. Core attributes
 * are added to a setup element according to the mode, the element is packed behind a short header,
 * and unpacking returns an element from which the attributes are read again. Older attribute names
 * and absent values must still read sensibly. An empty block means that there is no state, whereas
 * a damaged one is an error that yields no document.
 */
#include "XmlAttributes.h"

#include "framework/core/state/StateDocument.h"

#include <gtest/gtest.h>

namespace
{
using Mode = vx::PluginStateMode;
using vx::test::attributeNames;

// Children and their attributes are included so that the name checks show only the root element's
// own attributes being listed.
juce::XmlElement setupElement()
{
    juce::XmlElement e ("setup");
    e.setAttribute ("version", 1);
    e.setAttribute ("setup_bpm", 120.0);
    e.createNewChildElement ("scribbles");
    e.createNewChildElement ("effect")->setAttribute ("id", "TA_BRNM");
    return e;
}
} // namespace

TEST (StateDocument, EachModeCarriesExactlyItsAttributes)
{
    struct Case
    {
        Mode mode;
        juce::StringArray names;
    };
    // The lists are compared in order, so the core attributes must follow those already present.
    // Each mode adds to the one before, and bank and preset names appear only in a session.
    const Case cases[] = {
        { Mode::preset, { "version", "setup_bpm" } },
        { Mode::undoRedo, { "version", "setup_bpm", "core_bpm", "bpm_source" } },
        { Mode::session,
          { "version", "setup_bpm", "setup_dirty", "source_bank_name", "source_preset_name", "source_preset_id",
            "core_bpm", "bpm_source" } },
    };

    // The values differ from the defaults, such as 97.5 against a tempo of 120, so a field lost on
    // the way cannot pass unnoticed.
    vx::StateDocument::CoreAttributes written;
    written.dirty = true;
    written.sourceBankName = "Factory";
    written.sourcePresetName = "Air Lift";
    written.sourcePresetId = "42";
    written.coreBpm = 97.5;
    written.bpmSource = 2;

    for (const auto& c : cases)
    {
        // A fresh element for each mode keeps attributes of the previous one out of the list.
        auto e = setupElement();
        vx::StateDocument::addCoreAttributes (e, c.mode, written);
        EXPECT_EQ (attributeNames (e), c.names) << static_cast<int> (c.mode);
    }

    // Session mode is used for the round trip because it alone carries all the core attributes.
    auto e = setupElement();
    vx::StateDocument::addCoreAttributes (e, Mode::session, written);
    juce::MemoryBlock packed;
    vx::StateDocument::pack (e, packed);
    std::unique_ptr<juce::XmlElement> back;
    ASSERT_TRUE (vx::StateDocument::unpack (packed.getData(), packed.getSize(), back).wasOk());
    const auto read = vx::StateDocument::readCoreAttributes (*back);
    EXPECT_TRUE (read.dirty);
    EXPECT_EQ (read.sourceBankName, "Factory");
    EXPECT_EQ (read.sourcePresetName, "Air Lift");
    EXPECT_EQ (read.sourcePresetId, "42");
    EXPECT_EQ (read.coreBpm, 97.5);
    EXPECT_EQ (read.bpmSource, 2);
}

TEST (StateDocument, ReadsLegacyNamesAndDefaults)
{
    juce::XmlElement legacy ("setup");
    legacy.setAttribute ("_statedirty", "1");
    legacy.setAttribute ("_statename", "Old Preset");
    legacy.setAttribute ("_stateId", "7");
    // Out of range, so it must read as 0 and not as 7; the round trip above shows that 2 is
    // accepted.
    legacy.setAttribute ("bpm_source", "7");
    const auto a = vx::StateDocument::readCoreAttributes (legacy);
    EXPECT_TRUE (a.dirty);
    EXPECT_EQ (a.sourcePresetName, "Old Preset");
    EXPECT_EQ (a.sourcePresetId, "7");
    EXPECT_EQ (a.bpmSource, 0);
    // Neither tempo attribute is present here, so this is the default.
    EXPECT_EQ (a.coreBpm, 120.0);
    EXPECT_EQ (a.sourceBankName, "");
}

TEST (StateDocument, PackingHasMagicLengthAndTrailingZero)
{
    const auto e = setupElement();
    juce::MemoryBlock packed;
    vx::StateDocument::pack (e, packed);

    auto* bytes = static_cast<const juce::uint8*> (packed.getData());
    ASSERT_GT (packed.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The 9 extra bytes are 4 for the magic number, 4 for the length and 1 for the final zero; the
    // length counts the text alone.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), packed.getSize() - 9);
    EXPECT_EQ (bytes[packed.getSize() - 1], 0);
    EXPECT_TRUE (
        juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), static_cast<int> (packed.getSize() - 9))
            .contains ("<setup"));
}

TEST (StateDocument, EmptyBlobIsNoStateAndDamagedBlobsAreRefused)
{
    std::unique_ptr<juce::XmlElement> document;
    // Success with a null document is a valid outcome, so callers must test the pointer as well as
    // the result.
    EXPECT_TRUE (vx::StateDocument::unpack (nullptr, 0, document).wasOk());
    EXPECT_EQ (document, nullptr);

    juce::MemoryBlock good;
    vx::StateDocument::pack (setupElement(), good);

    // Each change is made to a copy, so the cases do not build on each other. Refusal means both a
    // failed result and no document.
    auto damaged = [&good] (std::function<void (juce::MemoryBlock&)> change)
    {
        juce::MemoryBlock copy (good);
        change (copy);
        std::unique_ptr<juce::XmlElement> out;
        return vx::StateDocument::unpack (copy.getData(), copy.getSize(), out).failed() && out == nullptr;
    };

    // Eight bytes hold the header and nothing else.
    EXPECT_TRUE (damaged ([] (juce::MemoryBlock& b) { b.setSize (8); }));
    EXPECT_TRUE (damaged ([] (juce::MemoryBlock& b) { b[0] = 'X'; }));
    // A length of zero leaves no text to parse, even though the text is still there.
    EXPECT_TRUE (damaged ([] (juce::MemoryBlock& b) { b[4] = b[5] = b[6] = b[7] = 0; }));
    // Byte 8 is the first of the text; without its opening bracket it is no longer XML.
    EXPECT_TRUE (damaged ([] (juce::MemoryBlock& b) { b[8] = 'x'; }));
    // The byte 0xff cannot occur in UTF-8.
    EXPECT_TRUE (damaged ([] (juce::MemoryBlock& b) { b[12] = static_cast<char> (0xff); }));

    // A length field larger than what follows reads what is there.
    juce::MemoryBlock longer (good);
    // Byte 7 is the highest of the little-endian length, so the value becomes huge while staying
    // positive as a signed number.
    longer[7] = 0x7f;
    std::unique_ptr<juce::XmlElement> out;
    EXPECT_TRUE (vx::StateDocument::unpack (longer.getData(), longer.getSize(), out).wasOk());
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->getTagName(), "setup");
}
