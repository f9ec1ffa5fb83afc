/*
 * Runs the browser's preset operations, from loading and saving to the clipboard and files,
 * against a real database with scripted dialogs. The fixture lays out two banks, opens the browser
 * and logs its loaded and saved callbacks in events. A test queues answers, names or files in
 * dialogs, calls the browser, then checks the questions and messages recorded there, the banks and
 * the core's state. Replies are used in order, so they must be queued before the call that asks
 * for them. Where nothing may change, a databaseDump from before the call is compared with one
 * from after it.
 */
#include "BrowserTestSupport.h"
#include "ScopedWorkingDirectory.h"
#include "ScratchFolder.h"

#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/presets/exchange/ExchangeDocument.h"
#include "product/core/processor/KestSetup.h"

using namespace vx;
using namespace vx::test;
using presettest::databaseDump;
using presettest::presetNames;
using presettest::RawDatabase;

namespace
{
struct PresetOperations : BrowserFixture, ::testing::Test
{
    PresetOperations()
    {
        // Bank 0 has two filled slots and an empty one at 0/2; bank 1 has the single filled slot
        // 1/0. The tests address slots by these indices.
        layOut ({ { "A", { "a0", "a1", "" } }, { "B", { "b0" } } });
        exchange.createDirectory();
        (void) preferences().setValue (PreferenceIds::lastDialogDirectory, exchange.getFullPathName(), 0, false);
        open();
        // Set after open(), so events holds nothing from the opening itself, only what a test
        // causes.
        browser->onPresetLoaded = [this] (int b, int p) { events.add ("loaded " + TestBrowser::slotName (b, p)); };
        browser->onPresetSaved = [this] (int b, int p) { events.add ("saved " + TestBrowser::slotName (b, p)); };
    }

    juce::String sourceName() const { return core.getCurrentSetup()->getSourcePresetName(); }

    // Uses EXPECT_TRUE because ASSERT cannot be used in a function that returns a value; after a
    // failed read the test goes on with whatever the block holds.
    juce::MemoryBlock content (int b, int p) const
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (user().getPresetContent (b, p, block));
        return block;
    }

    // Takes the state in preset mode, the form a slot stores, so that it can be compared byte for
    // byte with content().
    juce::MemoryBlock currentState()
    {
        juce::MemoryBlock block;
        core.getStateData ((int) PluginCore::StateMode::preset, block);
        return block;
    }

    // The initialiser reads folders, which belongs to the base class and is therefore constructed
    // before this member.
    juce::File exchange = folders.root.getChildFile ("exchange");
    juce::StringArray events;
};
} // namespace

TEST_F (PresetOperations, LoadingAFilledSlotRestoresItsStateAndTellsTheOwner)
{
    browser->loadPresetAt (0, 1);
    EXPECT_NEAR (input(), 0.02f, 1.0e-5f);
    EXPECT_EQ (sourceName(), "a1");
    EXPECT_FALSE (core.isDirty());

    browser->loadPresetAt (0, 2);
    EXPECT_EQ (sourceName(), "a1") << "an empty slot is passed over";
    // With this switched on, an empty slot loads as the defaults: the input returns to its default
    // value instead of keeping the 0.02 of a1.
    browser->setLoadsEmptyPresets (true);
    browser->loadPresetAt (0, 2);
    EXPECT_FLOAT_EQ (input(), core.getCurrentSetup()->getParameter ({ 0, "input" })->getDefaultNormalisedValue());
    // Three loads leave two entries: the empty slot that was passed over is not reported to the
    // owner.
    EXPECT_EQ (events, juce::StringArray ({ "loaded 0/1", "loaded 0/2" }));
    EXPECT_TRUE (dialogs.asked.empty());
}

