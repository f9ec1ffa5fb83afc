/*
 * Keeps an SQLite file of preset banks and an in-memory model of it in step. The model holds
 * names, flags, order and ids, while preset contents stay in the file and are read on request.
 * Opening checks the file, repairs what it may, and then builds the model. An edit takes the write
 * lock, looks up row ids in the model, and changes the file in one transaction. The model is then
 * normally rebuilt from the file before listeners are told, still under the lock. Readers take the
 * read lock and address banks and slots by index.
 */
#include "framework/presets/database/PresetManager.h"

#include "framework/core/utilities/DelimitedString.h"
#include "framework/core/utilities/DocumentLimits.h"
#include "framework/presets/database/SqlStatement.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace vx
{
namespace
{
// Receivers can tell the events apart only by these strings, so they must stay distinct, and
// changing one means changing whatever compares against it.
const juce::String pmDatabaseOpened ("pm_do");
const juce::String pmDatabaseClosed ("pm_dc");
const juce::String pmBankInserted ("pm_bi");
const juce::String pmBankDeleted ("pm_bd");
const juce::String pmBankEdited ("pm_be");
const juce::String pmBankRenamed ("pm_bh");
const juce::String pmBankMoved ("pm_bm");
const juce::String pmPresetInserted ("pm_pi");
const juce::String pmPresetDeleted ("pm_pd");
const juce::String pmPresetChanged ("pm_ph");
const juce::String pmPresetMoved ("pm_pm");

/** A name as the model keeps it. Beyond the cap (only another program can have stored that) it is cut there, so
    that menus and lists stay usable; the file keeps it whole. */
juce::String cappedText (const juce::String& text, int maximumLength)
{
    return text.length() > maximumLength ? text.substring (0, maximumLength) : text;
}

// The getters that return a reference need an object that outlives the call when there is no such
// bank or preset; a temporary would leave the caller with a dangling reference.
const juce::String& emptyString()
{
    static const juce::String empty;
    return empty;
}

struct ThreadsInTransaction
{
    juce::CriticalSection lock;
    juce::SortedSet<juce::Thread::ThreadID> ids;
};

ThreadsInTransaction& threadsInTransaction()
{
    static ThreadsInTransaction threads;
    return threads;
}

/** One write transaction. BEGIN IMMEDIATE takes the file's write lock up front (waiting up to the busy timeout), so a
    transaction never fails halfway for want of it; whatever is not committed is rolled back on destruction. */
class ScopedTransaction
{
public:
    explicit ScopedTransaction (sqlite3* db)
        : database (db)
        , threadId (juce::Thread::getCurrentThreadId())
    {
        const juce::ScopedLock sl (threadsInTransaction().lock);
        threadsInTransaction().ids.add (threadId);
        active = SqlStatement::execute (database, "BEGIN IMMEDIATE TRANSACTION");
    }

    // Rolls back only when BEGIN succeeded and commit() did not. The autocommit test matters
    // because some errors, such as a full disk, make SQLite end the transaction by itself, and a
    // second ROLLBACK would then fail.
    virtual ~ScopedTransaction()
    {
        const juce::ScopedLock sl (threadsInTransaction().lock);
        // A failed COMMIT can leave the transaction open; it must not stay open under later edits.
        if (active && sqlite3_get_autocommit (database) == 0)
            SqlStatement::execute (database, "ROLLBACK TRANSACTION");
        threadsInTransaction().ids.removeValue (threadId);
    }

    bool isActive() const noexcept { return active; }

    // On failure active stays true, so the destructor still ends the transaction. Clearing it
    // after a successful COMMIT is what stops the destructor from rolling back.
    bool commit()
    {
        const juce::ScopedLock sl (threadsInTransaction().lock);
        if (! active || ! SqlStatement::execute (database, "COMMIT TRANSACTION"))
            return false;
        active = false;
        return true;
    }

private:
    sqlite3* database;
    juce::Thread::ThreadID threadId;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedTransaction)
};

bool isValidIndex (int index, int size) noexcept
{
    return index >= 0 && index < size;
}
} // namespace

// Only stores its arguments; the file is not touched until open(). A presetsPerBank of 0 stands
// for banks that grow and shrink, any other value for banks with exactly that many slots.
PresetManager::PresetManager (const juce::String& name, int numPresetsPerBank, const juce::File& file)
    : productName (name)
    , presetsPerBank (numPresetsPerBank)
    , databaseFile (file)
{
}

// Listeners that are still registered get databaseClosed from here if the database is open, so
// they must be able to take that call while the manager is being destroyed. The evaluator and the
// format converter outlast that call; the content converters do not.
PresetManager::~PresetManager()
{
    contentConverters.clear();
    writable = false;
    close();
    allowConditionEvaluator.reset();
    formatConverter.reset();
}

// Makes the file and its three tables, then closes it again, so the caller still has to call
// open(). On a file that already has these tables the first CREATE TABLE fails, the transaction is
// rolled back and the file stays as it was.
bool PresetManager::createDatabase (const juce::File& file)
{
    // Must be read before sqlite3_open_v2, which may create the file. It decides whether a failure
    // may delete the file or has to leave somebody's existing data alone.
    const bool existed = file.exists();
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr) == SQLITE_OK;

    // The tables are made in one transaction, so a creation cut short leaves no half-made schema behind.
    static const char* const statements[] = {
        "PRAGMA foreign_keys = 1",
        "BEGIN IMMEDIATE TRANSACTION",
        "PRAGMA user_version = 0",
        "CREATE TABLE banks(bankid INTEGER PRIMARY KEY,bankindex INTEGER NOT NULL,name VARCHAR(255) NOT NULL,"
        "created_with_version_code INTEGER NOT NULL,allow_condition TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE presetcontents(contentid INTEGER PRIMARY KEY,content BLOB NOT NULL)",
        "CREATE TABLE presets(presetid INTEGER PRIMARY KEY,bankid INTEGER NOT NULL,presetindex INTEGER NOT NULL,"
        "name VARCHAR(255) NOT NULL,flag INTEGER DEFAULT 0,contentid INTEGER,"
        "FOREIGN KEY(bankid) REFERENCES banks(bankid) DEFERRABLE INITIALLY DEFERRED,"
        "FOREIGN KEY(contentid) REFERENCES presetcontents(contentid) DEFERRABLE INITIALLY DEFERRED)",
        "COMMIT TRANSACTION",
    };
    for (const char* statement : statements)
        ok = ok && SqlStatement::execute (db, statement);

    // Autocommit is off only between BEGIN and COMMIT, so a failure before BEGIN, or one after
    // which SQLite rolled back by itself, needs no ROLLBACK.
    if (! ok && db != nullptr && sqlite3_get_autocommit (db) == 0)
        SqlStatement::execute (db, "ROLLBACK TRANSACTION");
    // The connection is closed even after a failed open, since SQLite usually hands out a handle
    // then too, and closing a null handle does nothing. It has to happen before the file is
    // deleted below.
    sqlite3_close (db);

    // A half-made file would keep every later start from opening (and from re-creating) the database.
    if (! ok && ! existed)
    {
        file.deleteFile();
        juce::File (file.getFullPathName() + "-journal").deleteFile();
    }
    return ok;
}

