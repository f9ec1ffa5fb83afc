// Feeds arbitrary text to the bank document reader, for banks of variable and of fixed size. A bank it accepts holds
// only presets at usable slots, each with a readable content.
#include "DocumentFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using fuzzing::check;
    static const vx::PresetManager variable ("Kest Arvel", 0, juce::File());
    static const vx::PresetManager fixed ("Kest Arvel", 128, juce::File());

    const auto document = fuzzing::readDocument (data, size);
    if (document == nullptr)
        return 0;

    for (const auto* manager : { &variable, &fixed })
    {
        juce::String reason;
        const auto bank = manager->parseBank (std::make_unique<juce::XmlElement> (*document), {}, &reason);
        if (! bank.has_value())
        {
            check (reason.isNotEmpty());
            continue;
        }

        check (bank->productName == "Kest Arvel");
        const int limit = manager == &fixed ? 128 : vx::PresetManager::maxPresetsPerBank;
        for (const auto& [index, preset] : bank->presets)
        {
            check (index >= 0 && index < limit);
            check (preset.productName == "Kest Arvel");
            fuzzing::checkContent (preset.content);
        }
    }
    return 0;
}
