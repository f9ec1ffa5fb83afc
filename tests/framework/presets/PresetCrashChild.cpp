// Saves presets into bank 0 of a database until it is killed, printing "saved <n>" once both edits of preset n are
// committed. Arguments: the database file and a tag that starts every preset name.
#include "framework/presets/database/PresetManager.h"

#include <cstdio>

namespace
{
juce::MemoryBlock contentFor (const juce::String& name, int variant)
{
    juce::MemoryBlock block;
    for (int i = 0; i < 40 + variant * 400; ++i)
        block.append (name.toRawUTF8(), name.getNumBytesAsUTF8());
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    vx::PresetManager manager ("Kest Arvel", 0, juce::File (juce::String::fromUTF8 (argv[1])));
    if (! manager.open (true, false))
        return 3;

    const auto tag = juce::String::fromUTF8 (argv[2]);
    for (int n = 0; n < 100000; ++n)
    {
        vx::PresetManager::PresetData data;
        data.name = tag + "-" + juce::String (n);
        data.content = contentFor (data.name, 0);
        if (! manager.storePreset (true, 0, -1, data, false))
            return 4;
        // A second edit of the same slot, so a kill can also fall between the two.
        if (! manager.setPresetContent (0, manager.getNumPresets (0) - 1, contentFor (data.name, 1), false))
            return 5;
        std::printf ("saved %d\n", n);
        std::fflush (stdout);
    }
    return 0;
}
