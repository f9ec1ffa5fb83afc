/*
 * Exports the current state or the stored user presets to files, and imports preset files into the
 * first bank. Each public action settles its questions, opens an asynchronous file chooser and
 * hands the answer to a worker function that does the reading or writing. Choosers and modal
 * questions both let the toolbar disappear in the meantime, so the context is checked again after
 * them, before the editor or the toolbar's functions are used. Batch runs gather their failures
 * and report them in one message at the end, so one bad file does not stop the rest. The folder
 * last chosen is stored in the preferences and offered next time.
 */
#include "product/editor/menus/PresetFileActions.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/presets/database/PresetManager.h"
#include "framework/presets/exchange/ExchangeDocument.h"
#include "product/core/resources/KestPreferenceIds.h"
#include "product/editor/panel/KestEditor.h"
#include "product/editor/toolbar/ReadOnlyPresets.h"

#include <set>

namespace
{
const juce::String presetExtension = vx::ExchangeDocument::presetFileExtension;

/** Problems named in one message: no more than this many lines, then how many more there were. */
constexpr int listedProblems = 10;

// Null while the resources do not exist; callers then skip the stored folder.
vx::PreferencesSet* preferences()
{
    auto* resources = vx::PluginResources::getInstance();
    return resources != nullptr ? resources->getPreferences() : nullptr;
}

// Null while the resources do not exist; the workers below then return without doing anything.
vx::PresetManager* userPresets()
{
    auto* resources = vx::PluginResources::getInstance();
    return resources != nullptr ? resources->getUserPresetManager() : nullptr;
}

void rememberFolder (const juce::File& folder)
{
    if (auto* set = preferences())
        set->setValue (KestPreferenceIds::importExportDirectory, folder.getFullPathName(), 1, true);
}

using vx::inQuotes;

// Modal, so a caller must check that the context is still alive before using it again, whatever
// the answer.
bool mayReplace (const BurgerMenuContext& context, const juce::File& file)
{
    return context.askYesNo ("Export preset", "File " + inQuotes (file.getFileName()) + " exists.\nOverwrite?", "Yes",
                             "No");
}

// Shows nothing for an empty list or once the toolbar has gone. The one-problem heading stands
// alone, while the other is preceded by the count: 12 failed imports read "12 files were not
// imported:", then ten lines, then "(and 2 more)".
void reportProblems (const BurgerMenuContext& context, const juce::String& title, const juce::String& oneHeading,
                     const juce::String& manyHeading, const juce::StringArray& problems)
{
    if (problems.isEmpty() || ! context.isAlive())
        return;
    auto text = problems.size() == 1 ? oneHeading : juce::String (problems.size()) + " " + manyHeading;
    for (int i = 0; i < juce::jmin (problems.size(), listedProblems); ++i)
        text << "\n" << problems[i];
    if (problems.size() > listedProblems)
        text << "\n(and " << (problems.size() - listedProblems) << " more)";
    context.showMessage (title, text, "OK");
}

void writeCurrentState (const BurgerMenuContext& context, juce::File file)
{
    // A name typed without the extension gets it here, past the chooser's own overwrite warning.
    if (! file.hasFileExtension (presetExtension))
    {
        file = vx::ExchangeDocument::withExtensionAdded (file, presetExtension);
        // The aliveness check comes after the question because the toolbar may go while it is
        // open. A name that is still free skips both.
        if (file.exists() && (! mayReplace (context, file) || ! context.isAlive()))
            return;
    }

    auto* presets = userPresets();
    if (presets == nullptr)
        return;
    auto& core = context.editor->getKestCore();
    vx::PresetManager::PresetData data;
    // The exported preset is named after the chosen file, not after the preset the state came
    // from.
    data.name = file.getFileNameWithoutExtension();
    data.flag = 0;
    core.getStateData ((int) vx::PluginCore::StateMode::preset, data.content);
    data.productName = presets->getProductName();

    const auto document = vx::PresetManager::presetDataToXml (data, false);
    const auto written = vx::ExchangeDocument::writeFile (*document, file);
    if (written.failed())
        context.showMessage ("Export error", written.getErrorMessage(), "OK");
}

/** The file of the folder that the preset called name goes to in a run that found the names in existing and has
    taken those in taken: its name made a file name, then " (2)", " (3)"... until one is not taken. A name that was
    not there before the run but is now (another spelling of a taken one, where letter case makes no difference to
    the file system) counts as taken. The file's name is added to taken. */
juce::File freeFileFor (const juce::File& folder, const juce::String& name, const std::set<juce::String>& existing,
                        std::set<juce::String>& taken)
{
    const auto stem = vx::ExchangeDocument::fileStemFor (name);
    // With two presets called "Pad", the first gets "Pad" and the second "Pad (2)". A third called
    // "pad" is in neither set, but where letter case makes no difference the file just written
    // already exists, so it becomes "pad (2)" or the next free number.
    for (int number = 1;; ++number)
    {
        const auto fileName = (number == 1 ? stem : stem + " (" + juce::String (number) + ")") + presetExtension;
        if (taken.count (fileName) > 0)
            continue;
        const auto file = folder.getChildFile (fileName);
        if (existing.count (fileName) == 0 && file.exists())
            continue;
        // The name stays taken even if the user then refuses to replace the file, so a later
        // preset of the same name gets a number instead of asking about that file again.
        taken.insert (fileName);
        return file;
    }
}

// Writes each non-empty preset of every bank to a file of its own in the folder. Presets come from
// the database, not from the editor, which is why exportAllPresets has pending changes saved
// first.
void writeAllPresets (const BurgerMenuContext& context, const juce::File& folder)
{
    auto* presets = userPresets();
    if (presets == nullptr)
        return;

    // Only what was there before the run is asked about; a file name this run has taken already goes on to the next
    // free number, so no preset replaces another's file.
    std::set<juce::String> existing, taken;
    // Folders are listed too, since a folder can also occupy a name that a preset wants.
    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        existing.insert (entry.getFileName());

    juce::StringArray problems;
    for (int bank = 0; bank < presets->getNumBanks(); ++bank)
        for (int slot = 0; slot < presets->getNumPresets (bank); ++slot)
        {
            if (presets->isPresetEmpty (bank, slot))
                continue;
            const auto name = presets->getPresetName (bank, slot);
            const auto file = freeFileFor (folder, name, existing, taken);
            if (existing.count (file.getFileName()) > 0)
            {
                const bool replace = mayReplace (context, file);
                // Once the toolbar has gone the run stops here without a report; files written so
                // far remain.
                if (! context.isAlive())
                    return;
                // A refused replacement is listed with the failures, so the final message accounts
                // for the presets that were left out.
                if (! replace)
                {
                    problems.add (inQuotes (name) + ": " + inQuotes (file) + " was kept as it was");
                    continue;
                }
            }

            const auto document = presets->createPresetXml (bank, slot, false);
            if (document == nullptr)
            {
                problems.add ("The preset " + inQuotes (name) + " could not be read");
                continue;
            }
            const auto written = vx::ExchangeDocument::writeFile (*document, file);
            if (written.failed())
                problems.add (inQuotes (name) + ": " + written.getErrorMessage());
        }

    reportProblems (context, "Export error", "This preset was not exported:", "presets were not exported:", problems);
}

// Reads, parses and stores the files one by one. A file that fails at any of these steps adds its
// reason to the report, and the run goes on with the next.
void importFiles (const BurgerMenuContext& context, const juce::Array<juce::File>& files)
{
    auto* presets = userPresets();
    if (presets == nullptr)
        return;

    juce::StringArray problems;
    for (const auto& file : files)
    {
        juce::String reason;
        auto element = vx::ExchangeDocument::readFile (file, reason);
        if (element == nullptr)
        {
            problems.add (reason);
            continue;
        }
        // The element is moved into the parser and must not be used afterwards. The file's name
        // without its extension goes along with it.
        const auto data = presets->parsePreset (std::move (element), file.getFileNameWithoutExtension(), &reason);
        if (! data.has_value())
        {
            problems.add (inQuotes (file.getFileName()) + ": " + reason);
            continue;
        }

        // The index is fetched again for each file, because storing a preset can change it. A
        // second file with the same preset name can then meet the one just stored.
        const auto& index = context.presetIndex();
        const auto found = index.find (data->name);
        bool stored = false;
        // A negative slot is treated like a missing name, so the preset is added instead of
        // replacing one.
        if (found != index.end() && found->second >= 0)
        {
            // The slot is copied before the modal question, during which the index may change and
            // leave the iterator invalid.
            const int slot = found->second;
            const bool replace =
                context.askYesNo ("Import preset", "Replace existing preset " + inQuotes (data->name), "Yes", "No");
            if (! context.isAlive())
                return;
            // Unlike in the export, keeping the existing preset is the user's choice and is not
            // reported as a problem.
            if (! replace)
                continue;
            stored = presets->storePreset (false, 0, slot, *data, true);
        }
        else
        {
            // No existing slot to overwrite, so -1 is passed in place of one; the bank is the
            // first, as above.
            stored = presets->storePreset (true, 0, -1, *data, true);
        }
        if (! stored)
            problems.add (inQuotes (file.getFileName()) + ": the preset database did not take it");
    }

    reportProblems (context, "Import error", "This file was not imported:", "files were not imported:", problems);
}
} // namespace

