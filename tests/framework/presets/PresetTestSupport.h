#pragma once

#include "ScratchFolder.h"

#include "framework/presets/database/PresetManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

namespace juce
{
// Readable failure output for the JUCE values the tests compare.
inline void PrintTo (const String& s, std::ostream* os)
{
    *os << '"' << s << '"';
}
inline void PrintTo (const StringArray& a, std::ostream* os)
{
    *os << "[" << a.joinIntoString (" | ") << "]";
}
inline void PrintTo (const MemoryBlock& b, std::ostream* os)
{
    *os << b.getSize() << " bytes " << String::toHexString (b.getData(), (int) jmin ((size_t) 16, b.getSize()));
}
} // namespace juce

namespace presettest
{
/** A second, plain connection to a database file, for fixtures and for looking behind the manager's back. */
class RawDatabase
{
public:
    explicit RawDatabase (const juce::File& file, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ~RawDatabase();

    bool exec (const juce::String& sql);
    std::vector<juce::StringArray> rows (const juce::String& sql);
    juce::int64 scalar (const juce::String& sql);
    sqlite3* get() const noexcept { return db; }

private:
    sqlite3* db = nullptr;
};

/** The file's schema, the manager's layout rules and (when given) the manager's model all agree. */
::testing::AssertionResult databaseIsConsistent (const juce::File& file, int presetsPerBank,
                                                 const vx::PresetManager* model = nullptr);

juce::MemoryBlock makeContent (int seed, int size = 64);
vx::PresetManager::PresetData makePreset (const juce::String& name, int seed, int flag = 0);

/** A binary state as the core packs it: a "setup" element of the product's effect, told apart by its seed. */
juce::MemoryBlock makeState (int seed);
/** A preset whose content is makeState (seed), as the exchange documents expect. */
vx::PresetManager::PresetData makeStatePreset (const juce::String& name, int seed, int flag = 0);

/** What the sqlite3 program dumps of the file, with its user version: equal dumps mean equal databases. A dump that
    is not whole (sqlite3 cannot be started, fails, or finds the file damaged or without tables) fails the test and
    equals no other dump. */
juce::String databaseDump (const juce::File& file);

/** The file's size and MD5, or "missing": equal digests mean the file was not touched. */
juce::String fileDigest (const juce::File& file);

/** Records listener calls and action messages as text, in the order they came. */
class Recorder : public vx::PresetManager::Listener, public juce::ActionListener
{
public:
    explicit Recorder (vx::PresetManager& manager);
    ~Recorder() override;

    /** Pumps the message loop so the asynchronous action messages arrive. */
    juce::StringArray takeMessages();
    juce::StringArray takeCalls();

    void databaseOpened (vx::PresetManager&) override { calls.add ("databaseOpened"); }
    void databaseClosed (vx::PresetManager&) override { calls.add ("databaseClosed"); }
    void bankInserted (vx::PresetManager&, int b) override { add ("bankInserted", { b }); }
    void bankDeleted (vx::PresetManager&, int b) override { add ("bankDeleted", { b }); }
    void bankEdited (vx::PresetManager&, int b) override { add ("bankEdited", { b }); }
    void bankRenamed (vx::PresetManager&, int b) override { add ("bankRenamed", { b }); }
    void bankMoved (vx::PresetManager&, int f, int t) override { add ("bankMoved", { f, t }); }
    void presetInserted (vx::PresetManager&, int b, int p) override { add ("presetInserted", { b, p }); }
    void presetDeleted (vx::PresetManager&, int b, int p) override { add ("presetDeleted", { b, p }); }
    void presetChanged (vx::PresetManager&, int b, int p) override { add ("presetChanged", { b, p }); }
    void presetMoved (vx::PresetManager&, int b, int f, int t) override { add ("presetMoved", { b, f, t }); }
    void allowedBanksChanged (vx::PresetManager&) override { calls.add ("allowedBanksChanged"); }
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

private:
    vx::PresetManager& manager;
    juce::StringArray calls, messages;

    void add (const char* name, std::initializer_list<int> args);
};

/** The names of a bank's slots in order, empty slots as "". */
juce::StringArray presetNames (const vx::PresetManager& manager, int bankIndex);
juce::StringArray bankNames (const vx::PresetManager& manager);
} // namespace presettest
