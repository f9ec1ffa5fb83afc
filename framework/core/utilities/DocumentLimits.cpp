#include "framework/core/utilities/DocumentLimits.h"

#include "framework/core/utilities/SafeXmlReader.h"

#include <cstring>

namespace vx
{
juce::Result DocumentLimits::checkLength (const juce::String& text, int maximumLength, const juce::String& what)
{
    const int length = text.length();
    if (length <= maximumLength)
        return juce::Result::ok();
    return juce::Result::fail (what + " is " + juce::String (length) + " characters long; it may have at most " +
                               juce::String (maximumLength));
}

juce::Result DocumentLimits::checkStateSize (juce::uint64 textBytes)
{
    if (textBytes <= maximumStateBytes)
        return juce::Result::ok();
    return juce::Result::fail ("The state is " + describeBytes (textBytes) + " long; a state may hold at most " +
                               describeBytes (maximumStateBytes));
}

namespace
{
/** How many elements the text can hold at most: every "<" that starts a tag other than an end tag, a comment, an
    instruction or a declaration. Well-formed XML has no bare "<" in attribute values or text, so this bounds the
    elements. */
int countStartTags (const char* text, size_t size)
{
    int count = 0;
    for (auto* p = static_cast<const char*> (std::memchr (text, '<', size)); p != nullptr;)
    {
        const auto rest = size - (size_t) (p - text) - 1;
        if (rest == 0 || (p[1] != '/' && p[1] != '!' && p[1] != '?'))
            ++count;
        p = static_cast<const char*> (std::memchr (p + 1, '<', rest));
    }
    return count;
}
} // namespace

juce::Result DocumentLimits::checkStateElements (const char* text, size_t size)
{
    const int elements = countStartTags (text, size);
    if (elements <= maximumStateElements)
        return juce::Result::ok();
    return juce::Result::fail ("The state holds " + juce::String (elements) + " elements; a state may hold at most " +
                               juce::String (maximumStateElements));
}

std::unique_ptr<juce::XmlElement> DocumentLimits::readBinaryState (const void* data, size_t size, juce::String* error)
{
    const auto refuse = [error] (const juce::Result& checked) -> std::unique_ptr<juce::XmlElement>
    {
        if (error != nullptr)
            *error = checked.getErrorMessage();
        return nullptr;
    };

    // The packing's length field and the bytes that follow it bound the text the reader would take.
    if (data != nullptr && size > 8)
    {
        auto* bytes = static_cast<const char*> (data);
        const auto text = std::min (size - 8, static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4)));
        if (const auto checked = checkStateSize (text); checked.failed())
            return refuse (checked);

        if (const auto checked = checkStateElements (bytes + 8, text); checked.failed())
            return refuse (checked);
    }
    return SafeXmlReader::parseBinaryState (data, size, error);
}

juce::String DocumentLimits::describeBytes (juce::uint64 bytes)
{
    // The exact count too: near a cap the rounded sizes of the value and the cap read alike.
    const auto exact = juce::String ((juce::int64) bytes) + " bytes";
    return bytes < 1024 ? exact : juce::File::descriptionOfSizeInBytes ((juce::int64) bytes) + " (" + exact + ")";
}
} // namespace vx
