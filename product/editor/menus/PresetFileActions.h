#pragma once

#include "product/editor/menus/BurgerMenuContext.h"

namespace vx
{
class PluginCore;
}

/** The burger menu's preset files: the running state exported as a preset file, every preset of the user database
    exported into a folder, and preset files imported into the first bank. The file choosers start in the folder
    used last ("importExportDirectory"), which each chosen folder or file then replaces. Files are read through the
    safe reader and written through a temporary file, so a failed write leaves an existing file whole; every file
    that could not be written or imported is named in one message at the end.
    Message thread only; the choosers answer later on it, and their questions are modal. */
class PresetFileActions
{
public:
    /** "Current state": asks where to save the running state, proposing its preset name ("Untitled" without one)
        with " (modified)" while it has unsaved changes. */
    static void exportCurrentState (const BurgerMenuContext& context);

    /** "All presets": a file of its own for every non-empty preset of every bank, named after the preset and
        numbered (" (2)", " (3)"...) where names make the same file name, always inside the chosen folder. Only a
        file that was there before the run is asked about; every preset not written is named at the end. Unsaved
        changes of a stored preset are saved first when the user agrees. */
    static void exportAllPresets (const BurgerMenuContext& context);

    /** "Import preset(s)": a preset whose name the first bank holds already (letter case ignored) replaces it when
        the user agrees; any other is appended to the first bank. */
    static void importPresets (const BurgerMenuContext& context);

    /** The file name proposed for the running state, ".vrp" included. */
    static juce::String fileNameForCurrentState (const vx::PluginCore& core);

    /** Where the choosers start: the remembered folder while it exists, else the documents folder. */
    static juce::File startFolder();

    /** Chooser flags: save one file with the overwrite warning; pick one folder (the toolkit's own chooser needs a
        mode, so it opens); open one or more files. */
    static constexpr int currentStateFlags = juce::FileBrowserComponent::saveMode |
                                             juce::FileBrowserComponent::canSelectFiles |
                                             juce::FileBrowserComponent::warnAboutOverwriting;
    static constexpr int allPresetsFlags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    static constexpr int importFlags = juce::FileBrowserComponent::openMode |
                                       juce::FileBrowserComponent::canSelectFiles |
                                       juce::FileBrowserComponent::canSelectMultipleItems;
};
