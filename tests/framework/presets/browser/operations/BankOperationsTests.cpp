/*
 * Runs the browser's operations on whole banks: creating, deleting, renaming, copying, importing,
 * exporting and restoring from the factory. Answers to prompts, questions and file choosers are
 * queued in dialogs before an operation starts, and what the user would have seen is read back
 * from the same object. Effects are checked in the database, on the clipboard or in files in a
 * folder of the test's own. Failure and cancel paths compare a dump taken before with one taken
 * after. Operations that open a file chooser finish in the message loop, so settle() has to come
 * between the call and the checks.
 */
#include "BrowserTestSupport.h"

#include "framework/core/utilities/SafeXmlReader.h"

using namespace vx;
using namespace vx::test;
using presettest::bankNames;
using presettest::databaseDump;
using presettest::presetNames;
using presettest::RawDatabase;
using presettest::Recorder;

namespace
{
struct BankOperations : BrowserFixture, ::testing::Test
{
    // The folder and the preference are set before open(), so choosers start in the exchange
    // folder. The empty slot in bank B shows which paths drop empty slots.
    BankOperations()
    {
        layOut ({ { "A", { "a0", "a1" } }, { "B", { "b0", "" } } });
        exchange.createDirectory();
        (void) preferences().setValue (PreferenceIds::lastDialogDirectory, exchange.getFullPathName(), 0, false);
        open();
    }

    /** Runs the message loop until the chooser's answer has been acted on. */
    void settle() { pumpFor (30); }

    // Reads a preset's stored bytes, so that two presets can be compared by content and not just
    // by name. A failed read fails the test but still returns a block.
    juce::MemoryBlock content (int b, int p) const
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (user().getPresetContent (b, p, block));
        return block;
    }

    juce::File exchange = folders.root.getChildFile ("exchange");
};

/** A clipboard that keeps nothing, as when another program holds it. */
struct LosingClipboard : ScriptedDialogPresenter
{
    // The copy reports no failure to its caller. The loss shows only when the clipboard is read
    // back, which gives an empty string.
    void copyTextToClipboard (const juce::String&) override {}
    juce::String getTextFromClipboard (int) override { return {}; }
};
} // namespace

