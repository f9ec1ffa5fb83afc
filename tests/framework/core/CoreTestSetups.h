#pragma once

#include "MessageLoop.h"

#include "framework/core/processor/PluginCore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vx::test
{
/** What a test setup leaves behind when it is deleted, kept alive by whoever watches it. */
struct SetupRecord
{
    std::atomic<bool> deleted { false };
    std::atomic<juce::Thread::ThreadID> deleterThread { nullptr };
    std::atomic<int> restoredValue { -1 };
    std::vector<int> restoredValues; // message thread only
};

/** Writes its input plus a constant marker to every output, so the mix of setups shows in the samples. */
class MarkerEngine : public PluginSetup::Engine
{
public:
    explicit MarkerEngine (float m)
        : marker (m)
    {
    }

    void process (float* const* outputs, const float* const* inputs, int numSamples) override
    {
        const float m = marker.load (std::memory_order_relaxed);
        for (int ch = 0; ch < numOutputs; ++ch)
            for (int i = 0; i < numSamples; ++i)
                outputs[ch][i] = (ch < numInputs ? inputs[ch][i] : 0.0f) + m;
        processCalls.fetch_add (1, std::memory_order_relaxed);
    }

    void prepare (int ins, int outs, float rate) override
    {
        numInputs = ins;
        numOutputs = outs;
        preparedRate = rate;
        prepareCalls.fetch_add (1, std::memory_order_relaxed);
    }

    void setNumSideChainChannels (int) override {}
    void setTempo (float bpm) override
    {
        tempo.store (bpm, std::memory_order_relaxed);
        tempoCalls.fetch_add (1, std::memory_order_relaxed);
    }
    void setPlayPosition (double p) override
    {
        position.store (p, std::memory_order_relaxed);
        positionCalls.fetch_add (1, std::memory_order_relaxed);
    }
    int getLatencySamples (int) override { return latency.load (std::memory_order_relaxed); }
    float setParameter (const ParameterKey&, int, float value) override
    {
        marker.store (value, std::memory_order_relaxed);
        return value;
    }

    std::atomic<float> marker;
    std::atomic<int> latency { 0 };
    std::atomic<float> tempo { 0.0f };
    std::atomic<double> position { -1.0 };
    std::atomic<int> processCalls { 0 }, prepareCalls { 0 }, tempoCalls { 0 }, positionCalls { 0 };
    int numInputs = 2, numOutputs = 2;
    float preparedRate = 0.0f;
};

/** A setup whose tail ends after tailSeconds of spillover (never when negative). Its XML is
    <setup value="..."/>, and a restore records the value. */
class TestSetup : public PluginSetup
{
public:
    explicit TestSetup (float marker = 1.0f, float tail = 0.0f,
                        std::shared_ptr<SetupRecord> r = std::make_shared<SetupRecord>())
        : record (std::move (r))
        , engine (marker)
        , tailSeconds (tail)
    {
        engine.prepare (2, 2, 44100.0f);
    }

    ~TestSetup() override
    {
        record->deleterThread.store (juce::Thread::getCurrentThreadId());
        record->deleted.store (true);
    }

    bool isTailFinished (float elapsed) override { return tailSeconds >= 0.0f && elapsed >= tailSeconds; }
    Parameter* getParameter (const ParameterKey&) override { return nullptr; }
    Engine* getEngine() override { return &engine; }

    std::unique_ptr<juce::XmlElement> createXml() override
    {
        auto xml = std::make_unique<juce::XmlElement> ("setup");
        xml->setAttribute ("value", record->restoredValue.load());
        return xml;
    }

    juce::Result restoreFromXml (const juce::XmlElement& xml, int) override
    {
        const int v = xml.getIntAttribute ("value", -1);
        record->restoredValue.store (v);
        record->restoredValues.push_back (v);
        return juce::Result::ok();
    }

    std::shared_ptr<SetupRecord> record;
    MarkerEngine engine;
    float tailSeconds;
};

inline juce::AudioProcessor::BusesLayout stereoLayout()
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return layout;
}

