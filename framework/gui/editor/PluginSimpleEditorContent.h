#pragma once

#include "framework/core/processor/PluginCore.h"

#include <juce_events/juce_events.h>

namespace vx
{
/** The non-visual base of a product's editor content. It listens to the core and, on the first message-loop turn
    after its construction, reports preset databases that could not be opened (each report once per process).
    Message thread only. */
class PluginSimpleEditorContent : public PluginCore::Listener, private juce::AsyncUpdater
{
public:
    struct Settings
    {
        /** Whether newer factory banks are merged into the user database at construction. */
        bool upgradeUserDatabase = false;
    };

    PluginSimpleEditorContent (PluginCore& core, const Settings& settings);
    ~PluginSimpleEditorContent() override;

    void stateRestored (PluginCore& core, int mode) override;

    virtual void refresh() {}
    virtual void refreshContent() {}

    PluginCore& getCore() const noexcept { return core; }

    /** Clears the once-per-process flags of the database reports, for tests. */
    static void resetDatabaseReportsForTesting();

protected:
    void handleAsyncUpdate() override;

private:
    void reportDatabases();

    PluginCore& core;
    Settings settings;
    int numAddedBanks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSimpleEditorContent)
};
} // namespace vx