bool PresetManager::isOpen() const noexcept
{
    return database != nullptr;
}

bool PresetManager::isWritable() const noexcept
{
    return writable;
}

void PresetManager::addListener (Listener* listener)
{
    listeners.add (listener);
}

void PresetManager::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void PresetManager::setFormatConverter (std::unique_ptr<FormatConverter> converter)
{
    const juce::ScopedWriteLock sl (lock);
    formatConverter = std::move (converter);
}

void PresetManager::setContentConverter (const juce::String& foreignProductName,
                                         std::unique_ptr<ContentConverter> converter)
{
    // The write lock keeps a reader from using a converter while it is replaced. A null converter
    // removes the entry instead of storing a null pointer under that name.
    const juce::ScopedWriteLock sl (lock);
    if (converter == nullptr)
        contentConverters.erase (foreignProductName);
    else
        contentConverters[foreignProductName] = std::move (converter);
}

void PresetManager::setContentCheck (ContentCheck check)
{
    const juce::ScopedWriteLock sl (lock);
    contentCheck = std::move (check);
}

// Takes effect at once on an open database by judging the loaded banks again. On a closed one the
// next reload does it, and a null evaluator allows every bank.
void PresetManager::setAllowConditionEvaluator (std::unique_ptr<AllowConditionEvaluator> evaluator)
{
    const juce::ScopedWriteLock sl (lock);
    allowConditionEvaluator = std::move (evaluator);
    if (database != nullptr)
        updateAllowedBanks (true);
}

// Runs from the cheapest check to the full load, and every failure goes through failOpen, which
// records the reason and closes the connection. A connection that is already open is dropped first
// without telling the listeners. The create flag is not passed, so a missing file is an error and
// not a new database.
bool PresetManager::open (bool openWritable, bool notify)
{
    const juce::ScopedWriteLock sl (lock);

    if (database != nullptr)
        internalClose();
    readOnlyReason.clear();

    sqlite3* db = nullptr;
    const int flags = openWritable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2 (databaseFile.getFullPathName().toRawUTF8(), &db, flags, nullptr) != SQLITE_OK)
    {
        // A failed sqlite3_open_v2 still normally yields a handle. Storing it lets failOpen read
        // the error text from it and then close it.
        database = db;
        return failOpen();
    }

    database = db;
    writable = openWritable;
    userVersion = -1;
    // Set before the first read, so that a file locked for a moment by another connection is
    // waited for and not reported as an error.
    sqlite3_busy_timeout (database, busyTimeoutMs);

    userVersion = readUserVersion();
    if (userVersion < 0)
        return failOpen();

    // An empty or foreign file is refused before the write probe could turn it into a database without tables.
    if (! hasColumn ("SELECT bankid FROM banks"))
    {
        // SQLite reports a missing table or column as the plain SQLITE_ERROR. Any other primary
        // code, for instance a lock or a file that is no database, is a failure of its own and is
        // passed on as it is; the mask strips the extended part of the code.
        if ((sqlite3_extended_errcode (database) & 0xff) != SQLITE_ERROR)
            return failOpen();
        return failOpen (SQLITE_NOTADB, "The file is a database, but not one of presets (" +
                                            juce::String (sqlite3_errmsg (database)) + ")");
    }

    // SQLite quietly opens a write-protected file for reading even when writing was asked for, so
    // the permission is tested here. The text then names the cause given by the system.
    if (writable && databaseFile.exists() && ::access (databaseFile.getFullPathName().toRawUTF8(), W_OK) != 0)
        return failOpen (SQLITE_READONLY, "The file cannot be written (" + juce::String (std::strerror (errno)) + ")");

    // Writes back the number just read. The value does not change, but it is a real write, so a
    // lock, a read-only file system or a full disk shows up now and not at the user's first edit.
    if (writable && ! writeUserVersion (userVersion))
        return failOpen();

    // Files of older programs lack these columns; a read-only file cannot take them and then fails in the reload.
    if (! hasColumn ("SELECT created_with_version_code FROM banks"))
        SqlStatement::execute (database, "ALTER TABLE banks ADD COLUMN created_with_version_code INTEGER NOT NULL "
                                         "DEFAULT '66053'");
    // SQLite adds a NOT NULL column only together with a default that is not null, which the
    // existing rows then take on.
    if (! hasColumn ("SELECT allow_condition FROM banks"))
        SqlStatement::execute (database, "ALTER TABLE banks ADD COLUMN allow_condition TEXT NOT NULL DEFAULT ''");

    // Must come before reload(), which gives each bank of a fixed size presetsPerBank slots and
    // relies on the rows to fill them.
    if (hasFixedSize() && ! validateSlots())
        return failOpenUnlessSqliteSaysWhy (SQLITE_CORRUPT, "The preset slots of a bank are damaged");

    // SQLite keeps this setting per connection and not in the file, so each open has to switch it
    // on. In the tables of createDatabase the keys are deferred and are checked at COMMIT, which
    // the edits below rely on for the order of their statements.
    SqlStatement::execute (database, "PRAGMA foreign_keys = 1");

    if (! reload())
        return failOpenUnlessSqliteSaysWhy (SQLITE_CORRUPT, "The banks and presets cannot be read");

    openError.clear();
    openErrorCode = SQLITE_OK;
    if (notify)
    {
        broadcast (pmDatabaseOpened, {});
        listeners.call ([this] (Listener& l) { l.databaseOpened (*this); });
    }
    return true;
}

// Tries writing first and falls back to reading only when the file's content is sound, since a
// damaged or foreign file would not open any better for reading. The lock is held across both
// attempts; the inner open() takes it again, which JUCE's lock allows to the thread that has it.
bool PresetManager::openWritableOrForReading (bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (open (true, notify))
        return true;
    if (openFailedOnContent())
        return false;

    // A lock, the permissions, a read-only file system or a full disk keep the presets from changing, not from
    // being read.
    const auto reason = openError;
    if (! open (false, notify))
        return false;
    // Set after the second open(), which clears readOnlyReason at its start. The reason had to be
    // copied beforehand as well, because a successful open() empties openError.
    readOnlyReason = reason;
    return true;
}

// Uses the connection's last error, so it must run before any other SQLite call on the connection
// replaces that error. A null handle means SQLite could not even allocate one, hence the out of
// memory code.
bool PresetManager::failOpen()
{
    const int code = database != nullptr ? sqlite3_extended_errcode (database) : SQLITE_NOMEM;
    const juce::String text = database != nullptr ? sqlite3_errmsg (database) : "out of memory";
    return failOpen (code, text + " (SQLite error " + juce::String (code) + ")");
}

// Leaves the object closed but keeps code and text, so that the caller can show the reason and
// openFailedOnContent can judge it. The return value is false so that open() can return the call
// directly.
bool PresetManager::failOpen (int code, const juce::String& text)
{
    openErrorCode = code;
    openError = text;
    internalClose();
    return false;
}

