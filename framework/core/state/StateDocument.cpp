/*
 * Writes the core's attributes onto a setup element, reads them back, checks the length of the
 * names among them, and turns a whole document into bytes and back. No state is held between
 * calls. Reading takes no mode: an element with none of these attributes, as a preset may be,
 * gives a clean state with empty names, 120 bpm and source 0.
 */
#include "framework/core/state/StateDocument.h"

#include "framework/core/utilities/BinaryState.h"
#include "framework/core/utilities/DocumentLimits.h"

namespace vx
{
void StateDocument::addCoreAttributes (juce::XmlElement& e, PluginStateMode mode, const CoreAttributes& a)
{
    if (mode == PluginStateMode::session)
    {
        e.setAttribute ("setup_dirty", a.dirty ? 1 : 0);
        e.setAttribute ("source_bank_name", a.sourceBankName);
        e.setAttribute ("source_preset_name", a.sourcePresetName);
        e.setAttribute ("source_preset_id", a.sourcePresetId);
    }

    if (mode == PluginStateMode::session || mode == PluginStateMode::undoRedo)
    {
        e.setAttribute ("core_bpm", a.coreBpm);
        e.setAttribute ("bpm_source", a.bpmSource);
    }
}

StateDocument::CoreAttributes StateDocument::readCoreAttributes (const juce::XmlElement& e)
{
    CoreAttributes a;

    if (e.hasAttribute ("setup_dirty"))
        a.dirty = e.getIntAttribute ("setup_dirty") != 0;
    else
        a.dirty = e.getBoolAttribute ("_statedirty", false);

    a.sourceBankName = e.getStringAttribute ("source_bank_name");
    // Presence decides, not content: an empty "source_preset_name" still wins over a filled
    // "_statename".
    a.sourcePresetName = e.hasAttribute ("source_preset_name") ? e.getStringAttribute ("source_preset_name")
                                                               : e.getStringAttribute ("_statename");
    a.sourcePresetId = e.hasAttribute ("source_preset_id") ? e.getStringAttribute ("source_preset_id")
                                                           : e.getStringAttribute ("_stateId");
    a.coreBpm = e.getDoubleAttribute ("core_bpm", 120.0);

    const int source = e.getIntAttribute ("bpm_source", 0);
    // Only 0, 1 and 2 leave here; a stored 7 or -1 becomes 0.
    a.bpmSource = (source == 1 || source == 2) ? source : 0;
    return a;
}

juce::Result StateDocument::checkCoreAttributes (const juce::XmlElement& e, PluginStateMode mode)
{
    if (mode != PluginStateMode::session)
        return juce::Result::ok();

    // Going through the reader means that names taken from the legacy attributes are held to the
    // cap too.
    const auto a = readCoreAttributes (e);
    // The pointers refer into a, which must outlive this table. The first name over the cap ends
    // the check.
    const std::pair<const juce::String*, const char*> names[] = {
        { &a.sourceBankName, "The source's bank name" },
        { &a.sourcePresetName, "The source's preset name" },
        { &a.sourcePresetId, "The source's preset id" },
    };
    for (const auto& [text, what] : names)
        if (auto checked = DocumentLimits::checkLength (*text, DocumentLimits::maximumNameLength, what);
            checked.failed())
            return checked;
    return juce::Result::ok();
}

void StateDocument::pack (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    packBinaryState (document, destination);
}

juce::Result StateDocument::unpack (const void* data, size_t size, std::unique_ptr<juce::XmlElement>& document)
{
    // Cleared first, so a caller's earlier document never survives an empty or refused input.
    document.reset();
    if (size == 0)
        return juce::Result::ok();

    juce::String error;
    document = DocumentLimits::readBinaryState (data, size, &error);
    return document != nullptr ? juce::Result::ok() : juce::Result::fail (error);
}
} // namespace vx
