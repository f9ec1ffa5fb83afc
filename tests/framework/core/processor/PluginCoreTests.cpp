/*
 * Supplies the two factory functions through which cores and their setups are made, and checks a
 * core apart from its state handling: settings, shared resources, failed loading, tempo, position,
 * latency, preparing and bypass. Blocks are mostly run by hand on the test's own thread, with a
 * fake play head in the role of the host and with listeners that count what they are told. The
 * setup factory, the resource access and the number of registered cores are shared by the whole
 * program, so a test that changes them has to put them back. Play heads and listeners are locals
 * that die before their core and are detached first.
 */
#include "CoreTestSetups.h"

#include "framework/core/processor/PluginCore.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

// Asks the factory afresh on each call, so a test can change which setups are built from then on;
// without a factory it is a plain TestSetup.
vx::PluginSetup* createPluginSetup()
{
    if (setupFactory() != nullptr)
        return setupFactory()();
    return new TestSetup();
}

// Goes through createFilter() so that the result may be either the finished core or, if its
// resources fail, the silent processor that stands in for it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return PluginCore::createFilter<TestCore>();
}

namespace
{
/** Counts how often the resources are created and freed, and can make them fail. */
struct FakeResources
{
    // Installs three callbacks: create the resources, tell whether they exist, and free them. They
    // capture this object, so it must be declared before the cores that use it and outlive them.
    FakeResources()
    {
        previous = PluginCore::setResourcesAccess ({ [this]
                                                     {
                                                         ++created;
                                                         alive = ! failing;
                                                     },
                                                     [this] { return alive; },
                                                     [this]
                                                     {
                                                         ++released;
                                                         alive = false;
                                                     } });
    }
    // Puts the earlier callbacks back; otherwise a later core would call into a destroyed object.
    ~FakeResources() { PluginCore::setResourcesAccess (previous); }

