/*
 * Finds the user's home folder through the system's user database, and makes sure a folder exists
 * and can be written to, asking before a file in its place is deleted.
 */
#include "framework/core/resources/FolderUtilities.h"

#include "framework/core/ui/DialogPresenter.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace vx
{
juce::File getRealUserHomeDirectory()
{
    const long suggested = sysconf (_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer ((size_t) (suggested > 0 ? suggested : 16384));
    passwd entry {};
    passwd* found = nullptr;

    // ERANGE means the entry did not fit, so the buffer doubles and the lookup is repeated.
    // Starting from 16384 bytes, it stops growing after six doublings, at 1 MiB.
    while (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1 << 20)
        buffer.resize (buffer.size() * 2);

    // The path points into the buffer, so it is turned into a File before the buffer goes away. A
    // relative path is not accepted.
    if (found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return juce::File (juce::CharPointer_UTF8 (found->pw_dir));

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

bool ensureWritableFolder (const juce::File& folder, const juce::String& appName)
{
    if (folder.isDirectory() && folder.hasWriteAccess())
        return true;

    if (folder.existsAsFile())
    {
        DialogPresenter::Question question;
        question.icon = juce::MessageBoxIconType::WarningIcon;
        question.title = appName.isNotEmpty() ? appName + " alert!" : juce::String ("Warning!");
        question.message = "The following path must be a folder, but it appears to be a file instead:\n" +
                           folder.getFullPathName() + "\nDelete the file and create the folder in its place?";
        if (! DialogPresenter::get().askOkCancel (question))
            return false;
        folder.deleteFile();
    }

    if (! folder.exists())
        folder.createDirectory();

    // The results of deleting and creating are not looked at above; this final test of the disk
    // decides for both.
    return folder.isDirectory() && folder.hasWriteAccess();
}
} // namespace vx
