#pragma once

#include <juce_core/juce_core.h>
#include <sqlite3.h>

namespace vx
{
/** One prepared SQLite statement, finalised when it goes out of scope.

    The statement text is a constant; every value goes in through a bind call. A failed prepare or bind makes the
    statement invalid, and every later step on it fails, so a caller can bind a whole row and check once.
    Used on the thread that owns the connection. */
class SqlStatement
{
public:
    SqlStatement (sqlite3* database, const char* sql);
    ~SqlStatement();

    SqlStatement (const SqlStatement&) = delete;
    SqlStatement& operator= (const SqlStatement&) = delete;

    /** Whether preparing and every bind so far succeeded. */
    bool isValid() const noexcept { return statement != nullptr && ! bindFailed; }

    /** Parameters are numbered from 1. */
    SqlStatement& bind (int index, juce::int64 value);
    SqlStatement& bind (int index, int value);
    SqlStatement& bind (int index, const juce::String& text);
    /** An empty block is bound as a zero-length blob, never as NULL. */
    SqlStatement& bind (int index, const juce::MemoryBlock& blob);
    SqlStatement& bindNull (int index);

    /** Steps once: true when a row came back. A finished or failed statement gives false; see hasFailed. */
    bool next();

    /** Steps a statement that gives no rows to its end; true when it completed. */
    bool execute();

    /** Whether preparing, a bind or a step failed. */
    bool hasFailed() const noexcept { return ! isValid() || stepFailed; }

    int getInt (int column) const;
    juce::int64 getInt64 (int column) const;
    bool isNull (int column) const;
    juce::String getText (int column) const;
    /** Replaces the block's data with the column's bytes. */
    void getBlob (int column, juce::MemoryBlock& blob) const;

    /** Runs one constant statement with no values and no rows; true when it completed. */
    static bool execute (sqlite3* database, const char* sql);

private:
    sqlite3* database;
    sqlite3_stmt* statement = nullptr;
    bool bindFailed = false;
    bool stepFailed = false;
    bool finished = false;

    SqlStatement& checkBind (int resultCode);
};
} // namespace vx