// The cases build on one another: each list of banks holds what the earlier cases created.
TEST_F (BankOperations, ANewBankIsNamedInThePromptAndGoesWhereItWasAsked)
{
    struct Case
    {
        int index;
        std::optional<juce::String> answer;
        juce::StringArray banks;
    };
    // Index -1 appends and any other index inserts before that bank. Blanks around a name are cut
    // off, so three spaces give a bank with an empty name, which is allowed. No value stands for
    // Cancel and adds nothing.
    const std::vector<Case> cases = {
        { -1, juce::String ("  Drums  "), { "A", "B", "Drums" } },
        { 1, juce::String ("Keys"), { "A", "Keys", "B", "Drums" } },
        { -1, juce::String ("   "), { "A", "Keys", "B", "Drums", "" } },
        { 0, std::nullopt, { "A", "Keys", "B", "Drums", "" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.banks.joinIntoString (","));
        dialogs.texts.push_back (c.answer);
        browser->createNewBank (c.index);
        EXPECT_EQ (bankNames (user()), c.banks);
    }
    // The cancelled case counts too: the prompt was shown and then dismissed.
    ASSERT_EQ (dialogs.prompted.size(), 4u);
    const auto& prompt = dialogs.prompted[0];
    EXPECT_EQ (prompt.title, "New bank");
    EXPECT_EQ (prompt.message, "Enter a name for the new bank");
    EXPECT_EQ (prompt.text, "New bank");
    EXPECT_EQ (prompt.editorName, "name");
    EXPECT_EQ (prompt.okText, "OK");
    EXPECT_EQ (prompt.cancelText, "Cancel");
    // Looks at the table directly: the comparison with '' would not count a NULL, so the name
    // really is stored as an empty text.
    EXPECT_EQ (RawDatabase (databaseFile()).scalar ("SELECT COUNT(*) FROM banks WHERE name = ''"), 1);
    EXPECT_TRUE (consistent());
}

TEST_F (BankOperations, DeletingOrRenamingABankAsksFirst)
{
    juce::Component dialogParent;
    browser->setDialogParentComponent (&dialogParent);
    const auto before = databaseDump (databaseFile());
    dialogs.answers = { false };
    browser->deleteBank (0, true);
    EXPECT_EQ (databaseDump (databaseFile()), before) << "\"No\" leaves the bank";
    ASSERT_EQ (dialogs.asked.size(), 1u);
    EXPECT_EQ (dialogs.asked[0].title, "Delete bank");
    EXPECT_EQ (dialogs.asked[0].message, "Do you really want to delete this bank? This operation cannot be undone");
    EXPECT_EQ (dialogs.asked[0].okText, "Yes");
    EXPECT_EQ (dialogs.asked[0].cancelText, "No");
    EXPECT_EQ (dialogs.asked[0].icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (dialogs.asked[0].associatedComponent, &dialogParent);

    // The two answers are used in order, first Cancel and then the new name, whose surrounding
    // blanks are removed.
    dialogs.texts = { std::nullopt, juce::String (" Bee ") };
    browser->renameBankAfterPrompt (1);
    EXPECT_EQ (databaseDump (databaseFile()), before) << "Cancel keeps the name";
    browser->renameBankAfterPrompt (1);
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "Bee" }));
    EXPECT_EQ (dialogs.prompted[1].title, "Rename bank");
    EXPECT_EQ (dialogs.prompted[1].message, "Enter a new name for the bank");
    // The second prompt still offers "B", so the cancelled first one left the name alone.
    EXPECT_EQ (dialogs.prompted[1].text, "B");
    EXPECT_EQ (dialogs.prompted[1].associatedComponent, &dialogParent);
    // dialogParent ends with this test body while the browser belongs to the fixture, so the
    // browser has to let go of it first.
    browser->setDialogParentComponent (nullptr);

    // "-" deletes the highlighted bank after the question; without a highlighted bank it does nothing.
    browser->bankListBox->selectRow (0);
    dialogs.answers = { true };
    // A triggered click is delivered through the message loop, hence the pumping before the check.
    browser->bankRemoveButton->triggerClick();
    pumpFor (10);
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "Bee" }));
    browser->bankListBox->deselectAllRows();
    browser->bankRemoveButton->triggerClick();
    pumpFor (10);
    // One question came from deleteBank and one from the first click. The second click had no
    // highlighted bank and asked nothing.
    EXPECT_EQ (dialogs.asked.size(), 2u);
    EXPECT_TRUE (consistent());
}

// Copies A and pastes it at the end, then cuts B and pastes it at the front, so both ways of
// filling the clipboard and both kinds of position are used.
TEST_F (BankOperations, CopyCutAndPasteCarryTheBankDocumentThroughTheClipboard)
{
    browser->copyBank (false, 0);
    auto copied = SafeXmlReader::parse (dialogs.clipboard);
    ASSERT_NE (copied, nullptr);
    EXPECT_EQ (copied->getTagName(), "bank");
    EXPECT_EQ (copied->getStringAttribute ("name"), "A");
    EXPECT_EQ (copied->getNumChildElements(), 2);
    EXPECT_TRUE (copied->getChildElement (0)->hasAttribute ("content")) << "not inline";

    browser->pasteBank (-1);
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "B", "A" }));
    EXPECT_EQ (presetNames (user(), 2), juce::StringArray ({ "a0", "a1" }));
    // The document carries each preset's content unchanged, not just its name.
    EXPECT_EQ (content (2, 1), content (0, 1));

    browser->copyBank (true, 1);
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "A" }));
    browser->pasteBank (0);
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "B", "A", "A" }));
    // B had two slots, b0 and an empty one, and comes back with one.
    EXPECT_EQ (presetNames (user(), 0), juce::StringArray ({ "b0" })) << "a bank document holds no empty slots";
    EXPECT_TRUE (messagesShown (dialogs).isEmpty());
    EXPECT_TRUE (consistent());
}