    int created = 0, released = 0;
    bool alive = false, failing = false;
    PluginCore::ResourcesAccess previous;
};

/** A play head that answers what the test sets, and counts how often it is asked. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        // Counted before the early return, so a request that gets no position counts as well.
        ++asked;
        if (! hasPosition)
            return {};
        PositionInfo info;
        // A bpm of 0 leaves the tempo unset in the answer, which is how a test plays a host that
        // knows its position but not its tempo.
        if (bpm > 0.0)
            info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        return info;
    }
    bool hasPosition = true, playing = false;
    double bpm = 0.0, ppq = 0.0;
    // Mutable because getPosition() is const but has to count.
    mutable int asked = 0;
};

struct CountingListener : PluginCore::Listener
{
    void bpmChanged (PluginCore&) override { ++bpm; }
    void busesLayoutChanged (PluginCore&) override { ++layout; }
    void sampleRateChanged (PluginCore&) override { ++rate; }
    int bpm = 0, layout = 0, rate = 0;
};

struct LatencyWatcher : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Hosts are told of several kinds of change through this one callback; only those flagged
        // as latency changes count here.
        if (details.latencyChanged)
            ++changes;
    }
    int changes = 0;
};

// Runs one silent block on the calling thread, so a test chooses the thread by where it calls
// this.
void runBlock (PluginCore& core, int numSamples = 64, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    core.processBlock (buffer, midi);
}
} // namespace

TEST (PluginCore, SettingsDefaultsAndBuilders)
{
    const PluginCore::Settings s;
    EXPECT_TRUE (s.followHostPosition);
    EXPECT_TRUE (s.undoOnGestureEnd);
    EXPECT_FALSE (s.reportsLatency);
    EXPECT_EQ (s.numSpilloverSlots, 4);
    // ASSERT guards the indexing with [0] below, which would be out of range on an empty list.
    ASSERT_EQ (s.busesProperties.inputLayouts.size(), 1);
    ASSERT_EQ (s.busesProperties.outputLayouts.size(), 1);
    EXPECT_EQ (s.busesProperties.inputLayouts[0].busName, "Input");
    EXPECT_EQ (s.busesProperties.outputLayouts[0].busName, "Output");
    EXPECT_EQ (s.busesProperties.inputLayouts[0].defaultLayout, juce::AudioChannelSet::stereo());
    EXPECT_FALSE (s.busesProperties.inputLayouts[0].isActivatedByDefault);
    EXPECT_FALSE (s.busesProperties.outputLayouts[0].isActivatedByDefault);

    // Each builder returns a changed copy, which is what lets the calls be chained and leaves s as
    // it was.
    const auto product = s.withFollowHostPosition (false).withUndoOnGestureEnd (false).withReportsLatency (true);
    EXPECT_FALSE (product.followHostPosition);
    EXPECT_FALSE (product.undoOnGestureEnd);
    EXPECT_TRUE (product.reportsLatency);
    EXPECT_TRUE (s.followHostPosition) << "builders copy";

    TestCore core (product);
    EXPECT_FALSE (core.followsHostPosition());
    EXPECT_FALSE (core.pushesUndoOnGestureEnd());
    EXPECT_TRUE (core.reportsEngineLatency());
    EXPECT_EQ (core.getSetupPlayer()->getNumSpilloverSlots(), 4);
    EXPECT_EQ (core.getName(), "Kest Arvel");
}

// The install hooks are for replacing a setup that is already there. The core's first one replaces
// nothing, so both counters stay at 0.
TEST (PluginCore, TheFirstSetupIsInstalledWithoutHooks)
{
    TestCore core;
    ASSERT_NE (core.getCurrentSetup(), nullptr);
    EXPECT_EQ (core.aboutToInstall.load(), 0);
    EXPECT_EQ (core.installed.load(), 0);
    EXPECT_FALSE (core.getCurrentSetup()->retiring);
    EXPECT_TRUE (core.isRegistered());
}

// With two cores the resources are created once, survive the end of the first core and are freed
// with the second. A third core then raises the creation count to 2.
TEST (PluginCore, CoresShareTheResourcesAndTheLastOneFreesThem)
{
    FakeResources resources;
    auto first = std::make_unique<TestCore>();
    auto second = std::make_unique<TestCore>();
    EXPECT_EQ (resources.created, 1);
    EXPECT_EQ (PluginCore::getNumRegisteredCores(), 2);

    first.reset();
    EXPECT_EQ (resources.released, 0);
    second.reset();
    EXPECT_EQ (resources.released, 1);
    EXPECT_EQ (PluginCore::getNumRegisteredCores(), 0);

    TestCore third;
    EXPECT_EQ (resources.created, 2) << "a later core builds them afresh";
}

TEST (PluginCore, FailedResourcesGiveAnInertCoreBehindASilentProcessor)
{
    FakeResources resources;
    resources.failing = true;

    std::unique_ptr<juce::AudioProcessor> filter (createPluginFilter());
    ASSERT_NE (filter, nullptr);
    EXPECT_EQ (dynamic_cast<PluginCore*> (filter.get()), nullptr) << "the failed-load processor, not the core";
    EXPECT_EQ (PluginCore::getNumRegisteredCores(), 0);

    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    // A single full-scale sample, so that a processor which merely passed its input through would
    // fail the silence check.
    buffer.setSample (0, 3, 1.0f);
    juce::MidiBuffer midi;
    filter->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 32), 0.0f);

    juce::MemoryBlock state;
    filter->getStateInformation (state);
    EXPECT_EQ (state.getSize(), 0u);
    filter.reset();
    EXPECT_EQ (resources.released, 0) << "an unregistered core frees nothing";

    resources.failing = false;
    std::unique_ptr<juce::AudioProcessor> retry (createPluginFilter());
    // The failed attempt was the first creation and this is the second: a failure is not
    // remembered.
    EXPECT_EQ (resources.created, 2) << "a second attempt tries the resources again";
    EXPECT_NE (dynamic_cast<PluginCore*> (retry.get()), nullptr);
}

TEST (PluginCore, AnUncompletedCoreSettlesOnTheFailedLoadProcessorForGood)
{
    auto* core = new TestCore();
    std::unique_ptr<juce::AudioProcessor> processor (core->getAudioProcessor());
    EXPECT_NE (processor.get(), core);
    core->setConstructionCompleted();
    EXPECT_EQ (core->getAudioProcessor(), processor.get());

    auto completed = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
    EXPECT_NE (dynamic_cast<TestCore*> (completed.get()), nullptr);
}

TEST (PluginCore, DefaultEditorContentIsALabel)
{
    TestCore core;
    std::unique_ptr<juce::Component> content (core.createEditorContent());
    auto* label = dynamic_cast<juce::Label*> (content.get());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "editorContent");
    EXPECT_EQ (label->getText(), "Editor Content");
    EXPECT_EQ (label->getWidth(), 300);
    EXPECT_EQ (label->getHeight(), 150);
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), juce::Colour (0xff8b0000));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffff0000));
    EXPECT_EQ (label->findColour (juce::Label::outlineColourId), juce::Colour (0xffff0000));
    EXPECT_TRUE (core.shouldConfirmLosingChanges());
    EXPECT_TRUE (core.excludesParametersFromPresets());
    EXPECT_FALSE (core.excludedParameterChangesSetDirty());
}

TEST (PluginCore, TempoFollowsThePlayHeadWith120AsDefault)
{
    TestCore core;
    core.prepare();
    CountingListener listener;
    core.addListener (&listener);
    auto& engine = core.setup().engine;

    runBlock (core);
    // 120 is already the starting value, so a block without a play head changes nothing and no
    // listener is called.
    EXPECT_EQ (core.getHostBpm(), 120.0f) << "no play head";
    EXPECT_EQ (listener.bpm, 0);

    TestPlayHead head;
    core.setPlayHead (&head);
    struct Step
    {
        bool hasPosition;
        double bpm;
        float expected;
        int notifications;
    };
    // 0 bpm means a position without a tempo.
    for (const auto& step : { Step { true, 140.0, 140.0f, 1 }, Step { true, 140.0, 140.0f, 1 },
                              Step { false, 90.0, 140.0f, 1 }, Step { true, 0.0, 120.0f, 2 } })
    {
        head.hasPosition = step.hasPosition;
        head.bpm = step.bpm;
        runBlock (core);
        EXPECT_EQ (core.getHostBpm(), step.expected);
        EXPECT_EQ (listener.bpm, step.notifications);
    }
    // One call for 140 and one for 120: the engine hears of changes, not of blocks.
    EXPECT_EQ (engine.tempoCalls.load(), 2);
    EXPECT_EQ (engine.tempo.load(), 120.0f);

    // From here on the core's own tempo counts for the engine, while the host's tempo is still
    // followed and announced.
    core.setBpmSource (PluginCore::core);
    head.bpm = 100.0;
    runBlock (core);
    EXPECT_EQ (core.getHostBpm(), 100.0f);
    EXPECT_EQ (listener.bpm, 3) << "announced";
    EXPECT_EQ (engine.tempoCalls.load(), 2) << "but not passed to the engine";

    // The play head is a local declared after the core and so is destroyed first; the core must
    // not keep a pointer to it.
    core.setPlayHead (nullptr);
    core.removeListener (&listener);
}

TEST (PluginCore, TempoChangesOnTheAudioThreadReachListenersOnTheMessageThread)
{
    TestCore core;
    core.prepare();
    CountingListener listener;
    core.addListener (&listener);
    TestPlayHead head;
    head.bpm = 140.0;
    core.setPlayHead (&head);

    runOnWorker ([&] { runBlock (core); });
    // The message loop has not run since the block, so a count of 1 here would mean that the
    // listener was called on the audio thread.
    EXPECT_EQ (listener.bpm, 0);
    // Runs the message loop until the waiting notification arrives.
    ASSERT_TRUE (pumpUntil ([&] { return listener.bpm == 1; }));
    core.setPlayHead (nullptr);
    core.removeListener (&listener);
}

TEST (PluginCore, PlayPositionIsPushedOnlyByCoresThatFollowTheHost)
{
    for (const bool follow : { true, false })
    {
        TestCore core (TestCore::activeStereo().withFollowHostPosition (follow));
        core.prepare();
        auto& engine = core.setup().engine;
        TestPlayHead head;
        head.bpm = 120.0;
        head.ppq = 8.0;
        core.setPlayHead (&head);

        runBlock (core);
        EXPECT_EQ (engine.positionCalls.load(), 0) << "a stopped host leaves the position";
        head.playing = true;
        runBlock (core);
        if (follow)
        {
            // 8 quarter notes come out as 2.0, the ppq figure divided by 4, and not as the 4
            // seconds they last at 120 bpm.
            EXPECT_EQ (core.getHostPosition(), 2.0);
            EXPECT_EQ (engine.position.load(), 2.0);
            // Two blocks with two requests each, against one request per block for a core that
            // does not follow the position.
            EXPECT_EQ (head.asked, 4);
        }
        else
        {
            EXPECT_EQ (engine.positionCalls.load(), 0);
            EXPECT_EQ (head.asked, 2) << "asked once per block";
        }
        core.setPlayHead (nullptr);
    }
}

TEST (PluginCore, ALatencyChangeIsReportedOnce)
{
    TestCore core (TestCore::activeStereo().withReportsLatency (true));
    LatencyWatcher watcher;
    core.addListener (&watcher);
    core.prepare();
    auto& engine = core.setup().engine;

    runBlock (core);
    EXPECT_EQ (watcher.changes, 0);
    engine.latency = 64;
    runBlock (core);
    // The second block sees the same latency of 64 and must not report it again, so the watcher
    // still counts one change.
    runBlock (core);
    EXPECT_EQ (core.getLatencySamples(), 64);
    EXPECT_EQ (core.getLastReportedLatency(), 64);
    EXPECT_EQ (watcher.changes, 1);

    TestCore silent;
    silent.setup().engine.latency = 32;
    silent.prepare();
    runBlock (silent);
    EXPECT_EQ (silent.getLatencySamples(), 0) << "cores that do not report leave the host's figure";
    core.removeListener (&watcher);
}

TEST (PluginCore, PrepareTracksRateAndLayoutAndTellsListeners)
{
    TestCore core;
    CountingListener listener;
    core.addListener (&listener);
    auto& engine = core.setup().engine;
    // Taken as a baseline because building the core may already have prepared the engine; only the
    // growth from here on is checked.
    const int preparesBefore = engine.prepareCalls.load();

    core.prepare (48000.0);
    EXPECT_EQ (listener.rate, 1);
    EXPECT_EQ (listener.layout, 1);
    EXPECT_EQ (core.getCoreSampleRate(), 48000.0f);
    EXPECT_EQ (core.getCurrentSetup()->getSampleRate(), 48000.0f);
    EXPECT_EQ (engine.preparedRate, 48000.0f);

    const int preparesAfter = engine.prepareCalls.load();
    EXPECT_GT (preparesAfter, preparesBefore);
    // The same rate and layout again: neither the listeners nor the engine may be called a second
    // time.
    core.prepare (48000.0);
    EXPECT_EQ (listener.rate, 1) << "nothing changed, nothing told";
    EXPECT_EQ (listener.layout, 1);
    EXPECT_EQ (engine.prepareCalls.load(), preparesAfter);
    core.removeListener (&listener);
}

// With a mono input the right output has no input of its own, so it gets channel 0's 0.25 in place
// of the -1 left in the buffer. With a stereo input the right channel passes through and stays at
// -1.
TEST (PluginCore, BypassCopiesChannelZeroIntoOutputsBeyondTheInputs)
{
    struct Case
    {
        juce::AudioChannelSet in;
        float expectedRight;
    };
    for (const auto& c :
         { Case { juce::AudioChannelSet::mono(), 0.25f }, Case { juce::AudioChannelSet::stereo(), -1.0f } })
    {
        PluginCore::Settings s;
        s.busesProperties = PluginCore::BusesProperties()
                                .withInput ("Input", c.in, true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
        TestCore core (s);
        juce::AudioBuffer<float> buffer (2, 16);
        for (int i = 0; i < 16; ++i)
        {
            buffer.setSample (0, i, 0.25f);
            buffer.setSample (1, i, -1.0f);
        }
        juce::MidiBuffer midi;
        core.processBlockBypassed (buffer, midi);
        EXPECT_EQ (buffer.getSample (1, 9), c.expectedRight) << c.in.getDescription();
        EXPECT_EQ (buffer.getSample (0, 9), 0.25f);
    }
}

TEST (PluginCore, ProcessBlockPlaysTheCurrentSetup)
{
    TestCore core;
    core.prepare();
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // One non-zero sample shows that the input reaches the engine: 0.5 plus the marker 1 gives
    // 1.5, while the silent channel ends at 1.
    buffer.setSample (1, 5, 0.5f);
    juce::MidiBuffer midi;
    core.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 5), 1.5f); // the test engine adds its marker 1
    EXPECT_FLOAT_EQ (buffer.getSample (0, 5), 1.0f);
    EXPECT_EQ (core.getCurrentSetup()->samplesProcessed, 64);
}
