/*
 * Ties an editor's content to its core and tells the user, by message box, when the factory or
 * user preset database cannot be used as it should. Construction registers with the core and posts
 * an asynchronous update; that update runs the database reports and then refresh(). A restored
 * state takes a shorter path, straight to refreshContent(). The flags that limit the reports
 * belong to the process, not to an instance, so a second editor does not repeat them.
 */
#include "framework/gui/editor/PluginSimpleEditorContent.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/presets/database/PresetManager.h"

#include <atomic>

namespace vx
{
namespace
{
std::atomic<bool> factoryReportShown { false };
std::atomic<bool> userReportShown { false };

// True for the first caller only: that call finds false and stores true, the next finds true and
// gets false. Test and set are one atomic step.
bool setOnce (std::atomic<bool>& flag)
{
    bool expected = false;
    return flag.compare_exchange_strong (expected, true);
}

// A missing manager counts as a database that is not open, so callers report both alike.
bool isOpen (const PresetManager* manager)
{
    return manager != nullptr && manager->isOpen();
}

// Without a manager the path is put together from folder and file name, so the report can still
// tell a missing file from an unreadable one.
juce::File databaseFile (const PresetManager* manager, const juce::File& folder, const juce::String& fileName)
{
    return manager != nullptr ? manager->getDatabaseFile() : folder.getChildFile (fileName);
}
} // namespace

PluginSimpleEditorContent::PluginSimpleEditorContent (PluginCore& c, const Settings& s)
    : core (c)
    , settings (s)
{
    // Merging newer factory banks needs the preset manager's upgrade; no product asks for it yet.
    numAddedBanks = 0;
    core.addListener (this);
    // Deferred because the derived part does not exist yet: called from here, refresh() would run
    // the empty base version, and the cast to Component in reportDatabases() could not find the
    // derived class.
    triggerAsyncUpdate();
}

PluginSimpleEditorContent::~PluginSimpleEditorContent()
{
    core.removeListener (this);
    // An update still queued, as when the editor closes at once, must not reach a destroyed
    // object.
    cancelPendingUpdate();
}

void PluginSimpleEditorContent::stateRestored (PluginCore&, int)
{
    refreshContent();
}

void PluginSimpleEditorContent::resetDatabaseReportsForTesting()
{
    factoryReportShown = false;
    userReportShown = false;
}

void PluginSimpleEditorContent::handleAsyncUpdate()
{
    reportDatabases();
    refresh();
}

void PluginSimpleEditorContent::reportDatabases()
{
    auto* resources = PluginResources::getInstance();
    // Returns before any flag is set, so a later editor can still report.
    if (resources == nullptr)
        return;

    DialogPresenter::Message box;
    box.title = "Kest Arvel error";
    // This class is no component itself; the cast yields one when the derived class is, otherwise
    // null.
    box.associatedComponent = dynamic_cast<juce::Component*> (this);

    const auto* factory = resources->getFactoryPresetManager();
    if (! isOpen (factory))
    {
        const auto file =
            databaseFile (factory, resources->getSystemFolder(), resources->getSettings().factoryDatabaseFileName);
        box.message = file.existsAsFile()
                          ? "Installation corrupted! The database of factory presets is malformed.\n\nRe-run the "
                            "installer to fix the problem"
                          : "Installation corrupted! The database of factory presets is missing.\n\nRe-run the "
                            "installer to fix the problem";
        // The flag is spent only once there is something to report.
        if (setOnce (factoryReportShown))
            DialogPresenter::get().showMessageAsync (box);
    }

    const auto* user = resources->getUserPresetManager();
    if (! isOpen (user))
    {
        const auto file =
            databaseFile (user, resources->getUserFolder(), resources->getSettings().userDatabaseFileName);
        juce::File target;
        if (file.existsAsFile())
        {
            // The real reason (a lock, the permissions, a full disk): a file that is no database of presets has
            // been set aside and made anew at start, so what remains is seldom the file's own fault.
            const auto reason = user != nullptr && user->getOpenError().isNotEmpty() ? user->getOpenError()
                                                                                     : juce::String ("unknown reason");
            box.message = "The database of presets cannot be opened:\n" + reason +
                          "\n\nIts presets cannot be used "
                          "in this session. The file is left as it is:\n" +
                          file.getFullPathName();
            target = file;
        }
        else
        {
            // There is no file to reveal, so the folder that should hold it is shown.
            target = file.getParentDirectory();
            box.message = "The database of presets cannot be created.\n\nCheck that you have write permissions for "
                          "the following folder:\n" +
                          target.getFullPathName();
        }
        // This flag also covers the read-only report below, so a process shows at most one of the
        // two until the flags are reset.
        if (setOnce (userReportShown))
        {
            // The box names the path itself, so a file browser that cannot be opened leaves the user no worse off.
            (void) DialogPresenter::get().revealToUser (target);
            DialogPresenter::get().showMessageAsync (box);
        }
    }
    else if (! user->isWritable() && user->getReadOnlyReason().isNotEmpty() && setOnce (userReportShown))
    {
        // setOnce() stands last in the condition, so a writable database leaves the flag unspent.
        box.message = "The database of presets is open for reading only:\n" + user->getReadOnlyReason() +
                      "\n\nIts presets can be loaded, but none can be saved, renamed, deleted or imported in this "
                      "session. The file is left as it is:\n" +
                      user->getDatabaseFile().getFullPathName();
        DialogPresenter::get().showMessageAsync (box);
    }

    if (numAddedBanks > 0)
    {
        box.title = "New banks added!";
        box.message = juce::String (numAddedBanks) +
                      " new factory banks have been found and\nhave been added at the bottom of your bank list";
        numAddedBanks = 0;
        DialogPresenter::get().showMessageAsync (box);
    }
}
} // namespace vx
