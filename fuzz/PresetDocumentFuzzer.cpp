// Feeds arbitrary text to the preset document reader as a preset file or the clipboard would. A preset it accepts
// must hold a readable content and must come back unchanged when written again, as Base64 and inline.
#include "DocumentFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using fuzzing::check;
    static const vx::PresetManager manager ("Kest Arvel", 0, juce::File());

    auto document = fuzzing::readDocument (data, size);
    if (document == nullptr)
        return 0;

    juce::String reason;
    const auto preset = manager.parsePreset (std::move (document), "fallback", &reason);
    if (! preset.has_value())
    {
        check (reason.isNotEmpty());
        return 0;
    }
    check (preset->productName == "Kest Arvel");
    fuzzing::checkContent (preset->content);

    for (const bool inlineXml : { false, true })
    {
        const auto written = vx::PresetManager::presetDataToXml (*preset, inlineXml);
        auto reread = vx::SafeXmlReader::parse (written->toString());
        check (reread != nullptr);
        const auto again = manager.parsePreset (std::move (reread), {});
        check (again.has_value());
        check (again->name == preset->name && again->flag == preset->flag);
        check (inlineXml ? fuzzing::sameState (again->content, preset->content) : again->content == preset->content);
    }
    return 0;
}
