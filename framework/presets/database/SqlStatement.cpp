/*
 * Wraps one prepared SQLite statement so that errors gather in flags instead of needing a check
 * after every call. A caller chains the bind calls, steps with next or execute, reads the columns
 * of the current row and asks hasFailed once at the end. A failed prepare leaves no statement, so
 * binds do nothing; a failed bind or step is remembered, and later steps refuse to run.
 */
#include "framework/presets/database/SqlStatement.h"

namespace vx
{
SqlStatement::SqlStatement (sqlite3* db, const char* sql)
    : database (db)
{
    if (database == nullptr || sqlite3_prepare_v2 (database, sql, -1, &statement, nullptr) != SQLITE_OK)
    {
        // Finalising a null statement does nothing, so this branch also serves a null database.
        sqlite3_finalize (statement);
        statement = nullptr;
    }
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize (statement);
}

SqlStatement& SqlStatement::checkBind (int resultCode)
{
    // The flag is only set here and not cleared, so a good bind after a bad one cannot hide the
    // failure.
    if (resultCode != SQLITE_OK)
        bindFailed = true;
    return *this;
}

SqlStatement& SqlStatement::bind (int index, juce::int64 value)
{
    return statement == nullptr ? *this : checkBind (sqlite3_bind_int64 (statement, index, (sqlite3_int64) value));
}

SqlStatement& SqlStatement::bind (int index, int value)
{
    return statement == nullptr ? *this : checkBind (sqlite3_bind_int (statement, index, value));
}

SqlStatement& SqlStatement::bind (int index, const juce::String& text)
{
    if (statement == nullptr)
        return *this;
    const auto utf8 = text.toUTF8();
    // The byte size counts the terminating zero, hence the minus 1: "abc" has size 4 and binds 3
    // bytes. SQLITE_TRANSIENT makes SQLite copy them, as the caller's string may be gone before
    // the statement is stepped.
    return checkBind (sqlite3_bind_text64 (statement, index, utf8.getAddress(), (sqlite3_uint64) utf8.sizeInBytes() - 1,
                                           SQLITE_TRANSIENT, SQLITE_UTF8));
}

SqlStatement& SqlStatement::bind (int index, const juce::MemoryBlock& blob)
{
    if (statement == nullptr)
        return *this;
    // sqlite3_bind_blob with no data binds NULL, which a NOT NULL column refuses.
    if (blob.isEmpty())
        return checkBind (sqlite3_bind_zeroblob (statement, index, 0));
    return checkBind (
        sqlite3_bind_blob64 (statement, index, blob.getData(), (sqlite3_uint64) blob.getSize(), SQLITE_TRANSIENT));
}

SqlStatement& SqlStatement::bindNull (int index)
{
    return statement == nullptr ? *this : checkBind (sqlite3_bind_null (statement, index));
}

bool SqlStatement::next()
{
    if (! isValid() || stepFailed)
    {
        stepFailed = true;
        return false;
    }
    // Stepping a finished statement would run it again.
    if (finished)
        return false;

    const int result = sqlite3_step (statement);
    if (result == SQLITE_ROW)
        return true;
    // Any other code, a busy database included, ends the statement as failed.
    if (result != SQLITE_DONE)
        stepFailed = true;
    finished = true;
    return false;
}

bool SqlStatement::execute()
{
    while (next())
    {
    }
    return ! hasFailed();
}

int SqlStatement::getInt (int column) const
{
    return sqlite3_column_int (statement, column);
}

juce::int64 SqlStatement::getInt64 (int column) const
{
    return (juce::int64) sqlite3_column_int64 (statement, column);
}

bool SqlStatement::isNull (int column) const
{
    return sqlite3_column_type (statement, column) == SQLITE_NULL;
}

juce::String SqlStatement::getText (int column) const
{
    // The text is fetched before its size because fetching may convert the value to UTF-8, and the
    // size must be that of the converted form.
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    const int size = sqlite3_column_bytes (statement, column);
    return text == nullptr ? juce::String() : juce::String::fromUTF8 (text, size);
}

void SqlStatement::getBlob (int column, juce::MemoryBlock& blob) const
{
    const void* data = sqlite3_column_blob (statement, column);
    const int size = sqlite3_column_bytes (statement, column);
    // Emptied first, so a NULL or zero-length column does not leave an earlier row's bytes behind.
    blob.reset();
    if (data != nullptr && size > 0)
        blob.append (data, (size_t) size);
}

bool SqlStatement::execute (sqlite3* database, const char* sql)
{
    return database != nullptr && sqlite3_exec (database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace vx
