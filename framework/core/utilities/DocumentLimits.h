#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vx
{
/** The caps on what states and exchange documents from outside may carry. Each lies near what the interface can
    make and well above everything this product and its earlier versions have stored; a document beyond one is
    refused with the cap and the value that broke it. The sticky notes' own caps are the product setup's. */
struct DocumentLimits
{
    /** Characters of a preset, bank or source name: the width the preset database declares (the prompts make 63). */
    static constexpr int maximumNameLength = 255;
    /** Characters of a bank's allow condition (empty in every bank this product makes). */
    static constexpr int maximumAllowConditionLength = 1024;
    /** Bytes of a state's single-line text: five times a state that fills every note cap. */
    static constexpr size_t maximumStateBytes = 1024 * 1024;
    /** Elements in a state: four times a state that fills every note cap. They are counted in the text before it
        is parsed, so that a state full of notes is refused without a parse. */
    static constexpr int maximumStateElements = 1024;
    /** Bytes of a preset document's text: a state at its cap as Base64 or indented inline, with the attributes. */
    static constexpr size_t maximumPresetDocumentBytes = 2 * maximumStateBytes;

    /** Fails when the text has more characters than the cap; what says whose text it is ("The preset's name"). */
    [[nodiscard]] static juce::Result checkLength (const juce::String& text, int maximumLength,
                                                   const juce::String& what);

    /** Fails when a state's text of that many bytes is beyond maximumStateBytes. */
    [[nodiscard]] static juce::Result checkStateSize (juce::uint64 textBytes);

    /** Fails when the text of a state, as bytes, can hold more than maximumStateElements elements: it counts the
        start tags without parsing. */
    [[nodiscard]] static juce::Result checkStateElements (const char* text, size_t size);

    /** The document of a binary state from outside. A text longer than maximumStateBytes or with more than
        maximumStateElements elements is refused before anything is parsed; any other goes to
        SafeXmlReader::parseBinaryState. Null with the reason in error when refused. */
    static std::unique_ptr<juce::XmlElement> readBinaryState (const void* data, size_t size,
                                                              juce::String* error = nullptr);

    /** A size for messages: in the toolkit's words with the exact count ("16.0 MB (16777216 bytes)"). */
    static juce::String describeBytes (juce::uint64 bytes);
};
} // namespace vx
