#include "framework/core/utilities/BinaryState.h"

namespace vx
{
void packBinaryState (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    constexpr int magic = 0x21324356;
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt (magic);
        out.writeInt (0);
        document.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }

    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (destination.getSize() - 9));
    destination.copyFrom (&length, 4, sizeof (length));
}
} // namespace vx
