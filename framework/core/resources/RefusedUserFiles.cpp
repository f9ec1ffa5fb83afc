#include "framework/core/resources/RefusedUserFiles.h"

#include "framework/core/ui/DialogPresenter.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/core/utilities/WholeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vx
{
namespace
{
struct Collected
{
    juce::CriticalSection lock;
    juce::StringArray lines;
    bool presented = false;
};

Collected& collected()
{
    static Collected c;
    return c;
}

std::atomic<juce::LookAndFeel*> presentingLook { nullptr };

// The messages on the screen, message thread only.
juce::Array<juce::Component::SafePointer<juce::Component>>& shownMessages()
{
    static juce::Array<juce::Component::SafePointer<juce::Component>> shown;
    return shown;
}

juce::String sentence (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.endsWithChar ('.') ? trimmed : trimmed + ".";
}

void showLines (const juce::StringArray& lines, juce::LookAndFeel* lookAndFeel, juce::Component* associated)
{
    DialogPresenter::Message box;
    box.title = RefusedUserFiles::messageTitle;
    box.message = "Kest Arvel could not use these files of its user folder and goes on with defaults in their "
                  "place:\n\n" +
                  lines.joinIntoString ("\n\n");
    box.buttonText = "OK";
    box.associatedComponent = associated;
    box.lookAndFeel = lookAndFeel;
    DialogPresenter::get().showMessageAsync (box);

    // The presenter shows it modally at once: it is the modal window of that title, when there is one.
    if (auto* shown = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
        if (shown->getName() == RefusedUserFiles::messageTitle)
            shownMessages().add (shown);
}

void presentLater()
{
    juce::MessageManager::callAsync ([] { RefusedUserFiles::presentPending (presentingLook.load(), nullptr); });
}

void addLine (const juce::String& line)
{
    bool late = false;
    {
        const juce::ScopedLock sl (collected().lock);
        collected().lines.add (line);
        late = collected().presented;
    }
    if (late)
        presentLater();
}

/** Renames without ever replacing what is at the target; errno tells why it failed. */
bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName(), target = to.getFullPathName();
    if (::renameat2 (AT_FDCWD, source.toRawUTF8(), AT_FDCWD, target.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: only a target found free is used.
    if (to.exists())
    {
        errno = EEXIST;
        return false;
    }
    return ::rename (source.toRawUTF8(), target.toRawUTF8()) == 0;
}

/** Moves from to the first free name of its series, trying the next one when another has just been taken. */
juce::File moveToFreeName (const juce::File& from, int& error)
{
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const auto kept = RefusedUserFiles::firstFreeName (from);
        if (renameWithoutReplacing (from, kept))
            return kept;
        error = errno;
        if (error != EEXIST)
            break;
    }
    return {};
}
} // namespace

juce::File RefusedUserFiles::firstFreeName (const juce::File& file)
{
    const auto base = file.getFullPathName() + ".refused";
    for (int n = 1;; ++n)
    {
        const juce::File candidate (n == 1 ? base : base + "-" + juce::String (n));
        if (! candidate.exists() && ! candidate.isSymbolicLink())
            return candidate;
    }
}

juce::File RefusedUserFiles::moveAside (const juce::File& file, const juce::String& reason,
                                        const juce::StringArray& companionSuffixes)
{
    int error = 0;
    const auto kept = moveToFreeName (file, error);
    const auto head = inQuotes (file.getFileName()) + ": " + sentence (reason);
    if (kept == juce::File())
    {
        addLine (head + " It could not be moved aside (" + juce::String (std::strerror (error)) +
                 "), so it is left as it is and not used.");
        return {};
    }

    // A database's journal must not meet the new database made in its place.
    for (const auto& suffix : companionSuffixes)
    {
        const juce::File companion (file.getFullPathName() + suffix);
        if (companion.exists() && ! renameWithoutReplacing (companion, juce::File (kept.getFullPathName() + suffix)))
            moveToFreeName (companion, error);
    }

    addLine (head + " It is kept as " + inQuotes (kept) + ".");
    return kept;
}

juce::File RefusedUserFiles::keepAside (const juce::File& folder, const juce::String& name, const juce::String& text,
                                        const juce::String& what, const juce::String& reason)
{
    const auto kept = firstFreeName (folder.getChildFile (name));
    const auto written = WholeFileWriter::writeText (kept, text);
    const auto head = what + ": " + sentence (reason);
    if (written.failed())
    {
        addLine (head + " It could not be kept: " + sentence (written.getErrorMessage()));
        return {};
    }
    addLine (head + " It is kept in " + inQuotes (kept) + ".");
    return kept;
}

void RefusedUserFiles::presentPending (juce::LookAndFeel* lookAndFeel, juce::Component* associatedComponent)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::StringArray lines;
    {
        const juce::ScopedLock sl (collected().lock);
        if (! collected().presented)
            presentingLook = lookAndFeel;
        collected().presented = true;
        lines.swapWith (collected().lines);
    }
    if (! lines.isEmpty())
        showLines (lines, presentingLook.load(), associatedComponent);
}

void RefusedUserFiles::closeMessages()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto shown = std::move (shownMessages());
    shownMessages().clear();
    for (auto& message : shown)
        delete message.getComponent();
}

juce::StringArray RefusedUserFiles::getPendingLines()
{
    const juce::ScopedLock sl (collected().lock);
    return collected().lines;
}

void RefusedUserFiles::resetForTesting()
{
    const juce::ScopedLock sl (collected().lock);
    collected().lines.clear();
    collected().presented = false;
    presentingLook = nullptr;
}
} // namespace vx
