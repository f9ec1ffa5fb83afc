#include "framework/core/utilities/DocumentLimits.h"

#include "framework/core/utilities/SafeXmlReader.h"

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

std::unique_ptr<juce::XmlElement> DocumentLimits::readBinaryState (const void* data, size_t size, juce::String* error)
{
    // The packing's length field and the bytes that follow it bound the text the reader would take.
    if (data != nullptr && size > 8)
    {
        const auto length =
            static_cast<size_t> (juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4));
        if (const auto checked = checkStateSize (std::min (size - 8, length)); checked.failed())
        {
            if (error != nullptr)
                *error = checked.getErrorMessage();
            return nullptr;
        }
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