TEST_F (PresetOperations, UnsavedChangesAreOnlyDiscardedAfterTheQuestionWhileThePreferenceAsksForIt)
{
    struct Case
    {
        bool confirmPreference;
        std::deque<bool> answers;
        bool loaded;
    };
    // The three cases are: asked and refused, asked and agreed, and not asked at all. The last
    // queues no answer, as no question may come.
    for (const auto& c :
         std::vector<Case> { { true, { false }, false }, { true, { true }, true }, { false, {}, true } })
    {
        SCOPED_TRACE (juce::String ((int) c.confirmPreference) + " " + juce::String ((int) c.loaded));
        (void) preferences().setValue (PreferenceIds::confirmLosingChanges, c.confirmPreference, 0, false);
        // Makes the state dirty again after a case that loaded b0. After the refused case the
        // input is still 0.9 and the state still dirty.
        core.setParameterNormalisedValue ({ 0, "input" }, 0.9f, false, nullptr);
        ASSERT_TRUE (core.isDirty());
        dialogs.asked.clear();
        dialogs.answers = c.answers;
        events.clear();

        browser->loadPresetAt (1, 0);
        // An exact comparison is right here: a refused load must leave the very value set above,
        // and b0 holds a different one.
        EXPECT_EQ (input() != 0.9f, c.loaded);
        EXPECT_EQ (events.size(), c.loaded ? 1 : 0);
        EXPECT_EQ (titlesAsked (dialogs),
                   c.confirmPreference ? juce::StringArray ({ "Unsaved changes" }) : juce::StringArray());
    }
}

TEST_F (PresetOperations, ASlotThatCannotBeLoadedIsReportedAndTheStateStays)
{
    // The content is spoiled directly in the database, since the manager would have to be given a
    // state to store. The preset row only refers to its content by id, so the id is looked up
    // first.
    const auto contentId = RawDatabase (databaseFile()).scalar ("SELECT contentid FROM presets WHERE name = 'b0'");
    RawDatabase (databaseFile())
        .exec ("UPDATE presetcontents SET content = x'0102' WHERE contentid = " + juce::String (contentId));
    // Loading a good slot first gives the input a known origin, so that a partial load of the bad
    // slot would show as a change.
    browser->loadPresetAt (0, 0);
    const auto before = input();

    browser->loadPresetAt (1, 0);
    // ASSERT rather than EXPECT, because the next lines index shown[0].
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].title, "Warning");
    EXPECT_TRUE (dialogs.shown[0].message.isNotEmpty());
    EXPECT_EQ (input(), before);
    EXPECT_EQ (events, juce::StringArray ({ "loaded 0/0", "loaded 1/0" })) << "the owner hears of the attempt too";
}