/** A test setup ready to play in a block of the given layout and rate. */
inline std::unique_ptr<TestSetup> preparedSetup (float marker, float tail, std::shared_ptr<SetupRecord> record,
                                                 const juce::AudioProcessor::BusesLayout& layout = stereoLayout(),
                                                 float rate = 44100.0f)
{
    auto s = std::make_unique<TestSetup> (marker, tail, std::move (record));
    s->setBusesLayout (layout);
    s->setSampleRate (rate);
    s->prepareEngine();
    return s;
}

/** What createPluginSetup builds in the core tests; a plain TestSetup unless a test says otherwise. */
inline std::function<PluginSetup*()>& setupFactory()
{
    static std::function<PluginSetup*()> factory;
    return factory;
}

/** A core that records its install hooks and the MIDI it is handed. */
class TestCore : public PluginCore
{
public:
    TestCore()
        : PluginCore (activeStereo())
    {
    }
    explicit TestCore (const Settings& s)
        : PluginCore (s)
    {
    }

    static Settings activeStereo (int numSpilloverSlots = 4)
    {
        Settings s;
        s.busesProperties = BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
        s.numSpilloverSlots = numSpilloverSlots;
        return s;
    }

    /** Sets the rate as a host would and prepares. */
    void prepare (double rate = 44100.0, int samplesPerBlock = 512)
    {
        setRateAndBufferSizeDetails (rate, samplesPerBlock);
        prepareToPlay (rate, samplesPerBlock);
    }

    /** A setup built for this core's layout and rate, as a restore into a new setup builds it. */
    std::unique_ptr<TestSetup> newSetup (float marker, float tail, std::shared_ptr<SetupRecord> record)
    {
        return preparedSetup (marker, tail, std::move (record), getBusesLayout(), getCoreSampleRate());
    }

    void setupAboutToBeInstalled (int, PluginSetup*) override { aboutToInstall.fetch_add (1); }
    void setupInstalled (int, PluginSetup*, int) override
    {
        installed.fetch_add (1);
        installThread.store (juce::Thread::getCurrentThreadId());
        if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
            installedOffMessageThread.fetch_add (1);
    }
    void handleMidiMessage (const juce::MidiMessage& m) override { midiTimes.push_back ((int) m.getTimeStamp()); }

    TestSetup& setup() { return *static_cast<TestSetup*> (getCurrentSetup()); }

    std::atomic<int> aboutToInstall { 0 }, installed { 0 }, installedOffMessageThread { 0 };
    std::atomic<juce::Thread::ThreadID> installThread { nullptr };
    std::vector<int> midiTimes;
};

/** Stands in for the standalone player: calls processBlock inside the processor's callback lock, on a thread of
    its own, until stopped. */
class AudioThreadHost : public juce::Thread
{
public:
    AudioThreadHost (juce::AudioProcessor& p, int channels = 2, int samples = 512)
        : juce::Thread ("test audio")
        , processor (p)
        , buffer (channels, samples)
    {
    }

    ~AudioThreadHost() override { stopThread (5000); }

    void run() override
    {
        threadId.store (juce::Thread::getCurrentThreadId());
        while (! threadShouldExit())
        {
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                buffer.clear();
                processor.processBlock (buffer, midi);
            }
            blocks.fetch_add (1);
            wait (1);
        }
    }

    /** Waits until at least n more blocks have run. */
    void waitForBlocks (int n)
    {
        const int target = blocks.load() + n;
        while (blocks.load() < target)
            juce::Thread::sleep (1);
    }

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::atomic<int> blocks { 0 };
    std::atomic<juce::Thread::ThreadID> threadId { nullptr };
};

/** Runs f on a thread of its own and waits for it (the calling thread stays the message thread). */
inline void runOnWorker (std::function<void()> f)
{
    struct Worker : juce::Thread
    {
        explicit Worker (std::function<void()> fn)
            : juce::Thread ("worker")
            , function (std::move (fn))
        {
        }
        void run() override { function(); }
        std::function<void()> function;
    } worker (std::move (f));
    worker.startThread();
    while (worker.isThreadRunning())
        juce::Thread::sleep (1);
}
inline juce::MemoryBlock stateWithValue (int value)
{
    juce::XmlElement xml ("setup");
    xml.setAttribute ("value", value);
    juce::MemoryBlock block;
    StateDocument::pack (xml, block);
    return block;
}
} // namespace vx::test
