/*
 * Supplies the preset tests with a raw SQLite connection that bypasses PresetManager, a check of
 * the database's rules, repeatable preset contents, textual snapshots and a recorder of
 * notifications. Tests change presets through the manager and then read the file back here, so an
 * error in the manager's own reading cannot hide one in its writing. Query failures are reported
 * to GoogleTest where they occur, because the values returned for them are ordinary ones such as
 * an empty list or -1.
 */
#include "PresetTestSupport.h"

#include "framework/core/utilities/BinaryState.h"

#include <juce_cryptography/juce_cryptography.h>

namespace presettest
{
RawDatabase::RawDatabase (const juce::File& file, int flags)
{
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, flags, nullptr) != SQLITE_OK)
    {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        // Null then marks the connection as unusable for the other methods.
        sqlite3_close (db);
        db = nullptr;
    }
    if (db != nullptr)
        sqlite3_busy_timeout (db, 2000);
}

RawDatabase::~RawDatabase()
{
    sqlite3_close (db);
}

// Returns false without recording a failure when there is no connection; an SQL error also fails
// the test, with SQLite's message.
bool RawDatabase::exec (const juce::String& sql)
{
    char* error = nullptr;
    const bool ok = db != nullptr && sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, &error) == SQLITE_OK;
    if (error != nullptr)
    {
        ADD_FAILURE() << sql << ": " << error;
        sqlite3_free (error);
    }
    return ok;
}

// Every value is returned as text. SQL NULL becomes the word NULL, which databaseIsConsistent
// relies on to recognise empty slots.
std::vector<juce::StringArray> RawDatabase::rows (const juce::String& sql)
{
    std::vector<juce::StringArray> result;
    sqlite3_stmt* statement = nullptr;
    if (db == nullptr || sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &statement, nullptr) != SQLITE_OK)
    {
        ADD_FAILURE() << "cannot prepare " << sql;
        return result;
    }
    while (sqlite3_step (statement) == SQLITE_ROW)
    {
        juce::StringArray row;
        for (int c = 0; c < sqlite3_column_count (statement); ++c)
        {
            const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, c));
            // The text belongs to SQLite and lasts only until the next step, so it is copied here.
            row.add (text == nullptr ? "NULL" : juce::String::fromUTF8 (text));
        }
        result.push_back (row);
    }
    sqlite3_finalize (statement);
    return result;
}

// Gives -1 when there is no row or the query fails. A COUNT is never negative, so callers that
// compare with 0 treat a failed query as a violation.
juce::int64 RawDatabase::scalar (const juce::String& sql)
{
    const auto result = rows (sql);
    return result.empty() || result[0].isEmpty() ? -1 : result[0][0].getLargeIntValue();
}