TEST_F (PresetOperations, AStateTheCoreRefusesChangesNothingWhenLoadedAndIsNotPasted)
{
    // A state that is its own but for one sticky note too many; stored behind the documents' back.
    auto crowded = core.createStateXml ((int) PluginCore::StateMode::preset);
    // The bound is inclusive, so the loop adds one note more than allowed: with a maximum of 256
    // it runs from 0 to 256 and adds 257, with ids 1 to 257.
    for (int i = 0; i <= KestSetup::maximumScribbles; ++i)
        crowded->getChildByName ("scribbles")->createNewChildElement ("scribble")->setAttribute ("id", i + 1);
    juce::MemoryBlock refused;
    StateDocument::pack (*crowded, refused);
    ASSERT_TRUE (user().insertPreset (0, 2, "Crowded", 0, &refused, true, false));

    browser->loadPresetAt (0, 0);
    // A note and an undo step of its own give the session something to lose; without them a load
    // that wiped either could go unnoticed.
    core.addScribble ("Keep me", { 120, 90 }, 23.25f, true);
    core.pushUndoState ("edit");
    // Joins the session state with the undo position and the names of the undo steps, so one
    // string comparison covers the document and its history.
    const auto snapshot = [this]
    {
        return core.createStateXml ((int) PluginCore::StateMode::session)->toString() + "\n" +
               juce::String (core.getUndoHistory().getIndex()) + " " +
               core.getUndoHistory().getNames().joinIntoString ("|");
    };
    const auto before = snapshot();
    // Lets the load past a question about the unsaved edit, so that it is the core that refuses
    // the state and not the user.
    dialogs.answers = { true };

    browser->loadPresetAt (0, 2);
    EXPECT_EQ (messagesShown (dialogs),
               juce::StringArray ("Warning: The state holds 257 sticky notes; a state may hold at most 256"));
    EXPECT_EQ (snapshot(), before);
    // The refused load is reported to the owner as well, like one of unreadable content.
    EXPECT_EQ (events, juce::StringArray ({ "loaded 0/0", "loaded 0/2" }));

    // On the clipboard the same state is refused before it reaches the database.
    dialogs.shown.clear();
    // Built by hand from the refused bytes, because the clipboard must hold a well-formed preset
    // of this very product; otherwise the paste would fail for another reason.
    dialogs.clipboard = ExchangeDocument::toText (
        *PresetManager::presetDataToXml ({ "Crowded", 0, refused, user().getProductName() }, false));
    const auto stored = databaseDump (databaseFile());
    browser->pastePreset (1, 0);
    EXPECT_EQ (messagesShown (dialogs),
               juce::StringArray ("Invalid preset: The clipboard content is not a valid preset for this product:\n"
                                  "The preset's content is not a state this product loads: The state holds 257 "
                                  "sticky notes; a state may hold at most 256"));
    EXPECT_EQ (databaseDump (databaseFile()), stored);
    // Compared with the snapshot from before the load, so this covers both the load and the paste.
    EXPECT_EQ (snapshot(), before);
}

TEST_F (PresetOperations, SavingIntoAnEmptySlotAsksForANameAndIntoAnotherFilledSlotForLeave)
{
    // No source name: the prompt proposes the slot's number.
    core.setSource ({}, {}, {}, false);
    // The spaces around the typed name are dropped: " Mine " is stored as "Mine".
    dialogs.texts = { juce::String (" Mine ") };
    browser->savePresetInto (0, 2);
    ASSERT_EQ (dialogs.prompted.size(), 1u);
    EXPECT_EQ (dialogs.prompted[0].title, "New preset");
    EXPECT_EQ (dialogs.prompted[0].message, "Enter a name for the new preset");
    // The proposed number counts from one, so slot index 2 gives 3.
    EXPECT_EQ (dialogs.prompted[0].text, "New preset 3");
    EXPECT_EQ (presetNames (user(), 0), juce::StringArray ({ "a0", "a1", "Mine" }));
    EXPECT_EQ (content (0, 2), currentState());
    // Saving makes the slot the state's source. The next save into 0/2 relies on this to pass
    // without a question.
    EXPECT_EQ (sourceName(), "Mine");

    // Re-saving the slot the state came from asks nothing; another filled slot asks, and keeps its name.
    browser->savePresetInto (0, 2);
    EXPECT_TRUE (dialogs.asked.empty());
    const auto before = databaseDump (databaseFile());
    // The first save into 0/0 is refused and must leave the database as it was; the second is
    // agreed to and overwrites the content but not the name a0.
    dialogs.answers = { false, true };
    browser->savePresetInto (0, 0);
    EXPECT_EQ (databaseDump (databaseFile()), before);
    browser->savePresetInto (0, 0);
    EXPECT_EQ (titlesAsked (dialogs), juce::StringArray ({ "Overwriting preset", "Overwriting preset" }));
    EXPECT_EQ (dialogs.asked[0].message,
               "You are overwriting this preset, its previous content will be lost. Continue?");
    EXPECT_EQ (presetNames (user(), 0), juce::StringArray ({ "a0", "a1", "Mine" }));
    EXPECT_EQ (content (0, 0), currentState());

    (void) preferences().setValue (PreferenceIds::confirmOverwritingPreset, false, 0, false);
    browser->savePresetInto (1, 0);
    EXPECT_EQ (dialogs.asked.size(), 2u) << "the preference turns the question off";
    // Five saves, four entries: the one refused at the question is not reported.
    EXPECT_EQ (events, juce::StringArray ({ "saved 0/2", "saved 0/2", "saved 0/0", "saved 1/0" }));

    // A cancelled prompt saves nothing; a source name is proposed as it is.
    ASSERT_TRUE (user().insertEmptyPreset (1, -1, true));
    // std::nullopt stands for a cancelled prompt, unlike an empty string, which is a name that was
    // typed.
    dialogs.texts = { std::nullopt };
    browser->savePresetInto (1, 1);
    EXPECT_TRUE (user().isPresetEmpty (1, 1));
    EXPECT_EQ (dialogs.prompted.back().text, "b0");
    EXPECT_TRUE (consistent());
}

