/*
 * Runs the export and import items of the burger menu against a scratch folder and compares the
 * files, the user database and the presenter's records with what each pick should leave.
 * pickWithFiles queues the chooser's answer, picks the item and runs the message loop, because the
 * answer arrives later. Files are written and read back through the exchange document code, so a
 * test can set the name inside a file apart from the file's own name. The presenter's lists grow
 * during a test, so the counts of questions and boxes include earlier picks.
 */
#include "BurgerMenuTestSupport.h"
#include "PresetLayout.h"
#include "ScopedWorkingDirectory.h"

#include "framework/core/utilities/TextUtilities.h"
#include "framework/presets/exchange/ExchangeDocument.h"
#include "product/editor/menus/PresetFileActions.h"

#include <map>

using kest::test::MenuOnEditor;
using kest::test::pick;

namespace
{
/** The menu over the product's editor, with a folder of the test's own for the files. */
struct FileActions : MenuOnEditor
{
    /** Picks the item, answers its file chooser with files and lets the answer arrive. */
    void pickWithFiles (const juce::String& item, juce::Array<juce::File> files)
    {
        // Queued before the pick, so the answer is ready when the chooser is requested. An empty
        // array stands for a chooser closed without a choice.
        presenter.files.push_back (std::move (files));
        const auto requests = presenter.fileRequests.size();
        pick (menu(), item);
        // Exactly one new request proves that the pick got as far as the chooser. A pick that is
        // meant to stop earlier has to use pick directly. A failed ASSERT leaves this helper only,
        // and the calling test goes on.
        ASSERT_EQ (presenter.fileRequests.size(), requests + 1) << item;
        vx::test::pumpFor (30);
    }

    static juce::String rememberedFolder()
    {
        return kest::test::OpenEditor::preferences().getValue (KestPreferenceIds::importExportDirectory).toString();
    }

    /** Every non-empty preset of the user database: name → content. */
    static std::multimap<juce::String, juce::MemoryBlock> storedPresets()
    {
        // A multimap, because presets in different banks may share a name. It sorts by name, so
        // two databases with unique names compare equal whatever the order of their slots.
        std::multimap<juce::String, juce::MemoryBlock> all;
        for (int b = 0; b < presets().getNumBanks(); ++b)
            for (int s = 0; s < presets().getNumPresets (b); ++s)
                if (! presets().isPresetEmpty (b, s))
                {
                    juce::MemoryBlock content;
                    EXPECT_TRUE (presets().getPresetContent (b, s, content));
                    all.emplace (presets().getPresetName (b, s), content);
                }
        return all;
    }

    /** The preset a file holds, read as an import reads it. */
    static std::optional<vx::PresetManager::PresetData> presetIn (const juce::File& file)
    {
        juce::String error;
        auto element = vx::ExchangeDocument::readFile (file, error);
        // EXPECT and not ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value. The reader's own error text goes into the failure.
        EXPECT_NE (element, nullptr) << error;
        return presets().parsePreset (std::move (element), {});
    }

    /** A preset file of this product holding the current state under the name. */
    juce::File writePresetFile (const juce::String& name, const juce::String& fileName)
    {
        // The name goes into the document and fileName onto the disk, so the two can differ. The
        // product name has to be the database's own, because an import turns away presets of
        // another product.
        vx::PresetManager::PresetData data;
        data.name = name;
        core().getStateData ((int) vx::PluginCore::StateMode::preset, data.content);
        data.productName = presets().getProductName();
        const auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (vx::ExchangeDocument::writeFile (*vx::PresetManager::presetDataToXml (data, false), file));
        return file;
    }

    vx::test::ScratchFolder folder;
};
} // namespace