// Suggests a file name from the preset the state came from. The suffix marks unsaved changes:
// "Pad" becomes "Pad (modified)" plus the extension. Without a current setup the stem is made from
// an empty name.
juce::String PresetFileActions::fileNameForCurrentState (const vx::PluginCore& core)
{
    juce::String name;
    if (auto* setup = core.getCurrentSetup())
        name = setup->getSourcePresetName();
    auto stem = vx::ExchangeDocument::fileStemFor (name);
    if (core.isDirty())
        stem << " (modified)";
    return stem + presetExtension;
}

juce::File PresetFileActions::startFolder()
{
    if (auto* set = preferences())
    {
        // A relative or empty text names no folder (and would not make a file at all).
        const auto stored = set->getValue (KestPreferenceIds::importExportDirectory).toString();
        // The folder may have been deleted or unplugged since it was stored, so it must still be a
        // directory; otherwise the documents folder is used.
        if (juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
            return juce::File (stored);
    }
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void PresetFileActions::exportCurrentState (const BurgerMenuContext& context)
{
    vx::DialogPresenter::FileRequest request;
    request.title = "Choose destination file";
    request.initialFileOrDirectory =
        startFolder().getChildFile (fileNameForCurrentState (context.editor->getKestCore()));
    request.filePatterns = "*" + presetExtension;
    request.flags = currentStateFlags;
    // The chooser answers after this function has returned, so the callback holds its own copy of
    // the context.
    vx::DialogPresenter::get().chooseFilesAsync (request,
                                                 [context] (const juce::Array<juce::File>& chosen)
                                                 {
                                                     if (! context.isAlive() || chosen.isEmpty())
                                                         return;
                                                     // Remembered before writing, so the folder is kept
                                                     // even if the write fails or the user declines to
                                                     // overwrite.
                                                     rememberFolder (chosen[0].getParentDirectory());
                                                     writeCurrentState (context, chosen[0]);
                                                 });
}

void PresetFileActions::exportAllPresets (const BurgerMenuContext& context)
{
    auto& core = context.editor->getKestCore();
    const auto* setup = core.getCurrentSetup();
    // Asks just when the state comes from a stored preset and has changed since. Changes to a
    // state without a source preset belong to no stored preset, so the export goes ahead without
    // them.
    if (setup != nullptr && setup->getSourcePresetId().isNotEmpty() && core.isDirty())
    {
        if (! context.askYesNo ("Export all presets", "Pending changes must be saved. Proceed?",
                                "Yes, save then export", "Cancel"))
            return;
        if (! context.isAlive())
            return;
        // Saving happens before the chooser opens, so cancelling the chooser does not undo it. The
        // save may itself show a dialog, hence the second check.
        context.savePreset();
        if (! context.isAlive())
            return;
    }

    vx::DialogPresenter::FileRequest request;
    request.title = "Choose destination directory";
    request.initialFileOrDirectory = startFolder();
    request.flags = allPresetsFlags;
    vx::DialogPresenter::get().chooseFilesAsync (request,
                                                 [context] (const juce::Array<juce::File>& chosen)
                                                 {
                                                     // Cancelling gives an empty list, and that test must
                                                     // come before chosen[0] is looked at.
                                                     if (! context.isAlive() || chosen.isEmpty() ||
                                                         ! chosen[0].isDirectory())
                                                         return;
                                                     rememberFolder (chosen[0]);
                                                     writeAllPresets (context, chosen[0]);
                                                 });
}

void PresetFileActions::importPresets (const BurgerMenuContext& context)
{
    // Read-only presets are reported before the chooser opens, so the user does not pick files
    // that could not be stored.
    if (const auto refusal = readOnlyPresetsMessage (userPresets()); refusal.isNotEmpty())
    {
        context.showMessage (readOnlyPresetsTitle, refusal, "OK");
        return;
    }

    vx::DialogPresenter::FileRequest request;
    request.title = "Choose preset files to import";
    request.initialFileOrDirectory = startFolder();
    request.filePatterns = "*" + presetExtension;
    request.flags = importFlags;
    vx::DialogPresenter::get().chooseFilesAsync (request,
                                                 [context] (const juce::Array<juce::File>& chosen)
                                                 {
                                                     if (! context.isAlive() || chosen.isEmpty())
                                                         return;
                                                     // The first file's folder stands for the whole
                                                     // selection.
                                                     rememberFolder (chosen[0].getParentDirectory());
                                                     importFiles (context, chosen);
                                                 });
}
