/*
 * Changes parameters through a core by setters, user gestures, host automation and state restores,
 * and checks what listeners, the engine, the undo history and the host get to see. Listeners write
 * to a log in the order they are called, and HostView collects the events a host would receive.
 * Tests that need parameters put a UsingParameterSetups in scope before building the core, so that
 * its setup has them. A gesture shuts out host values while it is open and by default adds an undo
 * entry when it ends. Values set on a worker reach the core only after a pump, unless the core
 * renders offline.
 */
#include "CoreTestParameters.h"

#include "framework/core/processor/PluginCore.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace
{
// `mode` has indices 0 to 4, so normalised 0.25 is index 1, 0.5 is index 2 and 1.0 is index 4.
// `meter` is not persistent and `lock` is excluded from presets, so by default neither makes the
// core dirty.
const ParameterKey mode { 0, "mode" }, meter { 0, "meter" }, lock { 0, "lock" };

/** Records what it hears under its own name, and can act from inside a notification. */
struct Named : PluginCore::Listener
{
    Named (juce::String n, juce::StringArray& l)
        : name (std::move (n))
        , log (l)
    {
    }
    void dirtyChanged (PluginCore&) override
    {
        log.add (name + " dirty");
        // Runs after the entry is logged, so a listener that removes itself here has still left
        // its trace.
        if (onDirty)
            onDirty();
    }
    using PluginCore::Listener::parameterChanged;
    void parameterChanged (PluginCore&, const ParameterKey& key, void* sender) override
    {
        log.add (name + " changed " + key.name + (sender != nullptr ? " by sender" : ""));
    }
    void undoHistoryChanged (PluginCore&) override { log.add (name + " undo"); }
    void parameterGestureBegan (PluginCore&, const ParameterKey& key) override
    {
        log.add (name + " began " + key.name);
    }
    void parameterGestureEnded (PluginCore&, const ParameterKey& key) override
    {
        log.add (name + " ended " + key.name);
    }

    juce::String name;
    // A reference, so several listeners can share one log and their relative order becomes
    // visible.
    juce::StringArray& log;
    std::function<void()> onDirty;
};

/** A core whose excluded parameters count for the dirty flag. */
struct CoreCountingExcluded : TestCore
{
    bool excludesParametersFromPresets() override { return false; }
};

// The cast is unchecked: it holds only for a core built while a UsingParameterSetups was in scope.
ParameterSetup& parameters (PluginCore& core)
{
    return *static_cast<ParameterSetup*> (core.getCurrentSetup());
}
} // namespace

TEST (CoreParameters, SettersPushAlwaysButDirtyAndNotifyOnlyOnRealChanges)
{
    UsingParameterSetups using_;
    struct Case
    {
        const char* what;
        std::function<void (PluginCore&, void* sender)> set;
        bool excludedCount;
        const char* key;
        bool dirty;
        juce::StringArray log;
    };
    // Only its address matters, as a sender that is not null.
    int token = 0;
    // Each case starts with `mode` at index 0, which is why setting index 0 counts as no change.
    // Being dirty and being notified are separate: the last case is dirty with an empty log, and
    // `meter` is logged without being dirty.
    const Case cases[] = {
        { "a persistent change",
          [] (PluginCore& c, void* s) { c.setParameterIndex (mode, 2, true, s); },
          false,
          "mode",
          true,
          { "L dirty", "L changed mode by sender" } },
        { "the same value again",
          [] (PluginCore& c, void* s) { c.setParameterIndex (mode, 0, true, s); },
          false,
          "mode",
          false,
          {} },
        { "a normalised change",
          [] (PluginCore& c, void* s) { c.setParameterNormalisedValue (mode, 1.0f, true, s); },
          false,
          "mode",
          true,
          { "L dirty", "L changed mode by sender" } },
        { "a parameter that is not persistent",
          [] (PluginCore& c, void* s) { c.setParameterIndex (meter, 1, true, s); },
          false,
          "meter",
          false,
          { "L changed meter by sender" } },
        { "an excluded parameter",
          [] (PluginCore& c, void* s) { c.setParameterBoolValue (lock, true, true, s); },
          false,
          "lock",
          false,
          { "L changed lock by sender" } },
        { "an excluded parameter when exclusions count",
          [] (PluginCore& c, void* s) { c.setParameterBoolValue (lock, true, true, s); },
          true,
          "lock",
          true,
          { "L dirty", "L changed lock by sender" } },
        { "a change without notification",
          [] (PluginCore& c, void* s) { c.setParameterIndex (mode, 3, false, s); },
          false,
          "mode",
          true,
          {} },
    };

    for (const auto& c : cases)
    {
        // A new core for each case, so that neither the dirty flag nor the count of engine pushes
        // carries over.
        std::unique_ptr<TestCore> core (c.excludedCount ? new CoreCountingExcluded() : new TestCore());
        juce::StringArray log;
        Named listener ("L", log);
        core->addListener (&listener);

        c.set (*core, &token);
        EXPECT_EQ (core->isDirty(), c.dirty) << c.what;
        EXPECT_EQ (log, c.log) << c.what;
        // One push in each case, even for the unchanged value and the silent change.
        EXPECT_EQ (parameters (*core).applied[c.key], 1) << c.what << ": pushed to the engine either way";
        // The listener is destroyed before the core, so it must be taken off the list first.
        core->removeListener (&listener);
    }
}