TEST_F (PresetOperations, AddingAPresetStoresTheStateInANewSlot)
{
    core.setSource ({}, {}, {}, false);
    // The add button works on the selected bank, so the row has to be chosen before the click.
    browser->bankListBox->selectRow (1);
    dialogs.texts = { juce::String ("End") };
    browser->presetAddButton->triggerClick();
    // triggerClick() only posts the click; the preset is added once the message loop has run.
    pumpFor (10);
    EXPECT_EQ (presetNames (user(), 1), juce::StringArray ({ "b0", "End" }));
    // Bank B holds one preset at this point, so the new slot would be its second.
    EXPECT_EQ (dialogs.prompted[0].text, "New preset 2");

    dialogs.texts = { juce::String ("Front") };
    // Index 0 inserts in front and moves b0 and End up by one, whereas the button appended.
    browser->addPreset (1, 0);
    EXPECT_EQ (presetNames (user(), 1), juce::StringArray ({ "Front", "b0", "End" }));
    EXPECT_EQ (content (1, 0), currentState());
    EXPECT_EQ (browser->selectedPresetRow(), 0);
    EXPECT_EQ (events, juce::StringArray ({ "saved 1/1", "saved 1/0" }));

    dialogs.texts = { std::nullopt };
    browser->addPreset (1, 0);
    // The cancelled prompt adds no slot, not even an empty one: the count stays at b0, End and
    // Front.
    EXPECT_EQ (user().getNumPresets (1), 3);
    EXPECT_TRUE (consistent());
}

TEST_F (PresetOperations, RenamingClearingAndDeletingASlot)
{
    // The first reply is trimmed to an empty name and stored; the second cancels, so a0 keeps its
    // name.
    dialogs.texts = { juce::String ("   "), std::nullopt };
    browser->renamePresetAfterPrompt (0, 1);
    EXPECT_EQ (dialogs.prompted[0].title, "Rename preset");
    EXPECT_EQ (dialogs.prompted[0].message, "Enter a new name for the preset");
    EXPECT_EQ (dialogs.prompted[0].text, "a1");
    EXPECT_EQ (user().getPresetName (0, 1), "") << "an empty name is accepted";
    browser->renamePresetAfterPrompt (0, 0);
    EXPECT_EQ (user().getPresetName (0, 0), "a0");

    // Used up in call order: clear refused, clear agreed, delete refused, delete agreed. A call
    // that skipped its question would shift the replies of those after it.
    dialogs.answers = { false, true, false, true };
    browser->clearPreset (0, 0, true);
    EXPECT_FALSE (user().isPresetEmpty (0, 0));
    browser->clearPreset (0, 0, true);
    EXPECT_TRUE (user().isPresetEmpty (0, 0));
    EXPECT_EQ (user().getNumPresets (0), 3) << "a cleared slot stays";

    browser->deletePreset (0, 1, true);
    EXPECT_EQ (user().getNumPresets (0), 3);
    browser->deletePreset (0, 1, true);
    // Deleting takes the slot itself away, so the bank goes from three slots to two, while
    // clearing kept it.
    EXPECT_EQ (user().getNumPresets (0), 2);
    EXPECT_EQ (titlesAsked (dialogs),
               juce::StringArray ({ "Clear preset", "Clear preset", "Delete preset", "Delete preset" }));
    EXPECT_EQ (dialogs.asked[0].message, "Do you really want to clear this preset? This operation cannot be undone");
    EXPECT_EQ (dialogs.asked[2].message, "Do you really want to delete this preset? This operation cannot be undone");
    EXPECT_TRUE (consistent());
}