TEST_F (BankOperations, TextThatIsNoBankIsRefusedAndChangesNothing)
{
    // A real preset document, to show that well-formed XML with another root element is refused as
    // a bank.
    browser->copyPreset (false, 0, 0);
    const auto presetDocument = dialogs.clipboard;
    const auto before = databaseDump (databaseFile());
    // Four texts: no XML, nothing, the wrong kind of document, and one whose root is a bank but
    // which declares an entity in a DOCTYPE.
    for (const auto& text : { juce::String ("not a document"), juce::String(), presetDocument,
                              juce::String ("<!DOCTYPE bank [<!ENTITY x \"y\">]><bank name=\"&x;\"/>") })
    {
        SCOPED_TRACE (text);
        dialogs.clipboard = text;
        // Keeps the message of one text from counting for the next.
        dialogs.shown.clear();
        browser->pasteBank (0);
        EXPECT_EQ (messagesShown (dialogs),
                   juce::StringArray ({ "Invalid bank: The clipboard content is not a valid bank for this product" }));
        EXPECT_EQ (databaseDump (databaseFile()), before);
    }
}

TEST_F (BankOperations, ACutBankIsDeletedOnlyOnceTheClipboardHoldsIt)
{
    // While this presenter exists the browser uses it in place of the fixture's, so the message is
    // looked for here and not in dialogs.
    LosingClipboard losing;
    const auto before = databaseDump (databaseFile());
    browser->copyBank (true, 0);
    EXPECT_EQ (databaseDump (databaseFile()), before);
    EXPECT_EQ (
        messagesShown (losing),
        juce::StringArray ({ "Cut: The bank could not be placed on the clipboard, so it has not been deleted" }));
}

// Exports A in the plain form and B in the inline form, then reads both files back with the XML
// reader.
TEST_F (BankOperations, ExportWritesTheBankDocumentWhereTheUserChose)
{
    // The inner list holds the files the user picks, here one name without an extension.
    dialogs.files.push_back ({ exchange.getChildFile ("mine") });
    browser->exportBank (0, false);
    settle();

    ASSERT_EQ (dialogs.fileRequests.size(), 1u);
    const auto& request = dialogs.fileRequests[0];
    EXPECT_EQ (request.title, "Choose destination file");
    // The suggested file name is the bank's name with ".vrb", in the folder from the preferences.
    EXPECT_EQ (request.initialFileOrDirectory, exchange.getChildFile ("A.vrb"));
    EXPECT_EQ (request.filePatterns, "*.vrb");
    EXPECT_NE (request.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0) << "the toolkit's warning is on";

    const auto written = exchange.getChildFile ("mine.vrb");
    auto document = SafeXmlReader::parseFile (written);
    ASSERT_NE (document, nullptr) << "a name without extension gets \".vrb\"";
    EXPECT_EQ (document->getStringAttribute ("name"), "A");
    EXPECT_TRUE (written.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ (preferences().getValue (PreferenceIds::lastDialogDirectory).toString(), exchange.getFullPathName());

    // Inline: each preset carries its state as a child element instead of "content".
    dialogs.files.push_back ({ exchange.getChildFile ("inline.vrb") });
    browser->exportBank (1, true);
    settle();
    auto inlined = SafeXmlReader::parseFile (exchange.getChildFile ("inline.vrb"));
    ASSERT_NE (inlined, nullptr);
    // B has two slots but one preset, and the empty slot is not written.
    ASSERT_EQ (inlined->getNumChildElements(), 1);
    EXPECT_FALSE (inlined->getChildElement (0)->hasAttribute ("content"));
    EXPECT_EQ (inlined->getChildElement (0)->getChildElement (0)->getTagName(), "setup");
    EXPECT_EQ (dialogs.fileRequests[1].initialFileOrDirectory, exchange.getChildFile ("B.vrb"));
}

// Works through four ends of an export in a row: refused, replaced, replaced without a further
// question, and failed. A cancelled chooser comes last.
TEST_F (BankOperations, AnExportAsksBeforeReplacingAFileItsExtensionLedToAndReportsAFailedWrite)
{
    const auto existing = exchange.getChildFile ("taken.vrb");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));

    // The user picks "taken", which does not exist, so the chooser has nothing to warn about.
    // Adding the extension leads to "taken.vrb", which does exist, and the browser has to ask for
    // itself.
    dialogs.files.push_back ({ exchange.getChildFile ("taken") });
    dialogs.answers = { false };
    browser->exportBank (0, false);
    settle();
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    ASSERT_EQ (dialogs.asked.size(), 1u);
    EXPECT_EQ (dialogs.asked[0].title, "File already exists");
    EXPECT_EQ (dialogs.asked[0].message, "There is already a file called \"taken.vrb\". Do you want to replace it?");

    dialogs.files.push_back ({ exchange.getChildFile ("taken") });
    dialogs.answers = { true };
    browser->exportBank (0, false);
    settle();
    EXPECT_NE (existing.loadFileAsString(), "keep me");

    // A name that already has its extension was checked by the chooser's own warning.
    dialogs.files.push_back ({ existing });
    browser->exportBank (1, false);
    settle();
    // Still the two questions from the names without extension.
    EXPECT_EQ (dialogs.asked.size(), 2u);
    EXPECT_EQ (SafeXmlReader::parseFile (existing)->getStringAttribute ("name"), "B");

    // The folder "missing" was never created, so the file cannot be written.
    const auto nowhere = exchange.getChildFile ("missing").getChildFile ("x.vrb");
    dialogs.files.push_back ({ nowhere });
    browser->exportBank (0, false);
    settle();
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].title, "Export failed");
    EXPECT_TRUE (dialogs.shown[0].message.contains (nowhere.getFullPathName()));

    const auto directory = preferences().getValue (PreferenceIds::lastDialogDirectory).toString();
    // An empty list of files stands for a cancelled chooser.
    dialogs.files.push_back ({});
    browser->exportBank (0, false);
    settle();
    EXPECT_EQ (preferences().getValue (PreferenceIds::lastDialogDirectory).toString(), directory)
        << "a cancelled chooser changes nothing";
}