TEST (CoreParameters, ListenersAreWalkedLastFirstAndMayLeaveDuringTheWalk)
{
    UsingParameterSetups using_;
    TestCore core;
    juce::StringArray log;
    Named a ("A", log), b ("B", log), c ("C", log), late ("late", log);
    // A is added twice. The second add is ignored and does not move A to the end, or the log would
    // start with A.
    for (auto* l : { &a, &b, &c, &a })
        core.addListener (l);

    core.setDirty (true, true);
    EXPECT_EQ (log, juce::StringArray ({ "C dirty", "B dirty", "A dirty" })) << "no duplicates, last registered first";

    // C leaves and B removes A; a listener added meanwhile waits for the next notification.
    log.clear();
    // C is called first, takes itself out and appends `late`, which leaves [a, b, late] in the
    // middle of the walk. B must still come next, neither skipped nor called twice.
    c.onDirty = [&]
    {
        core.removeListener (&c);
        core.addListener (&late);
    };
    // A is last in the walk and already gone when its turn comes, so the log ends with B.
    b.onDirty = [&] { core.removeListener (&a); };
    core.setDirty (false, true);
    EXPECT_EQ (log, juce::StringArray ({ "C dirty", "B dirty" }));

    // Removing one that is still to come: it is skipped, and the walk neither repeats nor misses the rest.
    log.clear();
    b.onDirty = nullptr;
    core.addListener (&a); // [b, late, a]
    // A is called first and removes `late`, its direct successor in the walk. The walk must go on
    // with B and not touch the removed entry.
    a.onDirty = [&] { core.removeListener (&late); };
    core.setDirty (true, true);
    EXPECT_EQ (log, juce::StringArray ({ "A dirty", "B dirty" }));

    for (auto* l : { &a, &b, &c, &late })
        core.removeListener (l);
}

TEST (CoreParameters, TheUndoHistoryFollowsItsPushAndStepRules)
{
    struct Case
    {
        const char* what;
        juce::String steps; // p: push the next value, u: undo, r: redo, x: reset under "Reset"
        juce::StringArray names;
        int index;
        int restoredValue; // of the setup after the steps; -1 when nothing was restored
    };
    // For "pppuup", three pushes lead to index 3 and two undos restore 2 and then 1. The next
    // push, the fourth, drops entries 2 and 3 and adds "4" at index 2. For "ppuur", the undos go
    // back to the default state and the redo restores 1 again.
    const Case cases[] = {
        { "fresh", "", { "Default state" }, 0, -1 },
        { "undo at the first entry", "u", { "Default state" }, 0, -1 },
        { "redo at the last entry", "pr", { "Default state", "1" }, 1, -1 },
        { "three pushes, two undos, one push", "pppuup", { "Default state", "1", "4" }, 2, 1 },
        { "undo then redo", "ppuur", { "Default state", "1", "2" }, 1, 1 },
        { "reset", "ppux", { "Reset" }, 0, 1 },
    };

    for (const auto& c : cases)
    {
        TestCore core;
        int next = 0, restores = 0;
        for (auto step : c.steps)
        {
            if (step == 'p')
            {
                // Set before the push because the undo entry captures the setup's state at that
                // moment. The value is also the entry's name, so names and restored values can be
                // matched.
                core.setup().record->restoredValue = ++next;
                core.pushUndoState (juce::String (next));
            }
            else if (step == 'x')
                core.resetUndoHistory ("Reset");
            else if (auto* state = step == 'u' ? core.getUndoHistory().undo() : core.getUndoHistory().redo())
            {
                core.restoreStateFromXml (*state, (int) PluginCore::StateMode::undoRedo);
                ++restores;
            }
        }
        EXPECT_EQ (core.getUndoHistory().getNames(), c.names) << c.what;
        EXPECT_EQ (core.getUndoHistory().getIndex(), c.index) << c.what;
        // Without a restore the vector may be empty, and back() on an empty vector is undefined.
        if (restores > 0)
        {
            EXPECT_EQ (core.setup().record->restoredValues.back(), c.restoredValue) << c.what;
        }
        EXPECT_EQ (core.getUndoHistory().canUndo(), c.index > 0) << c.what;
        EXPECT_EQ (core.getUndoHistory().canRedo(), c.index < c.names.size() - 1) << c.what;
    }
}