TEST (PresetFiles, TheCurrentStateIsProposedUnderItsNameAndWrittenAsAPresetOfThatState)
{
    // The proposal is the source's name without characters a file name should not carry, then "
    // (modified)" when dirty, then the extension. "Mix: bus/2" loses the colon and the slash and
    // becomes "Mix bus2 (modified).vrp"; ".." leaves nothing, so "Untitled" takes its place.
    const struct
    {
        const char* source;
        bool dirty;
        const char* proposed;
    } cases[] = {
        { "", true, "Untitled (modified).vrp" },
        { "", false, "Untitled.vrp" },
        { "Vocal Presence", false, "Vocal Presence.vrp" },
        { "Mix: bus/2", true, "Mix bus2 (modified).vrp" },
        // Names the toolkit would read as paths of their own stay in the folder.
        { "~/notes", false, "notes.vrp" },
        { "..", true, "Untitled (modified).vrp" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.proposed);
        FileActions on;
        on.core().setSource ({}, c.source, {}, true);
        on.core().setDirty (c.dirty, true);
        const auto chosen = on.folder.getChildFile ("Chosen.vrp");
        on.pickWithFiles ("Current state", { chosen });

        const auto& request = on.presenter.fileRequests.back();
        EXPECT_EQ (request.title, "Choose destination file");
        // Each case expects Documents, the fallback when no usable folder is remembered, although
        // the case before it exported to a folder of its own.
        EXPECT_EQ (request.initialFileOrDirectory,
                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (c.proposed));
        EXPECT_EQ (request.filePatterns, "*.vrp");
        // 134 is 128 + 4 + 2: JUCE's warnAboutOverwriting, canSelectFiles and saveMode.
        EXPECT_EQ (request.flags, 134) << "save a file, with the overwrite warning";

        // What is remembered is the folder of the chosen file, not the file.
        EXPECT_EQ (FileActions::rememberedFolder(), on.folder.get().getFullPathName());
        const auto preset = FileActions::presetIn (chosen);
        ASSERT_TRUE (preset.has_value());
        // The preset is named after the file the user chose, not after the source or the proposed
        // name.
        EXPECT_EQ (preset->name, "Chosen");
        juce::MemoryBlock state;
        on.core().getStateData ((int) vx::PluginCore::StateMode::preset, state);
        // The state is taken again after the export, so equality also shows that exporting left
        // the core's preset state alone.
        EXPECT_EQ (preset->content, state);
        EXPECT_TRUE (on.presenter.shown.empty());
    }
}

TEST (PresetFiles, TheChoosersStartInTheRememberedFolderWhileItExists)
{
    FileActions on;
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // A stored folder counts if it exists. "gone" is never created, and a relative text is not
    // resolved against the working directory but falls back to Documents like an empty one.
    const struct
    {
        juce::String stored;
        juce::File expected;
    } cases[] = { { on.folder.get().getFullPathName(), on.folder.get() },
                  { on.folder.getChildFile ("gone").getFullPathName(), documents },
                  { "relative/folder", documents },
                  { "", documents } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        kest::test::OpenEditor::preferences().setValue (KestPreferenceIds::importExportDirectory, c.stored, 0, false);
        EXPECT_EQ (PresetFileActions::startFolder(), c.expected);
    }
}

TEST (PresetFiles, ANameTypedWithoutTheExtensionGetsItAndAFileOfThatNameIsAskedAbout)
{
    FileActions on;
    const auto existing = on.folder.getChildFile ("Mine.vrp");
    // The text "old" marks the file, so a later read tells whether it was replaced.
    existing.replaceWithText ("old");

    on.presenter.answers = { false };
    // The chooser's own overwrite warning can speak only of the name typed, "Mine", which does not
    // exist. The question about "Mine.vrp" therefore has to come from the export, after it has
    // added the extension.
    on.pickWithFiles ("Current state", { on.folder.getChildFile ("Mine") });
    ASSERT_EQ (on.presenter.asked.size(), 1u);
    EXPECT_EQ (on.presenter.asked[0].title, "Export preset");
    EXPECT_EQ (on.presenter.asked[0].message, "File \"Mine.vrp\" exists.\nOverwrite?");
    EXPECT_EQ (on.presenter.asked[0].okText, "Yes");
    EXPECT_EQ (on.presenter.asked[0].cancelText, "No");
    EXPECT_EQ (existing.loadFileAsString(), "old");

    on.presenter.answers = { true };
    on.pickWithFiles ("Current state", { on.folder.getChildFile ("Mine") });
    const auto preset = FileActions::presetIn (existing);
    ASSERT_TRUE (preset.has_value());
    EXPECT_EQ (preset->name, "Mine");
    // The file without the extension must not be left beside the real one.
    EXPECT_FALSE (on.folder.getChildFile ("Mine").exists());

    // The extension goes on in the same folder whatever the name: "~x" is no path from the home folder here.
    const auto tilde = on.folder.get().getFullPathName() + "/~mine";
    on.pickWithFiles ("Current state", { juce::File (tilde) });
    EXPECT_TRUE (juce::File (tilde + ".vrp").existsAsFile());
    EXPECT_TRUE (on.presenter.shown.empty());
}