TEST_F (BankOperations, ImportReadsABankFileAndSelectsIt)
{
    // Writes B to "saved.vrb" first, to have a valid file for the import.
    dialogs.files.push_back ({ exchange.getChildFile ("saved.vrb") });
    browser->exportBank (1, false);
    settle();

    // Imported before bank 0 from a name given without its extension.
    dialogs.files.push_back ({ exchange.getChildFile ("saved") });
    browser->importBankFromFile (0);
    settle();
    const auto& request = dialogs.fileRequests.back();
    EXPECT_EQ (request.title, "Choose file");
    EXPECT_EQ (request.filePatterns, "*.vrb");
    EXPECT_EQ (request.initialFileOrDirectory, exchange);
    EXPECT_NE (request.flags & juce::FileBrowserComponent::openMode, 0);
    // The imported B goes before A, and the old B moves from index 1 to 2.
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "B", "A", "B" }));
    EXPECT_EQ (browser->selectedBankRow(), 0);

    // A broken file is refused; the last bank is selected for an import at the end.
    const auto broken = exchange.getChildFile ("broken.vrb");
    // The tag is never closed, so the file does not even parse.
    ASSERT_TRUE (broken.replaceWithText ("<bank name=\"x\""));
    const auto before = databaseDump (databaseFile());
    dialogs.files.push_back ({ broken });
    browser->importBankFromFile (-1);
    settle();
    EXPECT_EQ (messagesShown (dialogs),
               juce::StringArray ({ "Invalid bank: The file does not contain a valid bank for this product" }));
    EXPECT_EQ (databaseDump (databaseFile()), before);
    // The selection was on row 0 and is now on 2, the last of three banks, although the import
    // itself was refused.
    EXPECT_EQ (browser->selectedBankRow(), 2);
    EXPECT_TRUE (consistent());
}