TEST_F (PresetOperations, CopyCutAndPasteMoveAPresetThroughTheClipboard)
{
    // Filled beforehand so that the check can tell a clipboard that was emptied from one that was
    // never touched.
    dialogs.clipboard = "something";
    browser->copyPreset (false, 0, 2);
    EXPECT_EQ (dialogs.clipboard, "") << "an empty slot copies an empty text";

    // Read before the cut, because the slot is gone afterwards and the pasted content is compared
    // with this.
    const auto a1 = content (0, 1);
    // The first argument makes the copy a cut.
    browser->copyPreset (true, 0, 1);
    auto document = SafeXmlReader::parse (dialogs.clipboard);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "preset");
    EXPECT_EQ (document->getStringAttribute ("name"), "a1");
    EXPECT_EQ (presetNames (user(), 0), juce::StringArray ({ "a0", "" })) << "a cut slot of a variable bank goes";

    // Banks of variable size paste by inserting before the slot, without a question.
    browser->pastePreset (1, 0);
    EXPECT_EQ (presetNames (user(), 1), juce::StringArray ({ "a1", "b0" }));
    EXPECT_EQ (content (1, 0), a1);
    // The clipboard still holds a1, so it can be pasted again; index -1 puts it at the end.
    browser->pastePreset (1, -1);
    EXPECT_EQ (presetNames (user(), 1), juce::StringArray ({ "a1", "b0", "a1" }));
    EXPECT_TRUE (dialogs.asked.empty());

    const auto before = databaseDump (databaseFile());
    // One text is broken XML and the other is empty. Both must be reported as invalid and store
    // nothing.
    for (const auto& text : { juce::String ("<preset"), juce::String() })
    {
        dialogs.clipboard = text;
        browser->pastePreset (1, 0);
    }
    // The messages are not cleared in this test, so two in total also means that the pastes before
    // showed none.
    ASSERT_EQ (messagesShown (dialogs).size(), 2);
    for (const auto& shown : messagesShown (dialogs))
        EXPECT_TRUE (
            shown.startsWith ("Invalid preset: The clipboard content is not a valid preset for this product:\n"))
            << shown;
    EXPECT_EQ (databaseDump (databaseFile()), before);
    EXPECT_TRUE (consistent());
}

