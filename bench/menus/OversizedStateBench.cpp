#include "BenchSupport.h"
#include "MenuBenchProgram.h"
#include "app/AppBenchSupport.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/state/StateDocument.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/gui/editor/PluginEditorComponent.h"
#include "framework/presets/database/PresetManager.h"
#include "framework/presets/exchange/ExchangeDocument.h"
#include "product/core/processor/Core.h"
#include "product/editor/menus/KestBurgerMenu.h"
#include "product/editor/panel/Editor.h"

#include <cstdlib>
#include <functional>

// How long the running program takes to refuse a 16 MB preset full of sticky notes, along every path it can arrive
// by: a preset file imported from the burger menu, the same preset pasted in the preset browser, the same state as
// clipboard text while the burger menu opens, as a state file loaded and as a preset stored in the database. Then
// the slowest documents that must still be read to be refused: a preset and a clipboard state at the state's size
// cap and a 16 MB bank, all full of notes. Each figure is a median in ms; the program's thread does all of it,
// so each is how long the interface would stand still.

namespace
{
constexpr size_t megabyte = 1024 * 1024;

double milliseconds (double seconds)
{
    return seconds * 1000.0;
}

/** The core's own preset state with as many more notes as make its single-line text about textBytes long. */
std::unique_ptr<juce::XmlElement> stateFullOfNotes (Core& core, size_t textBytes)
{
    auto state = core.createStateXml ((int) vx::PluginCore::StateMode::preset);
    auto* notes = state->getChildByName ("scribbles");
    const juce::String one (
        "<scribble id=\"100000\" text=\"A note on the panel\" x=\"400\" y=\"200\" height=\"29.5\"/>");
    const auto count = (int) (textBytes / (size_t) one.length());
    for (int i = 0; i < count; ++i)
    {
        auto* note = notes->createNewChildElement ("scribble");
        note->setAttribute ("id", i + 1);
        note->setAttribute ("text", "A note on the panel");
        note->setAttribute ("x", 400);
        note->setAttribute ("y", 200);
        note->setAttribute ("height", 29.5);
    }
    return state;
}

juce::MemoryBlock packed (const juce::XmlElement& state)
{
    juce::MemoryBlock block;
    vx::StateDocument::pack (state, block);
    return block;
}

std::unique_ptr<juce::XmlElement> presetDocument (const juce::String& name, const juce::MemoryBlock& content)
{
    return vx::PresetManager::presetDataToXml ({ name, 0, content, "Kest Arvel" }, false);
}
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return bench::app::reexecUnderXvfb (argc, argv); // the clipboard and the menu need a display

