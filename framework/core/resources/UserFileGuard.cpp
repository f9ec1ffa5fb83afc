#include "framework/core/resources/UserFileGuard.h"

#include "framework/core/utilities/SafeXmlReader.h"

#include <cstring>

namespace vx
{
namespace
{
juce::Result checkedSize (const juce::File& file, juce::int64 maximumBytes)
{
    if (file.isDirectory())
        return juce::Result::fail ("It is a folder, not a file");
    if (file.getSize() > maximumBytes)
        return juce::Result::fail ("It is larger than " + juce::String (maximumBytes) + " bytes");
    return juce::Result::ok();
}

juce::Result reason (const juce::String& text)
{
    return juce::Result::fail (text.isNotEmpty() ? text : juce::String ("It cannot be read"));
}
} // namespace

juce::Result UserFileGuard::checkSettingsFile (const juce::File& file, juce::int64 maximumBytes)
{
    if (! file.exists())
        return juce::Result::ok();
    if (auto size = checkedSize (file, maximumBytes); size.failed())
        return size;

    // The reader also refuses values the toolkit's properties file would choke on when it reads or saves them.
    juce::String error;
    const auto root = SafeXmlReader::parsePropertiesFile (file, &error);
    if (root == nullptr)
        return reason (error);
    if (! root->hasTagName ("PROPERTIES"))
        return juce::Result::fail ("It is not a settings file");
    return juce::Result::ok();
}

juce::Result UserFileGuard::readStateFile (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maximumBytes)
{
    bytes.reset();
    if (auto size = checkedSize (file, maximumBytes); size.failed())
        return size;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return reason (in.getStatus().getErrorMessage());
    // Read through the cap rather than by the size the file reports: a file that grows reports less.
    in.readIntoMemoryBlock (bytes, (ssize_t) maximumBytes + 1);
    if (in.getStatus().failed())
        return reason (in.getStatus().getErrorMessage());
    if ((juce::int64) bytes.getSize() > maximumBytes)
    {
        bytes.reset();
        return juce::Result::fail ("It is larger than " + juce::String (maximumBytes) + " bytes");
    }
    return juce::Result::ok();
}

juce::Result UserFileGuard::checkDatabaseFile (const juce::File& file, juce::int64 maximumBytes)
{
    if (! file.exists() || (file.existsAsFile() && file.getSize() == 0))
        return juce::Result::ok();
    if (auto size = checkedSize (file, maximumBytes); size.failed())
        return size;

    static const char header[] = "SQLite format 3"; // and its terminating zero: 16 bytes
    char start[sizeof (header)] = {};
    // A file that cannot be read is no refusal of its content: the database library then says why it cannot open it.
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return juce::Result::ok();
    if (in.read (start, (int) sizeof (start)) != (int) sizeof (start) ||
        std::memcmp (start, header, sizeof (header)) != 0)
        return juce::Result::fail ("It is not a database");
    return juce::Result::ok();
}
} // namespace vx
