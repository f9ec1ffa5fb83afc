// Builds the product's core and its editor content over the system folder it is given, then tells on stdout what the
// content is and which boxes had been checked (and passed) by then. Run by the asset check's tests, one process per
// case: the box root folder and the check's answers hold for a whole process.
//   kest_asset_check_child <share folder> <data folder>

#include "product/core/processor/Core.h"
#include "product/editor/panel/AssetBoxes.h"
#include "product/editor/panel/Editor.h"

#include "framework/gui/sprites/BoxFiles.h"

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    juce::ScopedJuceInitialiser_GUI gui;
    setenv ("KEST_SYSTEM_ROOT", argv[1], 1);
    setenv ("KEST_DATA_ROOT", argv[2], 1);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    auto* core = dynamic_cast<Core*> (processor.get());
    if (core == nullptr)
        return 3;

    {
        std::unique_ptr<juce::Component> content (core->createEditorContent());
        if (auto* label = dynamic_cast<juce::Label*> (content.get()))
            std::cout << "content: label " << label->getName() << "\ntext: " << label->getText().replace ("\n", "|")
                      << std::endl;
        else
            std::cout << "content: " << (dynamic_cast<Editor*> (content.get()) != nullptr ? "editor" : "other")
                      << std::endl;
    }

    // A box checked before keeps its first answer: changed now, it still passes only when it had been checked.
    const auto root = juce::File (argv[1]).getChildFile ("Vantorel/Kest Arvel/assets_box");
    juce::StringArray checked;
    for (const auto* info : AssetBoxes::getInCheckOrder())
    {
        const auto file = root.getChildFile (info->path);
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        data[0] = (char) (data[0] ^ 0x01);
        file.replaceWithData (data.getData(), data.getSize());
        if (vx::box::isBoxFileValid (*info))
            checked.add (info->path.containsChar ('/') ? info->path.upToFirstOccurrenceOf ("/", false, false)
                                                       : "(root)");
    }
    std::cout << "checked: " << checked.joinIntoString (" ") << std::endl;

    processor.reset();
    return 0;
}
