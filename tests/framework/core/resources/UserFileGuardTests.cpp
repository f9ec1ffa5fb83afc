/*
 * Checks the guard that examines settings, state and database files before the program uses them.
 * Settings files are tested for size, root element and nesting, including documents held inside
 * attribute values. State files are read under a size cap, and database files are judged by their
 * size and leading bytes. A missing settings file or database passes, since there is nothing to
 * refuse.
 */
#include "ScratchFolder.h"

#include "framework/core/resources/UserFileGuard.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

using vx::UserFileGuard;

namespace
{
// Wraps the values in the root element that a settings file needs. They are inserted as they are,
// so callers must escape markup in attributes themselves.
juce::String properties (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
}

// Builds nested empty elements: deep (2) gives "<a><a></a></a>".
juce::String deep (int levels)
{
    return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
}
} // namespace

TEST (UserFileGuard, SettingsFilesTheToolkitCouldNotReadOrWriteBackAreRefused)
{
    vx::test::ScratchFolder folder;
    const auto file = folder.getChildFile ("preferences.xml");

    // What the toolkit writes passes, an XML value (the device setup) and a JSON path with '<' in it included.
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile written (file, options);
        // JUCE stores a value that parses as XML as a child element and other values as an
        // attribute, so these two entries cover both forms.
        written.setValue ("audioSetup", juce::XmlElement ("DEVICESETUP").toString());
        written.setValue ("path", "\"/home/a<b\"");
        ASSERT_TRUE (written.save());
    }
    EXPECT_TRUE (UserFileGuard::checkSettingsFile (file).wasOk()) << file.loadFileAsString();
    EXPECT_TRUE (UserFileGuard::checkSettingsFile (folder.getChildFile ("missing.xml")).wasOk());

    // An empty reason asks only for a failure with some message. The two nested values stop at
    // different limits: 100 levels make 200 references, which are accepted, and then fail at the
    // depth of 64; 200 000 levels make 400 000 references and are refused for their number. Only
    // the last row replaces the default cap.
    const struct
    {
        const char* what;
        juce::String content;
        juce::String reason;
        juce::int64 cap = UserFileGuard::settingsFileLimit;
    } refused[] = {
        { "nested 200 000 levels", properties (deep (200000)), "The document is nested more than 64 levels deep" },
        { "a value nested 100 levels, which the toolkit parses when it saves",
          properties ("<VALUE name=\"x\" val=\"" + juce::String::repeatedString ("&lt;a&gt;", 100) + "\"/>\n"),
          "The value \"x\" holds a document that cannot be read: The document is nested more than 64 levels deep" },
        { "a value nested 200 000 levels",
          properties ("<VALUE name=\"x\" val=\"" + juce::String::repeatedString ("&lt;a&gt;", 200000) + "\"/>\n"),
          "The document has an attribute value with more references than can be read in reasonable time" },
        { "not XML", "garbage", "" },
        { "another document", "<root/>", "It is not a settings file" },
        { "a declaration", "<!DOCTYPE p [<!ENTITY x SYSTEM \"/etc/passwd\">]><PROPERTIES/>", "" },
        { "larger than the cap",
          properties ("<VALUE name=\"x\" val=\"" + juce::String::repeatedString ("x", 2000) + "\"/>"),
          "It is larger than 1000 bytes", 1000 },
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.what);
        // If this write failed, the check would judge the content of the previous row, so the test
        // stops here.
        ASSERT_TRUE (file.replaceWithText (c.content));
        const auto result = UserFileGuard::checkSettingsFile (file, c.cap);
        ASSERT_TRUE (result.failed());
        if (c.reason.isNotEmpty())
            EXPECT_EQ (result.getErrorMessage(), c.reason);
        else
            EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }

    const auto aFolder = folder.getChildFile ("standalone.xml");
    aFolder.createDirectory();
    EXPECT_EQ (UserFileGuard::checkSettingsFile (aFolder).getErrorMessage(), "It is a folder, not a file");
}

TEST (UserFileGuard, StateAndDatabaseFilesAreCappedBeforeTheyAreRead)
{
    vx::test::ScratchFolder folder;
    const auto state = folder.getChildFile ("initial.bin");
    state.replaceWithText ("0123456789");
    juce::MemoryBlock bytes;
    // The cap is inclusive: ten bytes pass a cap of 10 and fail one of 9.
    EXPECT_TRUE (UserFileGuard::readStateFile (state, bytes, 10).wasOk());
    EXPECT_EQ (bytes.getSize(), 10u);
    EXPECT_EQ (UserFileGuard::readStateFile (state, bytes, 9).getErrorMessage(), "It is larger than 9 bytes");
    // The block still held the ten bytes of the first read; a refused read must clear them, so
    // that a caller cannot go on with old data.
    EXPECT_EQ (bytes.getSize(), 0u);

    const auto database = folder.getChildFile ("presets.db");
    EXPECT_TRUE (UserFileGuard::checkDatabaseFile (database).wasOk()) << "a missing database is made anew";
    database.create();
    EXPECT_TRUE (UserFileGuard::checkDatabaseFile (database).wasOk()) << "so is an empty one";
    // This differs from the real header only in its fifteenth character, the format digit.
    database.replaceWithText ("SQLite format 2 and then some");
    EXPECT_EQ (UserFileGuard::checkDatabaseFile (database).getErrorMessage(), "It is not a database");
    // The length is given because the header contains a zero byte, at which a plain string would
    // end: 16 header bytes plus 11 of text make 27, one more than the cap of 26 below.
    database.replaceWithData ("SQLite format 3\0 and a page", 27);
    EXPECT_TRUE (UserFileGuard::checkDatabaseFile (database).wasOk());
    EXPECT_EQ (UserFileGuard::checkDatabaseFile (database, 26).getErrorMessage(), "It is larger than 26 bytes");
}