TEST_F (PresetOperations, ExportsStayInTheFolderWhatTheBankOrPresetIsCalledAndWhatIsTyped)
{
    // The toolkit reads "~x" as a path from the home folder, or, for want of a user "x", from the working directory.
    ScratchFolder elsewhere;
    // A name misread as a relative path would put its file into this folder, which the last check
    // expects to be empty. Declared after the folder, so it ends before the folder does.
    const ScopedWorkingDirectory workingDirectory (elsewhere.get());
    // Both names mean something as paths. The proposed file name drops the tilde and gives a1.vrp,
    // while the bank called \"..\" falls back to Untitled.vrb.
    ASSERT_TRUE (user().renamePreset (0, 1, "~a1", true));
    ASSERT_TRUE (user().renameBank (0, "..", true));

    // Built from the full path: getChildFile would read these names as paths too.
    const auto inExchange = [this] (const char* name) { return juce::File (exchange.getFullPathName() + "/" + name); };
    // The typed names start with a tilde too, so the test covers the chosen file as well as the
    // proposed one.
    dialogs.files.push_back ({ inExchange ("~lead") });
    browser->exportPreset (0, 1, false);
    pumpFor (30);
    dialogs.files.push_back ({ inExchange ("~bank") });
    browser->exportBank (0, false);
    pumpFor (30);

    ASSERT_EQ (dialogs.fileRequests.size(), 2u);
    EXPECT_EQ (dialogs.fileRequests[0].initialFileOrDirectory.getFullPathName(),
               exchange.getChildFile ("a1.vrp").getFullPathName());
    EXPECT_EQ (dialogs.fileRequests[1].initialFileOrDirectory.getFullPathName(),
               exchange.getChildFile ("Untitled.vrb").getFullPathName());
    const auto preset = SafeXmlReader::parseFile (inExchange ("~lead.vrp"));
    ASSERT_NE (preset, nullptr) << "the extension is added";
    // Only the file name is adapted; the document keeps the preset's real name with its tilde.
    EXPECT_EQ (preset->getStringAttribute ("name"), "~a1");
    EXPECT_NE (SafeXmlReader::parseFile (inExchange ("~bank.vrb")), nullptr);
    EXPECT_TRUE (dialogs.shown.empty());
    EXPECT_EQ (elsewhere.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetOperations, PresetFilesGoOutAndComeBackIntoTheChosenSlot)
{
    dialogs.files.push_back ({ exchange.getChildFile ("lead") });
    // The last argument asks for the state as child elements instead of packed into a content
    // attribute, which the checks below tell apart.
    browser->exportPreset (0, 1, true);
    pumpFor (30);
    ASSERT_EQ (dialogs.fileRequests.size(), 1u);
    EXPECT_EQ (dialogs.fileRequests[0].initialFileOrDirectory, exchange.getChildFile ("a1.vrp"));
    EXPECT_EQ (dialogs.fileRequests[0].filePatterns, "*.vrp");
    auto written = SafeXmlReader::parseFile (exchange.getChildFile ("lead.vrp"));
    ASSERT_NE (written, nullptr);
    EXPECT_FALSE (written->hasAttribute ("content"));
    EXPECT_EQ (written->getChildElement (0)->getTagName(), "setup") << "inline XML";

    browser->exportPreset (0, 2, false);
    pumpFor (30);
    // The count is still one: the export stops before a file is asked for, so no file had to be
    // queued.
    EXPECT_EQ (dialogs.fileRequests.size(), 1u) << "an empty slot is not exported";

    // Chosen without its extension, yet the import finds the lead.vrp written above.
    dialogs.files.push_back ({ exchange.getChildFile ("lead") });
    browser->importPresetFromFile (1, 0);
    pumpFor (30);
    EXPECT_EQ (dialogs.fileRequests.back().title, "Choose file");
    EXPECT_EQ (dialogs.fileRequests.back().filePatterns, "*.vrp");
    // Imported in front of b0, since the slot given is 1/0; nothing is overwritten.
    EXPECT_EQ (presetNames (user(), 1), juce::StringArray ({ "a1", "b0" }));
    EXPECT_EQ (browser->shownBank(), 1);
    EXPECT_EQ (browser->selectedPresetRow(), 0);

    browser->loadPresetAt (1, 0);
    EXPECT_NEAR (input(), 0.02f, 1.0e-5f) << "the inline state came back whole";

    const auto broken = exchange.getChildFile ("broken.vrp");
    ASSERT_TRUE (broken.replaceWithText ("<preset name=\"x\" flag=\"0\" product_name=\"Another\"/>"));
    const auto before = databaseDump (databaseFile());
    dialogs.files.push_back ({ broken });
    // Index -1 means the end of the bank. The import is refused, but the browser still turns to
    // bank 0 and selects its last slot, row 2 of three.
    browser->importPresetFromFile (0, -1);
    pumpFor (30);
    EXPECT_EQ (messagesShown (dialogs),
               juce::StringArray ({ "Invalid preset: The file does not contain a valid preset for this product:\n"
                                    "The preset belongs to another product (\"Another\")" }));
    EXPECT_EQ (databaseDump (databaseFile()), before);
    EXPECT_EQ (browser->shownBank(), 0);
    EXPECT_EQ (browser->selectedPresetRow(), 2) << "the bank's last slot";
    EXPECT_TRUE (consistent());
}