TEST (CoreGestures, GesturesBracketTheLinkedAutomationsForTheHost)
{
    UsingParameterSetups using_;
    TestCore core;
    auto* modeAutomation = new TestAutomation (core, "mode");
    auto* lockAutomation = new TestAutomation (core, "lock");
    core.addAutomation (modeAutomation);
    core.addAutomation (lockAutomation);
    HostView host (core);
    juce::StringArray log;
    Named listener ("L", log);
    core.addListener (&listener);

    core.beginParameterGesture (mode, true);
    // The automation counts nested gestures. Only the step from 0 to 1 is shown to the host as a
    // begin, and only the step from 1 to 0 as an end.
    core.beginParameterGesture (mode, true); // a second control on the same key
    EXPECT_EQ (modeAutomation->getGestureCount(), 2);
    EXPECT_EQ (lockAutomation->getGestureCount(), 0);
    EXPECT_TRUE (core.isInGesture (mode));

    core.setParameterIndex (mode, 2, true, nullptr); // sent to the host inside the gesture
    core.setParameterIndex (mode, 2, true, nullptr); // unchanged: skipped
    EXPECT_EQ (modeAutomation->valueSets, std::vector<bool> { true });
    // Index 2 of 0 to 4 is 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ (modeAutomation->getValue(), 0.5f);

    core.endParameterGesture (mode, true);
    core.endParameterGesture (mode, true);
    // The surplus end leaves the count at 0 and sends the host nothing, but it still pushes an
    // undo entry. That makes three "Mode" entries for two begins.
    core.endParameterGesture (mode, false); // one too many: nothing below zero
    EXPECT_EQ (modeAutomation->getGestureCount(), 0);
    EXPECT_FALSE (core.isInGesture (mode));

    EXPECT_EQ (host.events, juce::StringArray ({ "begin tmode", "value tmode", "end tmode" }));
    EXPECT_EQ (core.getUndoHistory().getNames(), juce::StringArray ({ "Default state", "Mode", "Mode", "Mode" }))
        << "the core pushes at every gesture end, named after the parameter";

    // A key with no automation still notifies and still pushes.
    log.clear();
    core.beginParameterGesture (meter, true);
    core.endParameterGesture (meter, true);
    // The undo entry is pushed before the end is announced, so a listener that hears of the end
    // already finds it in the history.
    EXPECT_EQ (log, juce::StringArray ({ "L began meter", "L undo", "L ended meter" }));
    // The four entries from before plus one for `meter`.
    EXPECT_EQ (core.getUndoHistory().getNames().size(), 5);
    core.removeListener (&listener);
}

TEST (CoreGestures, CoresWithoutUndoOnGestureEndLeaveThePushToTheirWidgets)
{
    UsingParameterSetups using_;
    // The same gesture as in the test above, with the push at its end switched off, so only the
    // initial entry remains.
    TestCore core (TestCore::activeStereo().withUndoOnGestureEnd (false));
    core.beginParameterGesture (mode, true);
    core.endParameterGesture (mode, true);
    EXPECT_EQ (core.getUndoHistory().getNames(), juce::StringArray ("Default state"));
}