TEST (PresetFiles, AFailedExportSaysSoWithTheFilesName)
{
    FileActions on;
    // The parent folder is never created, so the write fails. The export is expected to report
    // that and not to make the folder itself.
    const auto nowhere = on.folder.getChildFile ("missing").getChildFile ("State.vrp");
    on.pickWithFiles ("Current state", { nowhere });
    ASSERT_EQ (on.presenter.shown.size(), 1u);
    EXPECT_EQ (on.presenter.shown[0].title, "Export error");
    EXPECT_TRUE (on.presenter.shown[0].message.contains (nowhere.getFullPathName()));
    EXPECT_FALSE (nowhere.exists());
}

TEST (PresetFiles, AllPresetsGoOutOneFileEachAndComeBackIntoAnEmptyDatabaseWithTheSameNamesAndContents)
{
    FileActions on;
    auto& presets = FileActions::presets();
    // The empty slot goes in at the end of the first bank. storedPresets leaves it out too, so the
    // equal counts below show that no file was written for it.
    ASSERT_TRUE (presets.insertEmptyPreset (0, presets.getNumPresets (0), true)) << "an empty slot is skipped";
    const auto before = FileActions::storedPresets();
    ASSERT_GE (before.size(), 10u);

    on.pickWithFiles ("All presets", { on.folder.get() });
    const auto& request = on.presenter.fileRequests.back();
    EXPECT_EQ (request.title, "Choose destination directory");
    EXPECT_EQ (request.filePatterns, "");
    EXPECT_EQ (request.flags, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);
    // For this item the chosen directory itself is remembered, not its parent.
    EXPECT_EQ (FileActions::rememberedFolder(), on.folder.get().getFullPathName());
    EXPECT_TRUE (on.presenter.asked.empty());
    EXPECT_TRUE (on.presenter.shown.empty());

    const auto files = on.folder.get().findChildFiles (juce::File::findFiles, false, "*");
    // Equal counts together with a file for each name rule out any extra file in the folder.
    ASSERT_EQ ((size_t) files.size(), before.size());
    for (const auto& [name, content] : before)
        EXPECT_TRUE (on.folder.getChildFile (name + ".vrp").existsAsFile()) << name;

    // Deletes slot 0 again and again, because the remaining presets move down after each deletion.
    // An index that went up would skip every other one.
    while (presets.getNumPresets (0) > 0)
        ASSERT_TRUE (presets.deletePreset (0, 0, true));
    ASSERT_TRUE (FileActions::storedPresets().empty());

    // The order in which findChildFiles lists the files does not matter here, since the comparison
    // below is sorted by name.
    on.pickWithFiles ("Import preset(s)", files);
    EXPECT_TRUE (on.presenter.asked.empty());
    EXPECT_TRUE (on.presenter.shown.empty());
    EXPECT_EQ (FileActions::storedPresets(), before);
}