// For checks that fail either through an SQLite error or through what the rows hold. SQLITE_ROW
// and SQLITE_DONE are normal results of stepping and not errors, so after those the given code and
// text are used.
bool PresetManager::failOpenUnlessSqliteSaysWhy (int code, const juce::String& text)
{
    const int last = database != nullptr ? sqlite3_extended_errcode (database) : SQLITE_OK;
    return last != SQLITE_OK && last != SQLITE_ROW && last != SQLITE_DONE ? failOpen() : failOpen (code, text);
}

// Compares the primary code in the low byte, so that the extended variants count too:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff gives 11, which is SQLITE_CORRUPT.
bool PresetManager::openFailedOnContent() const noexcept
{
    const int primary = openErrorCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Announces the closing only if something was open, so a second call is silent. Listeners are
// called after the handle is gone and already see isOpen() return false.
void PresetManager::close()
{
    writable = false;
    if (database == nullptr)
        return;

    internalClose();
    broadcast (pmDatabaseClosed, {});
    listeners.call ([this] (Listener& l) { l.databaseClosed (*this); });
}

// Closes without telling anybody, for open() and failOpen. No prepared statement may still exist
// here, because sqlite3_close refuses to close a connection that has one. The model stays in
// memory, which is why the lookups test the database pointer first.
void PresetManager::internalClose()
{
    writable = false;
    if (database != nullptr)
        sqlite3_close (database);
    database = nullptr;
}

// Only prepares the statement and never steps it. Preparing already fails when the table or column
// does not exist, so no row is read.
bool PresetManager::hasColumn (const char* selectStatement) const
{
    return SqlStatement (database, selectStatement).isValid();
}

int PresetManager::readUserVersion() const
{
    const juce::ScopedReadLock sl (lock);
    SqlStatement statement (database, "PRAGMA user_version;");
    int version = -1;
    while (statement.next())
        version = statement.getInt (0);
    return statement.hasFailed() ? -1 : version;
}

// Takes the write lock although it reads, because it fills the cached value when that is still
// unknown (negative).
int PresetManager::getUserVersion()
{
    const juce::ScopedWriteLock sl (lock);
    if (userVersion < 0 && database != nullptr)
        userVersion = readUserVersion();
    return userVersion;
}

// Updates the cache only once the file has taken the number, so the two do not drift apart when
// the write fails.
bool PresetManager::writeUserVersion (int versionCode)
{
    // A pragma takes no parameters; the text holds nothing but this number.
    const auto sql = "PRAGMA user_version = " + juce::String (versionCode);
    if (! SqlStatement::execute (database, sql.toRawUTF8()))
        return false;
    userVersion = versionCode;
    return true;
}

// Checks that each bank of a fixed size has one row for every index from 0 to presetsPerBank - 1.
// A writable file is repaired, while a read-only one is refused at the first mismatch. With 4
// slots and rows at 0, 1, 1 and 7, the second 1 and the 7 are marked for deletion and empty rows
// are added at 2 and 3.
bool PresetManager::validateSlots()
{
    std::vector<juce::int64> bankRows;
    {
        SqlStatement statement (database, "SELECT bankid FROM banks");
        while (statement.next())
            bankRows.push_back (statement.getInt64 (0));
        if (statement.hasFailed())
            return false;
    }

    // Collected first and deleted after the loops, so that the presets table does not lose rows
    // while a query is stepping through it.
    juce::Array<juce::int64> rowsToDelete;
    for (const auto bankId : bankRows)
    {
        std::vector<bool> marked ((size_t) presetsPerBank, false);
        SqlStatement statement (database, "SELECT presetid, presetindex, contentid FROM presets WHERE bankid = ?1");
        statement.bind (1, bankId);
        while (statement.next())
        {
            const auto presetId = statement.getInt64 (0);
            const auto index = statement.getInt64 (1);
            // The range tests must stand before the lookup, since a bad index would read outside
            // the vector. The index is kept in 64 bits, so that a huge stored value cannot wrap
            // into the valid range. Of two rows with one index, the one the query returns first
            // stays.
            const bool bad = index < 0 || index >= presetsPerBank || marked[(size_t) index];
            if (bad && ! writable)
                return false;
            if (bad)
                rowsToDelete.add (presetId);
            else
                marked[(size_t) index] = true;
        }
        if (statement.hasFailed())
            return false;

        for (int index = 0; index < presetsPerBank; ++index)
        {
            if (marked[(size_t) index])
                continue;
            if (! writable)
                return false;
            // A content id of 0 is stored as NULL, which makes the new row an empty slot.
            insertPresetRow (bankId, index, {}, 0, 0);
        }
    }

    for (const auto presetId : rowsToDelete)
        deletePresetRow (presetId);
    return true;
}

// Rebuilds the whole model with a few queries over banks and presets. Returning false leaves
// banks, presets and bankIds untouched. Success replaces them, so pointers and references into the
// old model are invalid afterwards.
bool PresetManager::reload (bool notify)
{
    // Built aside and swapped in only when complete, so a reload that fails keeps the last good model.
    std::map<juce::int64, Bank> newBanks;
    std::map<juce::int64, Preset> newPresets;
    juce::Array<juce::int64> newBankIds;

    {
        SqlStatement count (database, "SELECT COUNT(1) FROM banks");
        if (! count.next())
            return false;
        newBankIds.ensureStorageAllocated (count.getInt (0));
    }

    // One pass over the presets for every bank's slot count; a count per bank would scan the table once per bank.
    std::map<juce::int64, int> slotCounts;
    if (! hasFixedSize())
    {
        SqlStatement counts (database, "SELECT bankid, COUNT(1) FROM presets GROUP BY bankid");
        while (counts.next())
            slotCounts[counts.getInt64 (0)] = counts.getInt (1);
        if (counts.hasFailed())
            return false;
    }

    // Closes gaps and duplicates in the stored bank order by giving each bank its position in the
    // sorted result. Stored indices 0, 2, 2 become 0, 1, 2, and only the middle bank has to be
    // written. The bank id in the sort order settles ties the same way each time.
    std::map<juce::int64, int> renumbered;
    {
        SqlStatement statement (database, "SELECT bankid, bankindex, name, created_with_version_code, allow_condition "
                                          "FROM banks ORDER BY bankindex, bankid");
        while (statement.next())
        {
            const int n = newBankIds.size();
            const auto bankId = statement.getInt64 (0);
            if (statement.getInt64 (1) != n && writable)
                renumbered[bankId] = n;

            Bank bank;
            bank.name = cappedText (statement.getText (2), DocumentLimits::maximumNameLength);
            bank.createdWithVersionCode = statement.getInt (3);
            bank.allowCondition = statement.getText (4);
            // The starting value for updateAllowedBanks, which runs at the end of the reload and
            // compares its verdict with this one, not with that of the previous model.
            bank.allowed = true;

            int numSlots = presetsPerBank;
            if (! hasFixedSize())
            {
                const auto count = slotCounts.find (bankId);
                numSlots = count == slotCounts.end() ? 0 : count->second;
            }
            // Fills the slots with id 0, which stands for no row, since SQLite hands out row ids
            // from 1. A slot that no row claims below keeps the 0, and findPresetAt then returns
            // null for it.
            bank.presetIds.insertMultiple (0, 0, numSlots);

            newBanks[bankId] = std::move (bank);
            newBankIds.add (bankId);
        }
        if (statement.hasFailed())
            return false;
    }

    {
        SqlStatement statement (database, "SELECT presetid, bankid, presetindex, name, contentid, flag FROM presets");
        while (statement.next())
        {
            const auto presetId = statement.getInt64 (0);
            const auto bank = newBanks.find (statement.getInt64 (1));
            const auto index = statement.getInt64 (2);
            // Skips rows of unknown banks and rows whose index lies outside the bank's slots. The
            // test runs on the 64-bit value, so the later cast to int cannot cut anything off.
            if (bank == newBanks.end() || index < 0 || index >= bank->second.presetIds.size())
                continue;

            Preset preset;
            // NULL in the file is 0 in the model, and 0 is the mark of an empty slot throughout.
            // Name and flag of such a slot are not taken over, whatever the row holds.
            preset.contentId = statement.isNull (4) ? 0 : statement.getInt64 (4);
            if (preset.contentId != 0)
            {
                preset.name = cappedText (statement.getText (3), DocumentLimits::maximumNameLength);
                preset.flag = statement.getInt (5);
            }
            newPresets[presetId] = preset;
            bank->second.presetIds.set ((int) index, presetId);
        }
        if (statement.hasFailed())
            return false;
    }

    // From here on nothing can fail any more that would leave the model half replaced. All queries
    // have finished by now.
    banks = std::move (newBanks);
    presets = std::move (newPresets);
    bankIds.swapWith (newBankIds);

    // The model already has the right order, because a bank's index is its position in bankIds, so
    // only the file needs the new numbers. The map is empty for a read-only file.
    for (const auto& [bankId, index] : renumbered)
        updateBankIndex (bankId, index);

    updateAllowedBanks (notify);
    return true;
}

// Asks the evaluator about each bank and tells listeners once, however many banks changed, and
// only after all the flags are set. The return value reports a change even when notify is false.
bool PresetManager::updateAllowedBanks (bool notify)
{
    bool changed = false;
    for (auto& [bankId, bank] : banks)
    {
        const bool allowed =
            allowConditionEvaluator == nullptr || allowConditionEvaluator->isAllowed (bank.allowCondition);
        if (allowed != bank.allowed)
        {
            bank.allowed = allowed;
            changed = true;
        }
    }

    if (changed && notify)
        listeners.call ([this] (Listener& l) { l.allowedBanksChanged (*this); });
    return changed;
}

// The caller must hold the lock for as long as it uses the pointer, since a reload replaces the
// map behind it. Returns null for a closed database and for an index out of range.
const PresetManager::Bank* PresetManager::findBank (int bankIndex) const
{
    if (database == nullptr || ! isValidIndex (bankIndex, bankIds.size()))
        return nullptr;
    const auto bank = banks.find (bankIds.getUnchecked (bankIndex));
    return bank == banks.end() ? nullptr : &bank->second;
}

// Returns null also for a slot without a row. An empty slot that has a row gives a Preset whose
// contentId is 0, so callers that want a filled slot have to test that as well.
const PresetManager::Preset* PresetManager::findPresetAt (int bankIndex, int presetIndex) const
{
    const auto* bank = findBank (bankIndex);
    if (bank == nullptr || ! isValidIndex (presetIndex, bank->presetIds.size()))
        return nullptr;
    const auto preset = presets.find (bank->presetIds.getUnchecked (presetIndex));
    return preset == presets.end() ? nullptr : &preset->second;
}

int PresetManager::getNumBanks() const
{
    const juce::ScopedReadLock sl (lock);
    return database == nullptr ? 0 : bankIds.size();
}

// The reference leads into the model and is valid only until the next reload, so a caller that
// keeps the name has to copy it.
const juce::String& PresetManager::getBankName (int bankIndex) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* bank = findBank (bankIndex);
    return bank == nullptr ? emptyString() : bank->name;
}