    juce::ScopedJuceInitialiser_GUI juce;
    int failures = 0;
    {
        bench::menus::MenuBenchProgram program ("kest-oversized-bench");
        auto* core = program.core;
        auto* editor = program.editor;
        if (! program.isReady() || vx::PluginResources::getInstance()->getUserPresetManager()->getNumBanks() < 1)
            return 1;
        auto& presets = *vx::PluginResources::getInstance()->getUserPresetManager();
        const auto& data = program.data;
        BurgerMenuContext context;
        context.owner = editor;
        context.editor = editor;

        const auto refusedOnce = [&failures] (bool refused) { failures += refused ? 0 : 1; };
        const auto measure = [] (const char* name, const std::function<void()>& work) {
            bench::printFigure (name, milliseconds (bench::medianSeconds (work, { 1, 5 })), "ms");
        };

        // A 16 MB preset file, its state as Base64 as an export writes it: a state of 12 MB, 150 000 notes.
        const auto bigState = packed (*stateFullOfNotes (*core, 12 * megabyte - 4096));
        const auto bigPreset = presetDocument ("Crowded", bigState);
        const auto presetFile = data.getChildFile ("Crowded.vrp");
        failures += vx::ExchangeDocument::writeFile (*bigPreset, presetFile).wasOk() ? 0 : 1;
        std::printf ("oversized_preset_file_size %.2f MB\n", (double) presetFile.getSize() / (double) megabyte);

        // The burger menu's "Import preset(s)" reads each file and the user database parses it.
        measure ("oversized_preset_file_import_refusal",
                 [&]
                 {
                     juce::String reason;
                     auto element = vx::ExchangeDocument::readFile (presetFile, reason);
                     refusedOnce (element == nullptr ||
                                  ! presets.parsePreset (std::move (element), "Crowded", &reason));
                 });

        // The browser's preset paste reads the clipboard with the reader's cap, then imports.
        const auto presetText = vx::ExchangeDocument::toText (*bigPreset);
        vx::DialogPresenter::get().copyTextToClipboard (presetText);
        measure ("oversized_preset_clipboard_paste_refusal",
                 [&]
                 {
                     juce::String reason;
                     const auto text = vx::DialogPresenter::get().getTextFromClipboard (16 * (int) megabyte);
                     auto element = vx::ExchangeDocument::readText (text, reason);
                     refusedOnce (element == nullptr ||
                                  ! presets.importPreset (true, 0, -1, std::move (element), {}, false, &reason));
                 });

        // The same state as the burger menu's clipboard text: the menu reads the clipboard each time it opens.
        const auto bigStateText = vx::ExchangeDocument::toText (*stateFullOfNotes (*core, 15 * megabyte));
        std::printf ("oversized_state_clipboard_text_size %.2f MB\n",
                     (double) bigStateText.getNumBytesAsUTF8() / (double) megabyte);
        vx::DialogPresenter::get().copyTextToClipboard (bigStateText);
        measure ("oversized_state_clipboard_menu_build",
                 [&] { bench::keep (KestBurgerMenu::create (context, false).getNumItems()); });

        // The same state as a state file ("initial.bin", Load Initial Preset) and stored in a preset slot.
        const auto stateFile = data.getChildFile ("crowded.bin");
        failures += stateFile.replaceWithData (bigState.getData(), bigState.getSize()) ? 0 : 1;
        measure ("oversized_state_file_load_refusal",
                 [&] { refusedOnce (core->loadStateFromFile (stateFile, "Crowded", {}).failed()); });
        failures += presets.insertPreset (0, -1, "Crowded", 0, &bigState, true, false) ? 0 : 1;
        const int slot = presets.getNumPresets (0) - 1;
        measure ("oversized_state_preset_load_refusal",
                 [&] { refusedOnce (core->loadPreset (presets, 0, slot).failed()); });
        failures += presets.deletePreset (0, slot, false) ? 0 : 1;

        // For scale: loading a preset of the core's own, tried on a setup of its own first.
        juce::MemoryBlock ownState;
        core->getStateData ((int) vx::PluginCore::StateMode::preset, ownState);
        failures += presets.insertPreset (0, -1, "Own", 0, &ownState, true, false) ? 0 : 1;
        measure ("own_preset_load", [&] { failures += core->loadPreset (presets, 0, slot).wasOk() ? 0 : 1; });
        failures += presets.deletePreset (0, slot, false) ? 0 : 1;

        // The slowest refusals left: documents just under their size caps that are read whole before their notes
        // are counted.
        const auto nearCapState = packed (*stateFullOfNotes (*core, megabyte - 8192));
        const auto nearCapPreset = vx::ExchangeDocument::toText (*presetDocument ("Near", nearCapState));
        std::printf ("preset_under_size_cap_size %.2f MB\n",
                     (double) nearCapPreset.getNumBytesAsUTF8() / (double) megabyte);
        measure ("preset_under_size_cap_full_of_notes_refusal",
                 [&]
                 {
                     juce::String reason;
                     auto element = vx::ExchangeDocument::readText (nearCapPreset, reason);
                     refusedOnce (element == nullptr ||
                                  ! presets.importPreset (true, 0, -1, std::move (element), {}, false, &reason));
                 });

        const auto nearCapStateText = vx::ExchangeDocument::toText (*stateFullOfNotes (*core, megabyte - 8192));
        std::printf ("state_under_clipboard_cap_size %.2f MB\n",
                     (double) nearCapStateText.getNumBytesAsUTF8() / (double) megabyte);
        vx::DialogPresenter::get().copyTextToClipboard (nearCapStateText);
        measure ("state_under_clipboard_cap_full_of_notes_menu_build",
                 [&] { bench::keep (KestBurgerMenu::create (context, false).getNumItems()); });

        // A bank is read up to the reader's cap, 16 MB: here 16 presets of 1 MB each, every one full of notes.
        auto bank = std::make_unique<juce::XmlElement> ("bank");
        bank->setAttribute ("manager_format_version", 1);
        bank->setAttribute ("name", "Crowded bank");
        bank->setAttribute ("product_name", "Kest Arvel");
        const auto bankPresetState = packed (*stateFullOfNotes (*core, 700 * 1024));
        for (int i = 0; i < 16; ++i)
        {
            auto preset = presetDocument ("Crowded " + juce::String (i), bankPresetState);
            preset->setAttribute ("index", i);
            bank->addChildElement (preset.release());
        }
        const auto bankText = vx::ExchangeDocument::toText (*bank);
        std::printf ("bank_full_of_notes_size %.2f MB\n", (double) bankText.getNumBytesAsUTF8() / (double) megabyte);
        measure ("bank_full_of_notes_import",
                 [&]
                 {
                     juce::String reason;
                     auto element = vx::ExchangeDocument::readText (bankText, reason);
                     if (element != nullptr && presets.importBank (-1, std::move (element), {}, false, &reason))
                         failures += presets.getNumPresets (presets.getNumBanks() - 1) == 0 ? 0 : 1;
                 });
        while (presets.getNumBanks() > 1)
            (void) presets.deleteBank (presets.getNumBanks() - 1, false);
    }
    if (failures != 0)
        std::fprintf (stderr, "%d documents were not refused\n", failures);
    return failures == 0 ? 0 : 1;
}