TEST (CoreAutomation, HostValuesAreIgnoredDuringAUserGestureAndWhenUnchanged)
{
    UsingParameterSetups using_;
    TestCore core;
    auto* automation = new TestAutomation (core, "mode");
    core.addAutomation (automation);

    core.beginParameterGesture (mode, false);
    // The automation stores the value but does not pass it on, so the setup stays at index 0 and
    // no action is recorded.
    automation->setValue (0.75f);
    EXPECT_EQ (parameters (core).mode.getIndex(), 0) << "the user's gesture owns the value";
    EXPECT_TRUE (automation->actions.empty());
    core.endParameterGesture (mode, false);

    automation->setValue (0.75f); // equal to the stored value, but the first after a gesture
    EXPECT_EQ (automation->actions.size(), 1u);
    // 0.75 of the range 0 to 4 is index 3. Skipping this value as unchanged would leave the setup
    // at 0 while the automation holds 0.75.
    EXPECT_EQ (parameters (core).mode.getIndex(), 3);

    automation->setValue (0.75f);
    EXPECT_EQ (automation->actions.size(), 1u) << "an unchanged value is skipped";
    automation->setValue (0.25f);
    ASSERT_EQ (automation->actions.size(), 2u);
    EXPECT_TRUE (automation->actions.back().second);
    EXPECT_EQ (parameters (core).mode.getIndex(), 1);
}

TEST (CoreAutomation, ValuesFromAnotherThreadActOnceWithTheLastValue)
{
    UsingParameterSetups using_;
    TestCore core;
    auto* automation = new TestAutomation (core, "mode");
    core.addAutomation (automation);

    runOnWorker (
        [automation]
        {
            // Three values are set before the message thread can act, and they collapse into one
            // action with the last value, 1.0, which is index 4.
            for (float v : { 0.25f, 0.5f, 1.0f })
                automation->setValue (v);
        });
    EXPECT_TRUE (automation->actions.empty()) << "nothing reaches the core off the message thread";
    EXPECT_TRUE (pumpUntil ([&] { return ! automation->actions.empty(); }));
    // Never true, so this pumps for the full 50 ms. Any surplus action gets time to arrive before
    // the count is checked.
    pumpUntil ([] { return false; }, 50);

    ASSERT_EQ (automation->actions.size(), 1u);
    EXPECT_EQ (automation->actions[0], std::make_pair (1.0f, true));
    EXPECT_EQ (parameters (core).mode.getIndex(), 4);
}

TEST (CoreAutomation, OfflineRenderingActsAtOnceOnTheCallingThread)
{
    UsingParameterSetups using_;
    TestCore core;
    // A completed core is its own audio processor, so the non-realtime flag set below is on the
    // processor that is really in use.
    core.setConstructionCompleted();
    ASSERT_EQ (core.getAudioProcessor(), &core);
    auto* automation = new TestAutomation (core, "mode");
    core.addAutomation (automation);
    core.setNonRealtime (true);

    // The action runs on the worker inside setValue, so the new index is there without a pump.
    runOnWorker ([automation] { automation->setValue (0.5f); });
    EXPECT_EQ (automation->actions.size(), 1u);
    EXPECT_EQ (parameters (core).mode.getIndex(), 2);
    // Setting the value also scheduled a call on the message thread. It is not cancelled, so the
    // pump brings a second action.
    EXPECT_TRUE (pumpUntil ([&] { return automation->actions.size() == 2; })) << "the deferred call is kept";
}

TEST (CoreAutomation, EveryRestoreShowsTheHostEachValueInsideItsOwnGesture)
{
    UsingParameterSetups using_;
    TestCore core;
    for (auto name : { "mode", "lock" })
        core.addAutomation (new TestAutomation (core, name));
    HostView host (core);

    // Also while the user holds a gesture open.
    core.beginParameterGesture (lock, false);
    host.events.clear();

    juce::XmlElement state ("setup");
    // `lock` has no attribute here, but the host is still expected to hear about it.
    state.setAttribute ("mode", 4);
    for (int m = 0; m < 3; ++m)
    {
        // Clearing for each mode makes the comparison exact. The second and third restores bring
        // the same values again, so the events do not depend on a change.
        host.events.clear();
        core.restoreStateFromXml (state, m);
        EXPECT_EQ (host.events, juce::StringArray ({ "begin tmode", "value tmode", "end tmode", "begin tlock",
                                                     "value tlock", "end tlock" }))
            << "mode " << m;
    }
    // `mode` was added first and is therefore parameter 0; index 4 of 0 to 4 is 1.0.
    EXPECT_FLOAT_EQ (core.getParameters()[0]->getValue(), 1.0f);
    core.endParameterGesture (lock, false);
}
