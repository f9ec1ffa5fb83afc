#include "framework/core/utilities/BinaryState.h"

#include <limits>

namespace vx
{
namespace
{
/** Whether an element somewhere follows text among its siblings. */
bool hasElementAfterText (const juce::XmlElement& e)
{
    bool textSeen = false;
    for (auto* child : e.getChildIterator())
    {
        if (child->isTextElement())
        {
            textSeen = true;
            continue;
        }
        if (textSeen || hasElementAfterText (*child))
            return true;
    }
    return false;
}
} // namespace

void packBinaryState (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    // The toolkit's single-line writer indents an element that follows text and then writes its missing line end
    // from a null pointer. Such a document (only outside text makes one) is written with empty line ends instead:
    // the same document to every reader, with a few more spaces.
    auto format = juce::XmlElement::TextFormat().singleLine();
    if (hasElementAfterText (document))
    {
        format.newLineChars = "";
        format.lineWrapLength = std::numeric_limits<int>::max();
    }

    constexpr int magic = 0x21324356;
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt (magic);
        out.writeInt (0);
        document.writeTo (out, format);
        out.writeByte (0);
    }

    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (destination.getSize() - 9));
    destination.copyFrom (&length, 4, sizeof (length));
}

bool decodeStoredState (const juce::String& text, juce::MemoryBlock& block)
{
    const int dot = text.indexOfChar ('.');
    if (dot <= 0)
        return false;
    const auto declared = text.substring (0, dot).getLargeIntValue();
    const auto carried = (juce::int64) (text.length() - dot - 1) * 6 / 8 + 1;
    return declared > 0 && declared <= carried && block.fromBase64Encoding (text) && block.getSize() > 0;
}
} // namespace vx