::testing::AssertionResult databaseIsConsistent (const juce::File& file, int presetsPerBank,
                                                 const vx::PresetManager* model)
{
    // Read-write so that a hot journal left by a killed writer is rolled back rather than refused.
    RawDatabase raw (file, SQLITE_OPEN_READWRITE);
    if (raw.get() == nullptr)
        return ::testing::AssertionFailure() << "cannot open " << file.getFullPathName();

    const auto integrity = raw.rows ("PRAGMA integrity_check");
    if (integrity.size() != 1 || integrity[0][0] != "ok")
        return ::testing::AssertionFailure() << "integrity_check: " << (integrity.empty() ? "" : integrity[0][0]);
    if (! raw.rows ("PRAGMA foreign_key_check").empty())
        return ::testing::AssertionFailure() << "foreign_key_check reports rows";
    // Empty slots are left out because GROUP BY would gather all their NULLs into one group and
    // report it as shared.
    if (! raw.rows ("SELECT contentid FROM presets WHERE contentid IS NOT NULL GROUP BY contentid HAVING COUNT(*) > 1")
              .empty())
        return ::testing::AssertionFailure() << "two presets share one content row";
    // The inner IS NOT NULL is essential: with one NULL in the list, NOT IN is never true and
    // orphans would go unnoticed.
    if (raw.scalar ("SELECT COUNT(*) FROM presetcontents WHERE contentid NOT IN "
                    "(SELECT contentid FROM presets WHERE contentid IS NOT NULL)") != 0)
        return ::testing::AssertionFailure() << "orphan content rows";
    if (raw.scalar ("SELECT COUNT(*) FROM presets WHERE contentid IS NULL AND (name <> '' OR flag <> 0)") != 0)
        return ::testing::AssertionFailure() << "an empty slot keeps a name or flag";

    // Sorted by index, each row must carry its own position: indices 0, 0, 1 fail at position 1,
    // and 0, 2 fail there too.
    const auto bankRows = raw.rows ("SELECT bankid, bankindex, name FROM banks ORDER BY bankindex, bankid");
    for (size_t b = 0; b < bankRows.size(); ++b)
    {
        if (bankRows[b][1].getIntValue() != (int) b)
            return ::testing::AssertionFailure() << "bank indices not 0 ... n-1: " << bankRows[b][1] << " at " << b;

        const auto slots =
            raw.rows ("SELECT presetid, presetindex, name, contentid FROM presets WHERE bankid = " + bankRows[b][0] +
                      " ORDER BY presetindex");
        // A presetsPerBank below 1 skips the size check, for banks of varying length.
        if (presetsPerBank >= 1 && (int) slots.size() != presetsPerBank)
            return ::testing::AssertionFailure() << "bank " << b << " has " << slots.size() << " slots";
        for (size_t p = 0; p < slots.size(); ++p)
            if (slots[p][1].getIntValue() != (int) p)
                return ::testing::AssertionFailure() << "bank " << b << " slot indices not contiguous";

        if (model == nullptr)
            continue;
        // Comparing the slot counts first keeps the index p below within the model's range.
        if (model->getBankName ((int) b) != bankRows[b][2] || model->getNumPresets ((int) b) != (int) slots.size())
            return ::testing::AssertionFailure() << "model differs from bank " << b;
        for (size_t p = 0; p < slots.size(); ++p)
        {
            const bool empty = slots[p][3] == "NULL";
            if (model->getPresetId ((int) b, (int) p) != slots[p][0].getLargeIntValue() ||
                model->isPresetEmpty ((int) b, (int) p) != empty ||
                model->getPresetName ((int) b, (int) p) != slots[p][2])
                return ::testing::AssertionFailure() << "model differs at " << b << "/" << p;
        }
    }
    // The loop only visits banks found in the file, so surplus banks in the model show up here.
    if (model != nullptr && model->getNumBanks() != (int) bankRows.size())
        return ::testing::AssertionFailure() << "model has " << model->getNumBanks() << " banks";
    return ::testing::AssertionSuccess();
}

// Byte i is (seed * 31 + i * 7) modulo 256, so seed 2 starts 62, 69, 76. Equal arguments give
// equal blocks, and seeds 0 to 255 differ from the first byte on.
juce::MemoryBlock makeContent (int seed, int size)
{
    juce::MemoryBlock block ((size_t) size);
    for (int i = 0; i < size; ++i)
        block[(size_t) i] = (char) ((seed * 31 + i * 7) & 0xff);
    return block;
}

vx::PresetManager::PresetData makePreset (const juce::String& name, int seed, int flag)
{
    vx::PresetManager::PresetData data;
    data.name = name;
    data.flag = flag;
    data.content = makeContent (seed);
    data.productName = "Kest Arvel";
    return data;
}

// The seed shows in two values: seed 3 gives a setup_bpm of 123 and a user_value of 1.5.
juce::MemoryBlock makeState (int seed)
{
    juce::XmlElement setup ("setup");
    setup.setAttribute ("version", 1);
    setup.setAttribute ("setup_bpm", 120.0 + seed);
    setup.createNewChildElement ("scribbles");
    auto* effect = setup.createNewChildElement ("effect");
    effect->setAttribute ("id", "TA_BRNM");
    auto* parameter = effect->createNewChildElement ("parameters")->createNewChildElement ("parameter");
    parameter->setAttribute ("name", "high_gain");
    parameter->setAttribute ("user_value", seed * 0.5);

    juce::MemoryBlock block;
    vx::packBinaryState (setup, block);
    return block;
}

