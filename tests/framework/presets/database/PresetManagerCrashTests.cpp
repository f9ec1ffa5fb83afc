/*
 * Checks that presets a process has reported as saved are still in the database after that process
 * is killed with SIGKILL. Each round starts a child program on the one shared file, reads its
 * progress from a pipe, kills it after a random delay and collects the numbers it printed. The
 * test then reopens the file, which must be consistent and hold every reported preset. The
 * database is kept from round to round, so later kills hit a file that has already been through
 * earlier ones.
 */
#include "PresetTestSupport.h"

#include <csignal>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace presettest;
using vx::PresetManager;

namespace
{
/** Runs the saving child for about killAfterMs, kills it with SIGKILL and gives the numbers it reported saved. */
juce::Array<int> runAndKill (const juce::File& database, const juce::String& tag, int killAfterMs)
{
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return {};

    const pid_t child = fork();
    if (child == 0)
    {
        dup2 (pipeEnds[1], STDOUT_FILENO);
        close (pipeEnds[0]);
        close (pipeEnds[1]);
        execl (KEST_PRESET_CRASH_CHILD, KEST_PRESET_CRASH_CHILD, database.getFullPathName().toRawUTF8(),
               tag.toRawUTF8(), (char*) nullptr);
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, and the normal exit status makes the signal check below fail.
        _exit (127);
    }
    // Unless the parent's copy of the write end is closed, read would not see the end of the
    // stream after the child's death.
    close (pipeEnds[1]);

    // Keep draining the pipe so the child never blocks on a full one before the kill.
    juce::MemoryOutputStream output;
    const auto readSome = [&] (int timeoutMs)
    {
        pollfd fd { pipeEnds[0], POLLIN, 0 };
        if (poll (&fd, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const auto n = read (pipeEnds[0], buffer, sizeof (buffer));
        if (n <= 0)
            return false;
        output.write (buffer, (size_t) n);
        return true;
    };

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) killAfterMs;
    while (juce::Time::getMillisecondCounter() < deadline)
        readSome ((int) (deadline - juce::Time::getMillisecondCounter()));
    kill (child, SIGKILL);
    // What the child wrote before the kill stays in the pipe and still counts.
    while (readSome (1000))
    {
    }
    close (pipeEnds[0]);

    int status = 0;
    waitpid (child, &status, 0);
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "the child ended before the kill";

    // Only whole lines count: the kill may cut the last one.
    juce::Array<int> saved;
    auto lines = juce::StringArray::fromLines (output.toString());
    // A line cut from "saved 12" to "saved 1" would otherwise count as preset 1.
    if (! output.toString().endsWithChar ('\n'))
        lines.remove (lines.size() - 1);
    for (const auto& line : lines)
        if (line.startsWith ("saved "))
            saved.add (line.fromFirstOccurrenceOf (" ", false, false).getIntValue());
    return saved;
}
} // namespace

TEST (PresetManagerCrash, EveryCommittedEditSurvivesAKillAtAnyMoment)
{
    vx::test::ScratchFolder folder;
    const auto file = folder.getChildFile ("presets.db");
    ASSERT_TRUE (PresetManager::createDatabase (file));
    {
        PresetManager maker ("Kest Arvel", 0, file);
        ASSERT_TRUE (maker.open (true, false));
        ASSERT_TRUE (maker.insertBank (-1, "Saved", "", false));
    }

    std::mt19937 random (1234);
    std::uniform_int_distribution<int> delayMs (40, 400);
    int totalSaved = 0;
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        // The tag keeps the names of the rounds apart in the one bank, as in r3-7.
        const juce::String tag ("r" + juce::String (round));
        const auto saved = runAndKill (file, tag, delayMs (random));
        totalSaved += saved.size();

        ASSERT_TRUE (databaseIsConsistent (file, 0));

        PresetManager check ("Kest Arvel", 0, file);
        ASSERT_TRUE (check.open (true, false));
        ASSERT_TRUE (databaseIsConsistent (file, 0, &check));

        std::map<juce::String, int> slots;
        for (int p = 0; p < check.getNumPresets (0); ++p)
            slots[check.getPresetName (0, p)] = p;
        for (const int n : saved)
        {
            const auto name = tag + "-" + juce::String (n);
            const auto slot = slots.find (name);
            // Only reported presets are looked up: one committed just before the kill may be
            // present without its report.
            ASSERT_TRUE (slot != slots.end()) << name << " was reported saved but is missing";
            juce::MemoryBlock content;
            ASSERT_TRUE (check.getPresetContent (0, slot->second, content));
            // The expected size depends on the name: r0-12 has 5 characters, so 2200 bytes.
            EXPECT_EQ (content.getSize(), (size_t) name.length() * 440) << name << " lost its second edit";
        }
    }
    // Without this, a run in which no child saved anything would pass.
    EXPECT_GT (totalSaved, 0);
    RecordProperty ("presetsSaved", totalSaved);
}