TEST (PresetFiles, AllPresetsAsksBeforeReplacingAFileAndNamesTheFilesItCouldNotWrite)
{
    FileActions on;
    auto& presets = FileActions::presets();
    const auto first = presets.getPresetName (0, 0), second = presets.getPresetName (0, 1);
    on.folder.getChildFile (first + ".vrp").replaceWithText ("old");
    // A directory under the second preset's file name cannot be replaced by a file, so this export
    // fails even after the user says Yes.
    on.folder.getChildFile (second + ".vrp").createDirectory();

    // No for the first preset's file and Yes for the directory in the second one's place. Both
    // count as existing, so both are asked about.
    on.presenter.answers = { false, true };
    on.pickWithFiles ("All presets", { on.folder.get() });
    ASSERT_EQ (on.presenter.asked.size(), 2u);
    EXPECT_EQ (on.presenter.asked[0].title, "Export preset");
    EXPECT_EQ (on.presenter.asked[0].message, "File \"" + first + ".vrp\" exists.\nOverwrite?");
    EXPECT_EQ (on.folder.getChildFile (first + ".vrp").loadFileAsString(), "old") << "No keeps the file";

    // Both are named at the end: the one kept at the user's word and the one that could not be written.
    ASSERT_EQ (on.presenter.shown.size(), 1u);
    EXPECT_EQ (on.presenter.shown[0].title, "Export error");
    const auto& message = on.presenter.shown[0].message;
    // The reason for the kept file is pinned word for word. For the second preset the text after
    // its name depends on the failure, so just the path is looked for below.
    EXPECT_TRUE (message.startsWith ("2 presets were not exported:\n\"" + first + "\": \"" +
                                     on.folder.getChildFile (first + ".vrp").getFullPathName() +
                                     "\" was kept as it was\n\"" + second + "\": "))
        << message;
    EXPECT_TRUE (message.contains (on.folder.getChildFile (second + ".vrp").getFullPathName()));
    EXPECT_TRUE (on.folder.getChildFile (presets.getPresetName (0, 2) + ".vrp").existsAsFile()) << "the rest goes on";
}

TEST (PresetFiles, AllPresetsSavesTheChangesOfAStoredPresetFirstWhenTheUserAgrees)
{
    FileActions on;
    // Loading a stored preset gives the state a slot to save into and leaves it clean, so the
    // first export has nothing to ask.
    ASSERT_TRUE (on.core().loadPreset (FileActions::presets(), 0, 1).wasOk());
    on.pickWithFiles ("All presets", {});
    EXPECT_TRUE (on.presenter.asked.empty()) << "a clean state goes straight to the chooser";

    on.core().setParameterNormalisedValue ({ 0, "mid_gain" }, 0.3f, true, nullptr);
    on.presenter.answers = { false };
    // Plain pick, because Cancel must stop before the chooser and pickWithFiles would insist on a
    // new request. The single request counted below is the one from the clean export.
    pick (on.menu(), "All presets");
    ASSERT_EQ (on.presenter.asked.size(), 1u);
    EXPECT_EQ (on.presenter.asked[0].title, "Export all presets");
    EXPECT_EQ (on.presenter.asked[0].message, "Pending changes must be saved. Proceed?");
    EXPECT_EQ (on.presenter.asked[0].okText, "Yes, save then export");
    EXPECT_EQ (on.presenter.asked[0].cancelText, "Cancel");
    EXPECT_EQ (on.presenter.fileRequests.size(), 1u) << "Cancel stops";
    EXPECT_EQ (on.saves, 0);

    on.presenter.answers = { true };
    on.pickWithFiles ("All presets", {});
    // The save runs once, after Yes, even though the chooser that follows is closed without a
    // choice: saving comes before choosing.
    EXPECT_EQ (on.saves, 1);

    // A dirty state of no stored preset has nothing to save.
    on.core().setSource ({}, "Loose", {}, true);
    on.pickWithFiles ("All presets", {});
    // Still the two earlier questions, so this export went straight to its chooser.
    EXPECT_EQ (on.presenter.asked.size(), 2u);
}