vx::PresetManager::PresetData makeStatePreset (const juce::String& name, int seed, int flag)
{
    auto data = makePreset (name, seed, flag);
    // Replaces the plain byte pattern from makePreset with a packed XML state.
    data.content = makeState (seed);
    return data;
}

juce::String databaseDump (const juce::File& file)
{
    // A dump that is not whole fails the test, and is made unlike any other, so that two failures never compare
    // equal. sqlite3 exits with 0 after a damaged file too, with the error inside the dump.
    const auto failed = [&file] (const juce::String& why)
    {
        ADD_FAILURE() << "no dump of " << file.getFullPathName() << ": " << why;
        return "no dump (" + why + ") " + juce::Uuid().toString();
    };
    juce::String dump;
    // The user_version is queried separately because .dump does not write it; both outputs are
    // joined so that one comparison covers them.
    for (const auto* command : { ".dump", "PRAGMA user_version" })
    {
        juce::ChildProcess sqlite;
        if (! sqlite.start (juce::StringArray { "sqlite3", "-readonly", file.getFullPathName(), command }))
            return failed ("sqlite3 cannot be started");
        const auto output = sqlite.readAllProcessOutput();
        if (sqlite.getExitCode() != 0)
            return failed ("sqlite3 failed: " + output);
        dump << output;
    }
    // A complete dump ends its transaction with COMMIT on a line of its own, whereas one that met
    // errors ends in a ROLLBACK. A file without tables is refused as well.
    if (! dump.contains ("CREATE TABLE") || ! dump.contains ("\nCOMMIT;\n"))
        return failed ("sqlite3 reports: " + dump.substring (0, 400));
    return dump;
}

// Two absent files compare equal, as both give the same word.
juce::String fileDigest (const juce::File& file)
{
    if (! file.existsAsFile())
        return "missing";
    return juce::String (file.getSize()) + " bytes, MD5 " + juce::MD5 (file).toHexString();
}

// Registers for direct listener calls and for action messages. The manager is held by reference
// and must outlive the recorder, whose destructor unregisters from it.
Recorder::Recorder (vx::PresetManager& m)
    : manager (m)
{
    manager.addListener (this);
    manager.addActionListener (this);
}

Recorder::~Recorder()
{
    manager.removeActionListener (this);
    manager.removeListener (this);
}

juce::StringArray Recorder::takeMessages()
{
    // Action messages are posted and not delivered at once, so the loop runs for 20 ms to let them
    // in. This has to happen on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    auto result = messages;
    messages.clear();
    return result;
}

// Returns and clears the calls so far without running the message loop, so each take covers only
// what followed the last one.
juce::StringArray Recorder::takeCalls()
{
    auto result = calls;
    calls.clear();
    return result;
}

// Joins the name and its arguments with spaces: add ("x", { 1, 2 }) records "x 1 2".
void Recorder::add (const char* name, std::initializer_list<int> args)
{
    juce::String text (name);
    for (const int a : args)
        text << " " << a;
    calls.add (text);
}

// Has one entry per slot, empty slots included, so positions in the list equal preset indices.
juce::StringArray presetNames (const vx::PresetManager& manager, int bankIndex)
{
    juce::StringArray names;
    for (int p = 0; p < manager.getNumPresets (bankIndex); ++p)
        names.add (manager.getPresetName (bankIndex, p));
    return names;
}

juce::StringArray bankNames (const vx::PresetManager& manager)
{
    juce::StringArray names;
    for (int b = 0; b < manager.getNumBanks(); ++b)
        names.add (manager.getBankName (b));
    return names;
}
} // namespace presettest