int PresetManager::getBankCreatedWithVersionCode (int bankIndex) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* bank = findBank (bankIndex);
    return bank == nullptr ? -1 : bank->createdWithVersionCode;
}

const juce::String& PresetManager::getBankAllowCondition (int bankIndex) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* bank = findBank (bankIndex);
    return bank == nullptr ? emptyString() : bank->allowCondition;
}

bool PresetManager::isBankAllowed (int bankIndex) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* bank = findBank (bankIndex);
    return bank != nullptr && bank->allowed;
}

// A bank that does not exist counts as empty. With banks of variable size a single slot makes the
// bank non-empty, even a slot without content; with a fixed size the slots are always there, so
// their contents decide.
bool PresetManager::isBankEmpty (int bankIndex, bool requireEmptyName) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* bank = findBank (bankIndex);
    if (bank == nullptr)
        return true;
    if (requireEmptyName && bank->name.isNotEmpty())
        return false;
    if (presetsPerBank == 0)
        return bank->presetIds.isEmpty();

    for (const auto presetId : bank->presetIds)
    {
        const auto preset = presets.find (presetId);
        if (preset != presets.end() && preset->second.contentId != 0)
            return false;
    }
    return true;
}

juce::int64 PresetManager::getBankId (int bankIndex) const
{
    const juce::ScopedReadLock sl (lock);
    return findBank (bankIndex) == nullptr ? -1 : bankIds.getUnchecked (bankIndex);
}

// Searches the bank list in order and gives -1 for an unknown id. Ids stay the same when banks are
// moved, while indices do not.
int PresetManager::getBankIndex (juce::int64 bankId) const
{
    const juce::ScopedReadLock sl (lock);
    return database == nullptr ? -1 : bankIds.indexOf (bankId);
}

int PresetManager::getNumPresets (int bankIndex) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* bank = findBank (bankIndex);
    return bank == nullptr ? 0 : bank->presetIds.size();
}

bool PresetManager::isPresetEmpty (int bankIndex, int presetIndex) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* preset = findPresetAt (bankIndex, presetIndex);
    return preset == nullptr || preset->contentId == 0;
}

juce::String PresetManager::getPresetName (int bankIndex, int presetIndex) const
{
    return getPresetNameRef (bankIndex, presetIndex);
}

const juce::String& PresetManager::getPresetNameRef (int bankIndex, int presetIndex) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* preset = findPresetAt (bankIndex, presetIndex);
    return preset == nullptr ? emptyString() : preset->name;
}