TEST (PresetFiles, ImportReplacesASameNamedPresetInAnyLetterCaseWhenTheUserAgreesAndAppendsTheRest)
{
    FileActions on;
    auto& presets = FileActions::presets();
    const int count = presets.getNumPresets (0);
    ASSERT_EQ (presets.getPresetName (0, 0), "Flat");
    juce::MemoryBlock flat;
    ASSERT_TRUE (presets.getPresetContent (0, 0, flat));

    // Moves the state away from the stored "Flat", so replaced and kept content can be told apart.
    on.core().setParameterNormalisedValue ({ 0, "low_gain" }, 0.9f, true, nullptr);
    // The file's name has nothing in common with the preset it replaces. The match goes by the
    // name inside the document, and "FLAT" meets "Flat" because letter case is ignored.
    const auto replacing = on.writePresetFile ("FLAT", "loud flat.vrp");
    const auto fresh = on.writePresetFile ("Brand New", "new.vrp");

    // No concerns the one preset that was asked about; the second file is still imported and goes
    // to the end of the bank, at slot count.
    on.presenter.answers = { false };
    on.pickWithFiles ("Import preset(s)", { replacing, fresh });
    const auto& request = on.presenter.fileRequests.back();
    EXPECT_EQ (request.title, "Choose preset files to import");
    EXPECT_EQ (request.filePatterns, "*.vrp");
    // 21 is 16 + 4 + 1: JUCE's canSelectMultipleItems, canSelectFiles and openMode.
    EXPECT_EQ (request.flags, 21) << "open one or more files";
    ASSERT_EQ (on.presenter.asked.size(), 1u);
    EXPECT_EQ (on.presenter.asked[0].title, "Import preset");
    EXPECT_EQ (on.presenter.asked[0].message, "Replace existing preset \"FLAT\"");
    EXPECT_EQ (on.presenter.asked[0].okText, "Yes");
    EXPECT_EQ (on.presenter.asked[0].cancelText, "No");
    juce::MemoryBlock content;
    ASSERT_TRUE (presets.getPresetContent (0, 0, content));
    EXPECT_EQ (content, flat) << "No keeps the preset";
    ASSERT_EQ (presets.getNumPresets (0), count + 1);
    EXPECT_EQ (presets.getPresetName (0, count), "Brand New");
    // The toolbar's index is brought up to date by the import, and it is searched with the name in
    // lower case.
    EXPECT_NE (on.toolbar().getPresetIndex().find ("brand new"), on.toolbar().getPresetIndex().end());

    on.presenter.answers = { true };
    on.pickWithFiles ("Import preset(s)", { replacing });
    // The count stays where the first import left it: the replacement happens in slot 0, which
    // takes the spelling of the file, "FLAT", along with its content.
    EXPECT_EQ (presets.getNumPresets (0), count + 1);
    EXPECT_EQ (presets.getPresetName (0, 0), "FLAT");
    ASSERT_TRUE (presets.getPresetContent (0, 0, content));
    EXPECT_EQ (content, FileActions::presetIn (replacing)->content);
    EXPECT_EQ (FileActions::rememberedFolder(), on.folder.get().getFullPathName());
}

TEST (PresetFiles, ImportNamesEveryFileItCouldNotTakeAndTakesTheOthers)
{
    FileActions on;
    const int count = FileActions::presets().getNumPresets (0);
    const auto good = on.writePresetFile ("Good One", "good.vrp");
    // Three different refusals: text that is no XML, a bank where a preset is expected, and a
    // preset of another product.
    const auto notXml = on.folder.getChildFile ("text.vrp");
    notXml.replaceWithText ("just words");
    const auto bank = on.folder.getChildFile ("bank.vrp");
    bank.replaceWithText ("<bank manager_format_version=\"1\" name=\"B\" product_name=\"Kest Arvel\"/>");
    const auto foreign = on.folder.getChildFile ("foreign.vrp");
    foreign.replaceWithText ("<preset manager_format_version=\"1\" name=\"F\" flag=\"0\" product_name=\"Other\"/>");

    // The good file stands between the bad ones, so it is reached only if the import goes on after
    // a failure, and the two after it are still reported.
    on.pickWithFiles ("Import preset(s)", { notXml, good, bank, foreign });
    EXPECT_EQ (FileActions::presets().getNumPresets (0), count + 1);
    EXPECT_EQ (FileActions::presets().getPresetName (0, count), "Good One");
    ASSERT_EQ (on.presenter.shown.size(), 1u);
    EXPECT_EQ (on.presenter.shown[0].title, "Import error");
    const auto message = on.presenter.shown[0].message;
    EXPECT_TRUE (message.startsWith ("3 files were not imported:\n")) << message;
    for (const auto& file : { notXml, bank, foreign })
        EXPECT_TRUE (message.contains (file.getFileName())) << file.getFileName();
    // The message lists failures alone; a file that was imported must not turn up in it.
    EXPECT_FALSE (message.contains ("good.vrp"));
}

