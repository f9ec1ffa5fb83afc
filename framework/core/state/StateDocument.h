#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vx
{
/** Which state a call saves or restores; it decides which core attributes the "setup" element carries. */
enum class PluginStateMode
{
    session = 0,
    preset = 1,
    undoRedo = 2
};

/** The core's part of the state document (the attributes it adds to the setup's "setup" element) and the binary
    packing shared by host sessions, preset contents, the A/B sides and the state files.
*/
class StateDocument
{
public:
    /** What the core records about a state. */
    struct CoreAttributes
    {
        bool dirty = false;
        juce::String sourceBankName, sourcePresetName, sourcePresetId;
        double coreBpm = 120.0;
        int bpmSource = 0;
    };

    /** Adds the attributes of the mode after those the setup wrote: all six in session mode, the tempo pair in
        undoRedo mode, none in preset mode. */
    static void addCoreAttributes (juce::XmlElement& setupElement, PluginStateMode mode, const CoreAttributes&);

    /** Reads the attributes with their defaults and the legacy names older versions wrote. */
    static CoreAttributes readCoreAttributes (const juce::XmlElement& setupElement);

    /** Whether what the mode reads of the core's attributes keeps within the caps (the source's names, in session
        mode); the reason when not. */
    [[nodiscard]] static juce::Result checkCoreAttributes (const juce::XmlElement& setupElement, PluginStateMode mode);

    /** The binary state: magic, length, the single-line text and a zero byte. */
    static void pack (const juce::XmlElement& document, juce::MemoryBlock& destination);

    /** Unpacks a binary state through the safe reader, refusing a text beyond the state cap unread. No bytes is no
        state: success with a null document. */
    static juce::Result unpack (const void* data, size_t size, std::unique_ptr<juce::XmlElement>& document);
};
} // namespace vx