// Gives the row id, which follows the preset when it is moved, or -1 when the slot has no row. The
// unchecked lookups in the return line rely on findPresetAt having accepted both indices.
juce::int64 PresetManager::getPresetId (int bankIndex, int presetIndex) const
{
    const juce::ScopedReadLock sl (lock);
    return findPresetAt (bankIndex, presetIndex) == nullptr ? -1 : banks.at (bankIds[bankIndex]).presetIds[presetIndex];
}

int PresetManager::getPresetFlag (int bankIndex, int presetIndex) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* preset = findPresetAt (bankIndex, presetIndex);
    return preset == nullptr ? 0 : preset->flag;
}

bool PresetManager::getPresetContent (int bankIndex, int presetIndex, juce::MemoryBlock& content) const
{
    const juce::ScopedReadLock sl (lock);
    const auto presetId = getPresetId (bankIndex, presetIndex);
    return presetId > 0 && readPresetContent (presetId, content);
}

// The reverse of getPresetId: searches the banks in order and stops at the first hit. Both output
// arguments keep their old values when the result is false.
bool PresetManager::findPreset (juce::int64 presetId, int& bankIndex, int& presetIndex) const
{
    const juce::ScopedReadLock sl (lock);
    if (database == nullptr)
        return false;

    for (int b = 0; b < bankIds.size(); ++b)
    {
        const auto bank = banks.find (bankIds.getUnchecked (b));
        if (bank == banks.end())
            continue;
        const int p = bank->second.presetIds.indexOf (presetId);
        if (p >= 0)
        {
            bankIndex = b;
            presetIndex = p;
            return true;
        }
    }
    return false;
}

// Fetches the content from the file each time, since the model keeps only its id. An unknown
// preset, an empty slot and a missing content row all give false and leave the block unchanged.
bool PresetManager::readPresetContent (juce::int64 presetId, juce::MemoryBlock& content) const
{
    const juce::ScopedReadLock sl (lock);
    const auto preset = presets.find (presetId);
    if (database == nullptr || preset == presets.end() || preset->second.contentId == 0)
        return false;

    SqlStatement statement (database, "SELECT content FROM presetcontents WHERE contentid = ?1");
    statement.bind (1, preset->second.contentId);
    if (! statement.next())
        return false;
    statement.getBlob (0, content);
    return true;
}

// The common path of the edits: begin, run the statements, commit, and bring the model up to date.
// If the statements return false, everything they wrote is undone. With reloadAfter false a
// successful edit leaves the model stale, so the caller must reload before it relies on indices or
// ids again. The caller holds the write lock.
bool PresetManager::runTransaction (const std::function<bool()>& statements, bool reloadAfter)
{
    bool committed = false;
    {
        // The inner scope ends the transaction, with a rollback if need be, before the reload
        // below reads the file. Without it the reload would see rows that are about to vanish.
        ScopedTransaction transaction (database);
        committed = transaction.isActive() && statements() && transaction.commit();
    }

    // After a rollback the model is rebuilt from what the file really holds.
    if (committed && reloadAfter)
        reload (true);
    else if (! committed)
        reload (false);
    return committed;
}

// Sends the action id followed by its indices, separated by semicolons: moving bank 1 to 3 gives
// pm_bm;1;3. JUCE delivers action messages later on the message thread, while the listener calls
// next to each broadcast run at once.
void PresetManager::broadcast (const juce::String& actionId, std::initializer_list<int> arguments)
{
    DelimitedString message (";");
    message.add (actionId);
    for (const int argument : arguments)
        message.add (argument);
    sendActionMessage (message.toString());
}

// The one announcement for everything that changes a slot in place: replacing, clearing, renaming,
// and a new flag or content.
void PresetManager::announcePresetChanged (int bankIndex, int presetIndex)
{
    broadcast (pmPresetChanged, { bankIndex, presetIndex });
    listeners.call ([&] (Listener& l) { l.presetChanged (*this, bankIndex, presetIndex); });
}

// Listeners are called with the write lock held. They may query this manager on the same thread,
// but must not wait for another thread that needs the lock.
bool PresetManager::insertBank (int bankIndex, const juce::String& name, const juce::String& allowCondition,
                                bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (! canEdit())
        return false;

    // An index out of range appends: with 3 banks, both -1 and 7 become 3. This has to be settled
    // before the transaction, as the lambda and the announcement use the corrected value.
    const int numBanks = bankIds.size();
    if (bankIndex < 0 || bankIndex > numBanks)
        bankIndex = numBanks;

    const bool committed = runTransaction (
        [&]
        {
            // Makes room first: the banks at and behind the position move up by one, so that the
            // new row does not share its index.
            if (! shiftBankIndices (true, bankIndex, true, -1, false))
                return false;
            const auto bankId = insertBankRow (bankIndex, name, build::productVersionCode, allowCondition);
            if (bankId <= 0)
                return false;
            // A bank of a fixed size gets all its slots as empty rows right away, as validateSlots
            // demands. With a variable size the limit is 0 and the bank starts without slots.
            for (int i = 0; i < presetsPerBank; ++i)
                if (insertPresetRow (bankId, i, {}, 0, 0) <= 0)
                    return false;
            return true;
        },
        true);

    if (committed && notify)
    {
        broadcast (pmBankInserted, { bankIndex });
        listeners.call ([&] (Listener& l) { l.bankInserted (*this, bankIndex); });
    }
    return committed;
}

// The slot indices are checked before the transaction begins, so bad data costs no write and no
// reload.
bool PresetManager::insertBankData (int bankIndex, const BankData& data, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (! canEdit() || ! hasValidSlotIndices (data))
        return false;

    const int numBanks = bankIds.size();
    if (bankIndex < 0 || bankIndex > numBanks)
        bankIndex = numBanks;

    const bool committed = runTransaction ([&] { return insertBankDataRows (bankIndex, data); }, true);

    if (committed && notify)
    {
        broadcast (pmBankInserted, { bankIndex });
        listeners.call ([&] (Listener& l) { l.bankInserted (*this, bankIndex); });
    }
    return committed;
}

// The index passed to listeners is the one the bank had. When they are called, the model already
// has the following bank at that position, if there was one.
bool PresetManager::deleteBank (int bankIndex, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (! canEdit() || findBank (bankIndex) == nullptr)
        return false;

    const auto bankId = bankIds.getUnchecked (bankIndex);
    const bool committed = runTransaction ([&] { return deleteBankRows (bankId, bankIndex); }, true);

    if (committed && notify)
    {
        broadcast (pmBankDeleted, { bankIndex });
        listeners.call ([&] (Listener& l) { l.bankDeleted (*this, bankIndex); });
    }
    return committed;
}

// Deletes and inserts in one transaction, so a failure keeps the old bank. Listeners get a
// deletion and an insertion at the same index, but both come after the commit, and the model holds
// the new bank already during the first.
bool PresetManager::replaceBankData (int bankIndex, const BankData& data, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (! canEdit() || findBank (bankIndex) == nullptr || ! hasValidSlotIndices (data))
        return false;

    const auto bankId = bankIds.getUnchecked (bankIndex);
    const bool committed = runTransaction (
        [&] { return deleteBankRows (bankId, bankIndex) && insertBankDataRows (bankIndex, data); }, true);

    if (committed && notify)
    {
        broadcast (pmBankDeleted, { bankIndex });
        listeners.call ([&] (Listener& l) { l.bankDeleted (*this, bankIndex); });
        broadcast (pmBankInserted, { bankIndex });
        listeners.call ([&] (Listener& l) { l.bankInserted (*this, bankIndex); });
    }
    return committed;
}