TEST (PresetFiles, AllPresetsGivesEachPresetAFileOfItsOwnInsideTheFolderWhateverItIsCalled)
{
    FileActions on;
    // The toolkit reads "~x" as a path from the home folder, or, for want of a user "x", from the working directory.
    vx::test::ScratchFolder elsewhere;
    // Turns the working directory to an empty folder, so a file that strayed there is caught by
    // the count at the end and not left among the program's own files.
    const vx::test::ScopedWorkingDirectory workingDirectory (elsewhere.get());

    // The letter takes two bytes in UTF-8. 150 of them would be 300 bytes, more than the 255 that
    // common Linux file systems allow for a name; cut to 100 letters, with ".vrp" added, it is
    // 204.
    const auto eAcute = juce::String::fromUTF8 ("\xc3\xa9");
    // Preset name, in layout order, and the file it must go to.
    const std::vector<std::pair<juce::String, juce::String>> expected {
        { "A/B", "AB.vrp" },
        { "AB", "AB (2).vrp" },
        { "A:B?", "AB (3).vrp" },
        { "~", "Untitled.vrp" },
        { "~home", "home.vrp" },
        { "..", "Untitled (2).vrp" },
        { "/abs", "abs.vrp" },
        { "   ", "Untitled (3).vrp" },
        { ".hidden", "hidden.vrp" },
        { "Tab\there", "Tabhere.vrp" },
        { "Pad", "Pad.vrp" },
        { juce::String::repeatedString (eAcute, 150), juce::String::repeatedString (eAcute, 100) + ".vrp" },
        { "Pad", "Pad (2).vrp" }, // the same name, in the second bank
    };
    juce::StringArray first, second;
    // The last entry alone goes to the second bank. The position in the table therefore stays the
    // position in layout order, which the content check relies on.
    for (size_t i = 0; i < expected.size(); ++i)
        (i + 1 == expected.size() ? second : first).add (expected[i].first);
    // Each preset gets an input value of its own, 0.01 times its place: the first "Pad" has 0.10
    // and the second 0.12. Files swapped between presets of the same name would show in the
    // content.
    vx::test::layOutBanks (FileActions::presets(), { { "Presets", first }, { "More", second } },
                           [&on] (int k) { return vx::test::presetStateWithInput (on.core(), 0.01f * (float) k); });
    // The layout stores names as given; blanks only are read back as such.
    ASSERT_EQ (FileActions::presets().getPresetName (0, 7), "   ");

    on.pickWithFiles ("All presets", { on.folder.get() });
    EXPECT_TRUE (on.presenter.asked.empty()) << "no file was there before the run";
    // The message is read only when the check fails, since gtest evaluates what is streamed in
    // that case alone, so the index is valid whenever it is used.
    EXPECT_TRUE (on.presenter.shown.empty()) << on.presenter.shown[0].message;

    // Directories are counted too, so a name such as "A/B" cannot have made a subfolder unnoticed.
    EXPECT_EQ ((size_t) on.folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& [name, fileName] = expected[i];
        const auto file = on.folder.getChildFile (fileName);
        ASSERT_TRUE (file.existsAsFile()) << fileName;
        const auto preset = FileActions::presetIn (file);
        ASSERT_TRUE (preset.has_value()) << fileName;
        // The document keeps the preset's full name, so cleaning, cutting and numbering affect the
        // file name alone and an import can bring the name back.
        EXPECT_EQ (preset->name, name) << fileName;
        EXPECT_EQ (preset->content, vx::test::presetStateWithInput (on.core(), 0.01f * (float) i)) << fileName;
    }
    EXPECT_EQ (elsewhere.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (PresetFiles, AllPresetsAsksOnlyAboutFilesThatWereThereBeforeTheRunAndNamesThePresetsItLeftOut)
{
    FileActions on;
    // k counts on across the banks: "Pad" gets 0.1, "Keys" 0.2 and the second bank's "Pad" 0.3,
    // the value looked for below.
    vx::test::layOutBanks (FileActions::presets(), { { "Presets", { "Pad", "Keys" } }, { "More", { "Pad" } } },
                           [&on] (int k)
                           { return vx::test::presetStateWithInput (on.core(), 0.1f * (float) (k + 1)); });
    const auto old = on.folder.getChildFile ("Pad.vrp");
    ASSERT_TRUE (old.replaceWithText ("old"));

    // No keeps the old file; the second "Pad", of another bank, goes to a file of its own, unasked.
    on.presenter.answers = { false };
    on.pickWithFiles ("All presets", { on.folder.get() });
    ASSERT_EQ (on.presenter.asked.size(), 1u);
    EXPECT_EQ (on.presenter.asked[0].message, "File \"Pad.vrp\" exists.\nOverwrite?");
    EXPECT_EQ (old.loadFileAsString(), "old");
    ASSERT_TRUE (on.folder.getChildFile ("Keys.vrp").existsAsFile());
    // "Pad.vrp" stays taken although its export was declined, so the second "Pad" moves on to the
    // next number instead of asking about the same file again.
    ASSERT_TRUE (on.folder.getChildFile ("Pad (2).vrp").existsAsFile());
    const auto pad = FileActions::presetIn (on.folder.getChildFile ("Pad (2).vrp"));
    ASSERT_TRUE (pad.has_value());
    EXPECT_EQ (pad->content, vx::test::presetStateWithInput (on.core(), 0.3f)) << "the second bank's";

    ASSERT_EQ (on.presenter.shown.size(), 1u);
    EXPECT_EQ (on.presenter.shown[0].title, "Export error");
    // A single preset has a wording of its own, without the count that the message for several
    // begins with.
    EXPECT_EQ (on.presenter.shown[0].message,
               "This preset was not exported:\n\"Pad\": " + vx::inQuotes (old) + " was kept as it was");

    // A second run into the same folder asks about every file, the first run's too, and Yes replaces them.
    on.presenter.answers = { true, true, true };
    on.pickWithFiles ("All presets", { on.folder.get() });
    EXPECT_EQ (on.presenter.asked.size(), 4u);
    EXPECT_EQ (FileActions::presetIn (old)->name, "Pad");
    // The one box is from the first run; the second added none.
    EXPECT_EQ (on.presenter.shown.size(), 1u) << "everything was written";
}

TEST (PresetFiles, ImportIntoPresetsOpenForReadingOnlyIsRefusedBeforeAnyFileIsChosen)
{
    FileActions on;
    auto& presets = FileActions::presets();
    presets.close();
    // The first argument decides about writing: false here opens the presets for reading only, and
    // true at the end opens them for writing again.
    ASSERT_TRUE (presets.open (false, true));
    pick (on.menu(), "Import preset(s)");
    // Runs the message loop as long as pickWithFiles does, so a chooser that opened late would
    // still be counted.
    vx::test::pumpFor (30);
    EXPECT_TRUE (on.presenter.fileRequests.empty());
    ASSERT_EQ (on.presenter.shown.size(), 1u);
    EXPECT_EQ (on.presenter.shown[0].title, "Presets are read-only");
    EXPECT_TRUE (on.presenter.shown[0].message.contains (presets.getDatabaseFile().getFullPathName()));
    // Puts the presets back as they were before the test reopened them, and checks that this
    // worked.
    presets.close();
    EXPECT_TRUE (presets.open (true, true));
}