TEST_F (BankOperations, AStoredDialogFolderThatIsNoAbsolutePathStartsTheChooserOnTheDesktop)
{
    (void) preferences().setValue (PreferenceIds::lastDialogDirectory, "relative/folder", 0, false);
    // The chooser is cancelled at once, as the test is about the folder it starts in.
    dialogs.files.push_back ({});
    browser->importBankFromFile (-1);
    settle();
    ASSERT_EQ (dialogs.fileRequests.size(), 1u);
    EXPECT_EQ (dialogs.fileRequests[0].initialFileOrDirectory,
               juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
}

TEST_F (BankOperations, FactoryBanksAreCopiedOrRestoreAUserBankAfterTheQuestion)
{
    // Factory bank 0 is used throughout, so without it the rest could not run.
    ASSERT_GE (factory().getNumBanks(), 1);
    const auto factoryName = factory().getBankName (0);
    const auto factoryPresets = presetNames (factory(), 0);

    // The first argument is the place in the user database, -1 for the end, and the second is the
    // factory bank.
    browser->createBankFromFactory (-1, 0);
    EXPECT_EQ (bankNames (user()), juce::StringArray ("A", "B", factoryName));
    EXPECT_EQ (presetNames (user(), 2), factoryPresets);

    const auto before = databaseDump (databaseFile());
    dialogs.answers = { false };
    browser->restoreBankFromFactory (1, 0);
    EXPECT_EQ (databaseDump (databaseFile()), before);
    ASSERT_EQ (dialogs.asked.size(), 1u);
    EXPECT_EQ (dialogs.asked[0].title, "Restore bank");
    EXPECT_EQ (dialogs.asked[0].message,
               "The current content of this bank will be entirely replaced with factory presets. Continue?");

    // Attached after the refused attempt, so it records the restore alone.
    Recorder recorder (user());
    dialogs.answers = { true };
    browser->restoreBankFromFactory (1, 0);
    EXPECT_EQ (bankNames (user()), juce::StringArray ("A", factoryName, factoryName));
    EXPECT_EQ (presetNames (user(), 1), factoryPresets);
    // Both messages carry index 1, the bank restored, and their order is part of the check.
    EXPECT_EQ (recorder.takeMessages(), juce::StringArray ({ "pm_bd;1", "pm_bi;1" }));
    EXPECT_TRUE (consistent());

    // A bank without presets is restored without a question.
    ASSERT_TRUE (user().insertBank (0, "Empty", {}, true));
    browser->restoreBankFromFactory (0, 0);
    // The count stays at the two questions from the refused and the confirmed restore. With no
    // presets to lose, this one went ahead unasked.
    EXPECT_EQ (dialogs.asked.size(), 2u);
    EXPECT_EQ (user().getBankName (0), factoryName);
}

TEST_F (BankOperations, ARestoreThatFailsLeavesTheBankAsItWas)
{
    // The trigger makes each insertion of a preset fail, so the restore breaks off after it was
    // confirmed. In SQLite, ABORT undoes just the failing statement and leaves an open transaction
    // open, so whatever the restore changed before that point has to be rolled back by the code
    // that started it.
    RawDatabase (databaseFile())
        .exec ("CREATE TRIGGER forced BEFORE INSERT ON presets BEGIN SELECT RAISE(ABORT, 'no'); END");
    const auto before = databaseDump (databaseFile());
    Recorder recorder (user());

    dialogs.answers = { true };
    browser->restoreBankFromFactory (0, 0);
    EXPECT_EQ (databaseDump (databaseFile()), before);
    // The dump compares the file. The names are read through the open database object, which must
    // not have moved on to the new bank either.
    EXPECT_EQ (bankNames (user()), juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (presetNames (user(), 0), juce::StringArray ({ "a0", "a1" }));
    // Listeners hear nothing of a restore that did not happen, neither a removal nor an insertion.
    EXPECT_TRUE (recorder.takeCalls().isEmpty());
    RawDatabase (databaseFile()).exec ("DROP TRIGGER forced");
    EXPECT_TRUE (consistent());
}