// Bounds the work of insertBankDataRows, which writes an empty row for each index left out: one
// entry with a huge index would otherwise create that many rows.
bool PresetManager::hasValidSlotIndices (const BankData& data) const
{
    const int slotLimit = hasFixedSize() ? juce::jmin (presetsPerBank, (int) maxPresetsPerBank) : maxPresetsPerBank;
    for (const auto& entry : data.presets)
        if (! isValidIndex (entry.first, slotLimit))
            return false;
    return true;
}

// Writes the bank and a row for every slot up to the highest index, without gaps. It relies on
// data.presets giving its entries in ascending order. With presets at 1 and 3, rows 0 and 2 are
// added empty; a fixed size of 5 also adds row 4. Must run inside a transaction.
bool PresetManager::insertBankDataRows (int bankIndex, const BankData& data)
{
    if (! shiftBankIndices (true, bankIndex, true, -1, false))
        return false;
    const auto bankId = insertBankRow (bankIndex, data.name, data.createdWithVersionCode, data.allowCondition);
    if (bankId <= 0)
        return false;

    int nextIndex = 0;
    for (const auto& [index, preset] : data.presets)
    {
        for (; nextIndex < index; ++nextIndex)
            if (insertPresetRow (bankId, nextIndex, {}, 0, 0) <= 0)
                return false;

        const auto contentId = insertContent (preset.content);
        if (contentId <= 0 || insertPresetRow (bankId, index, preset.name, preset.flag, contentId) <= 0)
            return false;
        nextIndex = index + 1;
    }
    for (; nextIndex < presetsPerBank; ++nextIndex)
        if (insertPresetRow (bankId, nextIndex, {}, 0, 0) <= 0)
            return false;
    return true;
}

// The contents have to go first, since they are found through the bank's preset rows. At the end
// the banks behind bankIndex move down by one to close the gap.
bool PresetManager::deleteBankRows (juce::int64 bankId, int bankIndex)
{
    SqlStatement contents (database, "DELETE FROM presetcontents WHERE contentid IN "
                                     "(SELECT contentid FROM presets WHERE bankid = ?1)");
    contents.bind (1, bankId);
    SqlStatement slots (database, "DELETE FROM presets WHERE bankid = ?1");
    slots.bind (1, bankId);
    return contents.execute() && slots.execute() && deleteBankRow (bankId) &&
           shiftBankIndices (false, bankIndex, false, -1, false);
}

bool PresetManager::renameBank (int bankIndex, const juce::String& name, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* bank = canEdit() ? findBank (bankIndex) : nullptr;
    if (bank == nullptr)
        return false;
    // An unchanged name counts as success, but writes nothing and announces nothing.
    if (bank->name == name)
        return true;

    const auto bankId = bankIds.getUnchecked (bankIndex);
    const bool committed = runTransaction ([&] { return updateBankName (bankId, name); }, true);

    if (committed && notify)
    {
        broadcast (pmBankRenamed, { bankIndex });
        listeners.call ([&] (Listener& l) { l.bankRenamed (*this, bankIndex); });
    }
    return committed;
}

// toIndex is the position the bank has afterwards, not a gap between two banks. Equal indices are
// refused with false.
bool PresetManager::moveBank (int fromIndex, int toIndex, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (! canEdit() || fromIndex == toIndex || findBank (fromIndex) == nullptr || findBank (toIndex) == nullptr)
        return false;

    const auto bankId = bankIds.getUnchecked (fromIndex);
    const bool committed = runTransaction (
        [&]
        {
            // Shifts only the banks between the two positions. Moving 1 to 3 lowers 2 and 3 to 1
            // and 2; moving 3 to 1 raises 1 and 2 to 2 and 3. Until the next statement the moved
            // bank shares its old index with a neighbour, which the schema of createDatabase
            // allows, as it declares no unique index.
            const bool shifted = fromIndex < toIndex ? shiftBankIndices (false, fromIndex, false, toIndex, true)
                                                     : shiftBankIndices (true, toIndex, true, fromIndex, false);
            return shifted && updateBankIndex (bankId, toIndex);
        },
        true);

    if (committed && notify)
    {
        broadcast (pmBankMoved, { fromIndex, toIndex });
        listeners.call ([&] (Listener& l) { l.bankMoved (*this, fromIndex, toIndex); });
    }
    return committed;
}

// Passes no content, so the new row has a NULL content id and counts as empty.
bool PresetManager::insertEmptyPreset (int bankIndex, int presetIndex, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (! canEdit() || hasFixedSize())
        return false;
    return insertPreset (bankIndex, presetIndex, {}, 0, nullptr, true, notify);
}

bool PresetManager::deletePreset (int bankIndex, int presetIndex, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (! canEdit() || hasFixedSize())
        return false;
    return erasePreset (bankIndex, presetIndex, true, notify);
}

// Without content the slot is created empty. The parameter reload hides the method of that name
// here; it is handed to runTransaction, and false suits a caller that makes several edits and
// reloads once at the end.
bool PresetManager::insertPreset (int bankIndex, int presetIndex, const juce::String& name, int flag,
                                  const juce::MemoryBlock* content, bool reload, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    // A fixed-size bank must keep exactly presetsPerBank slots.
    const auto* bank = canEdit() && ! hasFixedSize() ? findBank (bankIndex) : nullptr;
    if (bank == nullptr)
        return false;

    // As with banks, an index out of range appends the preset behind the last slot.
    const int numPresets = bank->presetIds.size();
    if (presetIndex < 0 || presetIndex > numPresets)
        presetIndex = numPresets;

    const auto bankId = bankIds.getUnchecked (bankIndex);
    const bool committed = runTransaction (
        [&]
        {
            if (! shiftPresetIndices (true, bankId, presetIndex, true, -1, false))
                return false;
            // Stays 0 when there is no content, which insertPresetRow stores as NULL.
            juce::int64 contentId = 0;
            if (content != nullptr && (contentId = insertContent (*content)) <= 0)
                return false;
            return insertPresetRow (bankId, presetIndex, name, flag, contentId) > 0;
        },
        reload);

    if (committed && notify)
    {
        broadcast (pmPresetInserted, { bankIndex, presetIndex });
        listeners.call ([&] (Listener& l) { l.presetInserted (*this, bankIndex, presetIndex); });
    }
    return committed;
}

