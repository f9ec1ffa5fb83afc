#include "product/editor/menus/StateClipboard.h"

#include "framework/core/parameters/PluginCatalog.h"
#include "framework/core/processor/PluginCore.h"
#include "framework/presets/exchange/ExchangeDocument.h"

juce::String StateClipboard::stateText (vx::PluginCore& core)
{
    juce::MemoryBlock state;
    if (auto* processor = core.getAudioProcessor())
        processor->getStateInformation (state);

    std::unique_ptr<juce::XmlElement> document;
    if (vx::StateDocument::unpack (state.getData(), state.getSize(), document).failed() || document == nullptr)
        return {};
    return vx::ExchangeDocument::toText (*document);
}

std::unique_ptr<juce::XmlElement> StateClipboard::readPastable (const juce::String& text,
                                                                const vx::PluginCatalog& catalog)
{
    // Counted before it is parsed: the menu reads the clipboard each time it opens.
    if (text.isEmpty() || vx::DocumentLimits::checkStateElements (text.toRawUTF8(), text.getNumBytesAsUTF8()).failed())
        return nullptr;

    juce::String error;
    auto document = vx::ExchangeDocument::readText (text, error);
    if (document == nullptr)
        return nullptr;

    auto* effect = document->getChildByName ("effect");
    if (effect == nullptr || ! catalog.hasEffect (effect->getStringAttribute ("id")))
        return nullptr;
    return document;
}

juce::Result StateClipboard::paste (vx::PluginCore& core, const juce::XmlElement& document)
{
    constexpr int session = (int) vx::PluginCore::StateMode::session;
    juce::MemoryBlock packed;
    vx::StateDocument::pack (document, packed);
    return core.setStateData (packed.getData(), (int) packed.getSize(), session);
}
