// Preset database figures on a user database of 100 banks of 128 presets: opening it, reading one preset's content and
// storing one preset. Prints "name value unit" lines.
#include "framework/presets/database/PresetManager.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
// 100 · 128 = 12800 presets of 2048 bytes make 25 MiB of content, before names and indexes.
constexpr int numBanks = 100;
constexpr int presetsPerBank = 128;
constexpr int contentSize = 2048;

// Fills the block with a rising byte ramp whose start depends on the seed: seed 1 starts at 131
// and wraps to 0 at index 125. As 131 is odd, 256 consecutive seeds give 256 different ramps;
// after that they repeat.
juce::MemoryBlock makeContent (int seed)
{
    juce::MemoryBlock block (contentSize);
    for (int i = 0; i < contentSize; ++i)
        block[(size_t) i] = (char) ((seed * 131 + i) & 0xff);
    return block;
}

/** Fills the database in one transaction; through the manager every insert would reload the whole model. */
bool fill (const juce::File& file)
{
    if (! vx::PresetManager::createDatabase (file))
        return false;
    // Opened without the create flag, so this relies on createDatabase having made the file and
    // its tables just before.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;

    // Groups 100 bank rows and 2 · 12800 content and preset rows into a single commit. Without it
    // SQLite would commit each of the 25700 inserts on its own, which would dominate the setup
    // time.
    sqlite3_exec (db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* bank = nullptr;
    sqlite3_stmt* content = nullptr;
    sqlite3_stmt* preset = nullptr;
    sqlite3_prepare_v2 (db, "INSERT INTO banks (bankindex, name, created_with_version_code) VALUES (?1, ?2, 66053)", -1,
                        &bank, nullptr);
    sqlite3_prepare_v2 (db, "INSERT INTO presetcontents (content) VALUES (?1)", -1, &content, nullptr);
    sqlite3_prepare_v2 (db,
                        "INSERT INTO presets (bankid, presetindex, name, flag, contentid) VALUES (?1, ?2, ?3, 0, ?4)",
                        -1, &preset, nullptr);
    for (int b = 0; b < numBanks; ++b)
    {
        const auto bankName = "Bank " + juce::String (b);
        sqlite3_bind_int (bank, 1, b);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the
        // lifetime of the string.
        sqlite3_bind_text (bank, 2, bankName.toRawUTF8(), -1, SQLITE_TRANSIENT);
        sqlite3_step (bank);
        // A stepped statement has to be reset before new values can be bound to it in the next
        // round.
        sqlite3_reset (bank);
        // Read now, because the content and preset inserts below replace the connection's last row
        // id.
        const auto bankId = sqlite3_last_insert_rowid (db);

        for (int p = 0; p < presetsPerBank; ++p)
        {
            // The seed is the running number of the preset: bank 2, slot 5 gives 2 · 128 + 5 =
            // 261.
            const auto block = makeContent (b * presetsPerBank + p);
            sqlite3_bind_blob (content, 1, block.getData(), (int) block.getSize(), SQLITE_TRANSIENT);
            sqlite3_step (content);
            sqlite3_reset (content);
            const auto name = "Preset " + juce::String (b) + "." + juce::String (p);
            sqlite3_bind_int64 (preset, 1, bankId);
            sqlite3_bind_int (preset, 2, p);
            sqlite3_bind_text (preset, 3, name.toRawUTF8(), -1, SQLITE_TRANSIENT);
            // The last insert at this point is the content row, so this links the preset to the
            // content just stored. Another insert in between would break the link.
            sqlite3_bind_int64 (preset, 4, sqlite3_last_insert_rowid (db));
            sqlite3_step (preset);
            sqlite3_reset (preset);
        }
    }
    // sqlite3_close refuses to close a connection that still has prepared statements, so all three
    // are finalized first.
    sqlite3_finalize (bank);
    sqlite3_finalize (content);
    sqlite3_finalize (preset);
    const bool ok = sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close (db);
    return ok;
}

// Times each call separately and passes it the run number. nth_element puts only the middle value
// in place, without a full sort. For 7 runs that is the fourth smallest; for 60 runs it is index
// 30, the upper of the two middle values. runs must be at least 1.
template <typename Function>
double medianMicroseconds (int runs, Function&& function)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        function (i);
        times.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element (times.begin(), times.begin() + runs / 2, times.end());
    return times[(size_t) runs / 2];
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kest-presets-bench-" + juce::String (juce::Time::currentTimeMillis()));
    folder.createDirectory();
    const auto file = folder.getChildFile ("presets.db");
    // Without a complete database no figure would mean anything, so the run ends here and removes
    // its folder first.
    if (! fill (file))
    {
        std::fprintf (stderr, "cannot build the database\n");
        folder.deleteRecursively();
        return 1;
    }

    int failures = 0;
    // A new manager is built for each run, so construction and destruction are timed along with
    // the opening.
    const double openUs = medianMicroseconds (7,
                                              [&] (int)
                                              {
                                                  vx::PresetManager manager ("Kest Arvel", 0, file);
                                                  failures += manager.open (true, false) ? 0 : 1;
                                              });

    // This manager stays open for both the read and the store figures, so neither includes opening
    // the database.
    vx::PresetManager manager ("Kest Arvel", 0, file);
    failures += manager.open (true, false) ? 0 : 1;

    // The fixed seed repeats the same picks from run to run with the same standard library. Both
    // bounds are inclusive, hence the - 1.
    std::mt19937 random (7);
    std::uniform_int_distribution<int> bankOf (0, numBanks - 1), slotOf (0, presetsPerBank - 1);
    juce::MemoryBlock content;
    // The block is reused across the 2000 reads, and the two random draws are part of each timed
    // call.
    const double readUs = medianMicroseconds (
        2000, [&] (int) { failures += manager.getPresetContent (bankOf (random), slotOf (random), content) ? 0 : 1; });

    // Building the 2048-byte content falls inside the timed call too. The picks can hit the same
    // slot twice, and the run number in the name and content keeps neighbouring stores different.
    const double storeUs =
        medianMicroseconds (60,
                            [&] (int i)
                            {
                                vx::PresetManager::PresetData data;
                                data.name = "Stored " + juce::String (i);
                                data.content = makeContent (i);
                                failures +=
                                    manager.storePreset (false, bankOf (random), slotOf (random), data, false) ? 0 : 1;
                            });

    // Times are in microseconds: opening and storing are divided by 1000 for milliseconds, while
    // the read is printed as it is.
    std::printf ("presets_open_100x128 %.2f ms\n", openUs / 1000.0);
    std::printf ("presets_content_read %.2f us\n", readUs);
    std::printf ("presets_store %.2f ms\n", storeUs / 1000.0);

    manager.close();
    folder.deleteRecursively();
    if (failures != 0)
        std::fprintf (stderr, "%d operations failed\n", failures);
    return failures == 0 ? 0 : 1;
}