// Works in place for banks of either kind, since the number of slots does not change. The slot
// must exist; unlike insertPreset it does not correct an index out of range. A null content
// empties the slot, and name and flag are then ignored.
bool PresetManager::replacePreset (int bankIndex, int presetIndex, const juce::String& name, int flag,
                                   const juce::MemoryBlock* content, bool reload, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* preset = canEdit() ? findPresetAt (bankIndex, presetIndex) : nullptr;
    if (preset == nullptr)
        return false;

    // The ids are copied out of the model before the transaction, because the reload inside
    // runTransaction destroys the object that preset points to.
    const auto presetId = banks.at (bankIds[bankIndex]).presetIds[presetIndex];
    const auto oldContentId = preset->contentId;
    const bool committed = runTransaction (
        [&]
        {
            // For a moment the slot refers to a content that is gone. The deferred foreign key
            // accepts that, as it is checked only at COMMIT, when the slot has its new id.
            if (oldContentId != 0 && ! deleteContent (oldContentId))
                return false;
            if (content == nullptr)
                return updatePresetName (presetId, {}) && updatePresetFlag (presetId, 0) &&
                       updatePresetContentId (presetId, -1);

            const auto contentId = insertContent (*content);
            return contentId > 0 && updatePresetContentId (presetId, contentId) && updatePresetName (presetId, name) &&
                   updatePresetFlag (presetId, flag);
        },
        reload);

    if (committed && notify)
        announcePresetChanged (bankIndex, presetIndex);
    return committed;
}

// Removes the slot itself, unlike clearPreset, and closes the gap: after deleting slot 2 of 5, the
// slots 3 and 4 become 2 and 3. Banks of a fixed size are refused, since they would end up one
// slot short.
bool PresetManager::erasePreset (int bankIndex, int presetIndex, bool reload, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* preset = canEdit() && ! hasFixedSize() ? findPresetAt (bankIndex, presetIndex) : nullptr;
    if (preset == nullptr)
        return false;

    const auto bankId = bankIds.getUnchecked (bankIndex);
    const auto presetId = banks.at (bankId).presetIds[presetIndex];
    const auto contentId = preset->contentId;
    const bool committed = runTransaction (
        [&]
        {
            return (contentId <= 0 || deleteContent (contentId)) && deletePresetRow (presetId) &&
                   shiftPresetIndices (false, bankId, presetIndex, false, -1, false);
        },
        reload);

    if (committed && notify)
    {
        broadcast (pmPresetDeleted, { bankIndex, presetIndex });
        listeners.call ([&] (Listener& l) { l.presetDeleted (*this, bankIndex, presetIndex); });
    }
    return committed;
}

// Empties the slot but keeps its row, so the other presets keep their indices and a fixed size is
// preserved. A slot that is already empty gives true without a write or an announcement.
bool PresetManager::clearPreset (int bankIndex, int presetIndex, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* preset = canEdit() ? findPresetAt (bankIndex, presetIndex) : nullptr;
    if (preset == nullptr)
        return false;
    if (preset->contentId == 0)
        return true;

    const auto presetId = banks.at (bankIds[bankIndex]).presetIds[presetIndex];
    const auto oldContentId = preset->contentId;
    const bool committed = runTransaction (
        [&]
        {
            return updatePresetName (presetId, {}) && updatePresetFlag (presetId, 0) &&
                   updatePresetContentId (presetId, -1) && deleteContent (oldContentId);
        },
        true);

    if (committed && notify)
        announcePresetChanged (bankIndex, presetIndex);
    return committed;
}

// Within one bank only, with toIndex as the final position.
bool PresetManager::movePreset (int bankIndex, int fromIndex, int toIndex, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* bank = canEdit() && fromIndex != toIndex ? findBank (bankIndex) : nullptr;
    if (bank == nullptr || ! isValidIndex (fromIndex, bank->presetIds.size()) ||
        ! isValidIndex (toIndex, bank->presetIds.size()))
        return false;

    const auto bankId = bankIds.getUnchecked (bankIndex);
    const auto presetId = bank->presetIds.getUnchecked (fromIndex);
    const bool committed = runTransaction (
        [&]
        {
            // The same scheme as in moveBank, limited to this bank's rows: moving 0 to 2 lowers
            // slots 1 and 2 to 0 and 1, and then the preset gets index 2.
            const bool shifted = fromIndex < toIndex
                                     ? shiftPresetIndices (false, bankId, fromIndex, false, toIndex, true)
                                     : shiftPresetIndices (true, bankId, toIndex, true, fromIndex, false);
            return shifted && updatePresetIndex (presetId, toIndex);
        },
        true);

    if (committed && notify)
    {
        broadcast (pmPresetMoved, { bankIndex, fromIndex, toIndex });
        listeners.call ([&] (Listener& l) { l.presetMoved (*this, bankIndex, fromIndex, toIndex); });
    }
    return committed;
}

// Changes only the content; name and flag in the row stay. It also fills an empty slot, which has
// no old content to delete.
bool PresetManager::setPresetContent (int bankIndex, int presetIndex, const juce::MemoryBlock& content, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* preset = canEdit() ? findPresetAt (bankIndex, presetIndex) : nullptr;
    if (preset == nullptr)
        return false;

    const auto presetId = banks.at (bankIds[bankIndex]).presetIds[presetIndex];
    const auto oldContentId = preset->contentId;
    const bool committed = runTransaction (
        [&]
        {
            const auto contentId = insertContent (content);
            return contentId > 0 && updatePresetContentId (presetId, contentId) &&
                   (oldContentId <= 0 || deleteContent (oldContentId));
        },
        true);

    if (committed && notify)
        announcePresetChanged (bankIndex, presetIndex);
    return committed;
}

// Refuses an empty slot, because reload ignores the name and flag of a slot without content and
// the new name would never appear. setPresetFlag refuses it for the same reason.
bool PresetManager::renamePreset (int bankIndex, int presetIndex, const juce::String& name, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* preset = canEdit() ? findPresetAt (bankIndex, presetIndex) : nullptr;
    if (preset == nullptr || preset->contentId == 0)
        return false;
    if (preset->name == name)
        return true;

    const auto presetId = banks.at (bankIds[bankIndex]).presetIds[presetIndex];
    const bool committed = runTransaction ([&] { return updatePresetName (presetId, name); }, true);

    if (committed && notify)
        announcePresetChanged (bankIndex, presetIndex);
    return committed;
}

bool PresetManager::setPresetFlag (int bankIndex, int presetIndex, int flag, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* preset = canEdit() ? findPresetAt (bankIndex, presetIndex) : nullptr;
    if (preset == nullptr || preset->contentId == 0)
        return false;
    // An unchanged flag needs no write and no reload and is not announced.
    if (preset->flag == flag)
        return true;

    const auto presetId = banks.at (bankIds[bankIndex]).presetIds[presetIndex];
    const bool committed = runTransaction ([&] { return updatePresetFlag (presetId, flag); }, true);

    if (committed && notify)
        announcePresetChanged (bankIndex, presetIndex);
    return committed;
}

