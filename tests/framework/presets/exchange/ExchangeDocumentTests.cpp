/*
 * Checks that XML documents written and read by ExchangeDocument keep a fixed text form, and that
 * a failed write leaves the target alone. The first test takes its document from a PresetManager
 * with a real database and sends it through writeFile, readFile, toText and readText, so that the
 * file and the clipboard are held to one text. The second uses a bare element, since it is about
 * targets and error messages rather than content.
 */
#include "PresetTestSupport.h"

#include "framework/core/utilities/WholeFileWriter.h"
#include "framework/presets/exchange/ExchangeDocument.h"

using namespace presettest;
using vx::ExchangeDocument;
using vx::PresetManager;

TEST (ExchangeDocument, FilesAndClipboardTextCarryTheDeclarationAndCrLfLines)
{
    vx::test::ScratchFolder folder;
    PresetManager m ("Kest Arvel", 0, folder.getChildFile ("presets.db"));
    ASSERT_TRUE (PresetManager::createDatabase (folder.getChildFile ("presets.db")));
    ASSERT_TRUE (m.open (true, false));
    // Quotes, an ampersand and angle brackets in the name, so that the expected text below shows
    // each of them escaped in an attribute.
    ASSERT_TRUE (m.insertBank (-1, "Bank \"one\" & <two>", "", false));
    // The two bytes c3 a4 are the UTF-8 form of U+00E4, decimal 228, which is the number in the
    // character reference expected further down.
    ASSERT_TRUE (m.storePreset (true, 0, -1, makeStatePreset (juce::String::fromUTF8 ("K\xc3\xa4se"), 1, 3), false));

    for (const bool inlineXml : { false, true })
    {
        const auto document = m.createBankXml (m.getBankId (0), inlineXml);
        ASSERT_NE (document, nullptr);
        const auto file = folder.getChildFile ("bank.vrb");
        ASSERT_TRUE (ExchangeDocument::writeFile (*document, file).wasOk());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const auto text = bytes.toString();
        EXPECT_TRUE (
            text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<bank manager_format_version=\"1\" "
                             "name=\"Bank &quot;one&quot; &amp; &lt;two&gt;\""))
            << text;
        // With the CR LF pairs taken out, a line feed that is left over must have stood without
        // its carriage return.
        EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends with CR LF";
        // The toolkit wraps attributes after 60 columns and writes characters beyond ASCII as references.
        EXPECT_TRUE (text.contains ("<preset manager_format_version=\"1\" name=\"K&#228;se\" flag=\"3\"")) << text;
        EXPECT_EQ (ExchangeDocument::toText (*document), text) << "the clipboard carries the file's text";

        juce::String error;
        const auto fromFile = ExchangeDocument::readFile (file, error);
        ASSERT_NE (fromFile, nullptr) << error;
        // Passing false makes the order of attributes count too.
        EXPECT_TRUE (fromFile->isEquivalentTo (document.get(), false));
        const auto fromText = ExchangeDocument::readText (text, error);
        ASSERT_NE (fromText, nullptr) << error;
        EXPECT_TRUE (fromText->isEquivalentTo (document.get(), false));
    }
}

TEST (ExchangeDocument, AWriteThatCannotHappenSaysWhyAndKeepsTheOldFile)
{
    vx::test::ScratchFolder folder;
    const juce::XmlElement document ("preset");
    const auto blocker = folder.getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("kept"));

    // The third target lies below a plain file, so its parent exists but is no folder; it has to
    // give the same message as a missing one.
    const struct
    {
        juce::File target;
        const char* expected;
    } cases[] = {
        { folder.get(), "because it is a directory" },
        { folder.getChildFile ("missing").getChildFile ("p.vrp"), "because its folder does not exist" },
        { blocker.getChildFile ("p.vrp"), "because its folder does not exist" },
    };
    for (const auto& c : cases)
    {
        const auto result = ExchangeDocument::writeFile (document, c.target);
        ASSERT_TRUE (result.failed()) << c.target.getFullPathName();
        EXPECT_EQ (result.getErrorMessage(),
                   "Cannot save to \"" + c.target.getFullPathName() + "\" " + juce::String (c.expected));
    }
    EXPECT_EQ (blocker.loadFileAsString(), "kept");

    // Replacing a file goes through a temporary one: the target is never half written.
    const auto existing = folder.getChildFile ("p.vrp");
    ASSERT_TRUE (existing.replaceWithText ("old"));
    ASSERT_TRUE (ExchangeDocument::writeFile (document, existing).wasOk());
    EXPECT_TRUE (existing.loadFileAsString().contains ("<preset/>"));
    // The two files are the blocker and p.vrp.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary file is left";

    // A disk that fills up on the way says so and leaves the old file.
    const vx::WholeFileWriter::ScopedDiskFull full (4);
    // The guard above stays in force to the end of the test. The file it must leave in place is
    // the one the successful call wrote, no longer the text "old".
    const auto failed = ExchangeDocument::writeFile (document, existing);
    EXPECT_EQ (failed.getErrorMessage(),
               "An error occurred when writing to \"" + existing.getFullPathName() + "\" (No space left on device)");
    EXPECT_TRUE (existing.loadFileAsString().contains ("<preset/>"));
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 2);
}