// Inserting takes an index out of range as the end of the bank, while replacing needs an existing
// slot. Inserting is refused for banks of a fixed size.
bool PresetManager::storePreset (bool insert, int bankIndex, int presetIndex, const PresetData& data, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (! canEdit() || (insert && hasFixedSize()))
        return false;
    return insert ? insertPreset (bankIndex, presetIndex, data.name, data.flag, &data.content, true, notify)
                  : replacePreset (bankIndex, presetIndex, data.name, data.flag, &data.content, true, notify);
}

namespace
{
/** Optional inclusive bounds, as SQL NULL when absent, for the constant shift statements. */
void bindBounds (SqlStatement& statement, int lower, bool lowerInclusive, int upper, bool upperInclusive)
{
    // A negative bound means no limit on that side. The statements compare with >= and <=, so an
    // exclusive bound is moved inwards by one: lower 2 becomes 3, upper 5 becomes 4. The numbers 2
    // and 3 are the parameter positions in both shift statements and must match them.
    if (lower < 0)
        statement.bindNull (2);
    else
        statement.bind (2, lowerInclusive ? lower : lower + 1);

    if (upper < 0)
        statement.bindNull (3);
    else
        statement.bind (3, upperInclusive ? upper : upper - 1);
}
} // namespace

// Adds or subtracts 1 for the banks within the bounds. It only moves the others aside or closes a
// gap; the caller must place or remove the bank concerned in the same transaction, or the order is
// left with a gap or a duplicate.
bool PresetManager::shiftBankIndices (bool increment, int lower, bool lowerInclusive, int upper, bool upperInclusive)
{
    SqlStatement statement (database, "UPDATE banks SET bankindex = bankindex + ?1 "
                                      "WHERE (?2 IS NULL OR bankindex >= ?2) AND (?3 IS NULL OR bankindex <= ?3)");
    statement.bind (1, increment ? 1 : -1);
    bindBounds (statement, lower, lowerInclusive, upper, upperInclusive);
    return statement.execute();
}

// The same for the slots of one bank. The bank id is parameter 4, so that 1 to 3 mean the same as
// in the bank statement and bindBounds serves both.
bool PresetManager::shiftPresetIndices (bool increment, juce::int64 bankId, int lower, bool lowerInclusive, int upper,
                                        bool upperInclusive)
{
    SqlStatement statement (database, "UPDATE presets SET presetindex = presetindex + ?1 WHERE bankid = ?4 "
                                      "AND (?2 IS NULL OR presetindex >= ?2) AND (?3 IS NULL OR presetindex <= ?3)");
    statement.bind (1, increment ? 1 : -1).bind (4, bankId);
    bindBounds (statement, lower, lowerInclusive, upper, upperInclusive);
    return statement.execute();
}

juce::int64 PresetManager::insertBankRow (int bankIndex, const juce::String& name, int createdWithVersionCode,
                                          const juce::String& allowCondition)
{
    SqlStatement statement (database, "INSERT INTO banks (bankindex, name, created_with_version_code, allow_condition) "
                                      "VALUES (?1, ?2, ?3, ?4)");
    statement.bind (1, bankIndex).bind (2, name).bind (3, createdWithVersionCode).bind (4, allowCondition);
    // Returns the new row's id, or 0 when the insert failed; the callers take anything not
    // positive as a failure and let the transaction roll back.
    return statement.execute() ? (juce::int64) sqlite3_last_insert_rowid (database) : 0;
}

juce::int64 PresetManager::insertPresetRow (juce::int64 bankId, int presetIndex, const juce::String& name, int flag,
                                            juce::int64 contentId)
{
    SqlStatement statement (database, "INSERT INTO presets (bankid, presetindex, name, flag, contentid) "
                                      "VALUES (?1, ?2, ?3, ?4, ?5)");
    statement.bind (1, bankId).bind (2, presetIndex).bind (3, name).bind (4, flag);
    // An empty slot must be stored as NULL. A 0 would be a reference to a content row that does
    // not exist, which the foreign key rejects, while NULL is exempt from that check.
    if (contentId == 0)
        statement.bindNull (5);
    else
        statement.bind (5, contentId);
    return statement.execute() ? (juce::int64) sqlite3_last_insert_rowid (database) : 0;
}

juce::int64 PresetManager::insertContent (const juce::MemoryBlock& content)
{
    SqlStatement statement (database, "INSERT INTO presetcontents (content) VALUES (?1)");
    statement.bind (1, content);
    // The last row id is only this row's when the insert really happened.
    return statement.execute() ? (juce::int64) sqlite3_last_insert_rowid (database) : 0;
}

// Removes only the content row. The caller must also change or delete the preset that refers to it
// within the same transaction, or the foreign key makes the COMMIT fail.
bool PresetManager::deleteContent (juce::int64 contentId)
{
    SqlStatement statement (database, "DELETE FROM presetcontents WHERE contentid = ?1");
    return statement.bind (1, contentId).execute();
}

bool PresetManager::deleteBankRow (juce::int64 bankId)
{
    SqlStatement statement (database, "DELETE FROM banks WHERE bankid = ?1");
    return statement.bind (1, bankId).execute();
}

bool PresetManager::deletePresetRow (juce::int64 presetId)
{
    SqlStatement statement (database, "DELETE FROM presets WHERE presetid = ?1");
    return statement.bind (1, presetId).execute();
}

bool PresetManager::updateBankIndex (juce::int64 bankId, int bankIndex)
{
    SqlStatement statement (database, "UPDATE banks SET bankindex = ?1 WHERE bankid = ?2");
    return statement.bind (1, bankIndex).bind (2, bankId).execute();
}

bool PresetManager::updateBankName (juce::int64 bankId, const juce::String& name)
{
    SqlStatement statement (database, "UPDATE banks SET name = ?1 WHERE bankid = ?2");
    return statement.bind (1, name).bind (2, bankId).execute();
}

bool PresetManager::updatePresetIndex (juce::int64 presetId, int presetIndex)
{
    SqlStatement statement (database, "UPDATE presets SET presetindex = ?1 WHERE presetid = ?2");
    return statement.bind (1, presetIndex).bind (2, presetId).execute();
}

bool PresetManager::updatePresetName (juce::int64 presetId, const juce::String& name)
{
    SqlStatement statement (database, "UPDATE presets SET name = ?1 WHERE presetid = ?2");
    return statement.bind (1, name).bind (2, presetId).execute();
}

bool PresetManager::updatePresetFlag (juce::int64 presetId, int flag)
{
    SqlStatement statement (database, "UPDATE presets SET flag = ?1 WHERE presetid = ?2");
    return statement.bind (1, flag).bind (2, presetId).execute();
}

bool PresetManager::updatePresetContentId (juce::int64 presetId, juce::int64 contentId)
{
    SqlStatement statement (database, "UPDATE presets SET contentid = ?1 WHERE presetid = ?2");
    // Here -1 stands for no content, whereas insertPresetRow uses 0. Passing 0 to this method
    // would store it as a real reference.
    if (contentId == -1)
        statement.bindNull (1);
    else
        statement.bind (1, contentId);
    return statement.bind (2, presetId).execute();
}
} // namespace vx
