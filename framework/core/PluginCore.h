#pragma once

#include "framework/core/AsapUpdater.h"
#include "framework/core/HostEventsReceiver.h"
#include "framework/core/PluginSetup.h"
#include "framework/core/RealtimeSafeNotifier.h"
#include "framework/core/SetupPlayer.h"
#include "framework/core/StateDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace vx
{
/** The framework's audio processor: plays setups through the setup player, carries host events to the message
    thread and keeps the host's tempo and position.

    Built, changed and destroyed on the message thread; processBlock runs on the audio thread inside the
    processor's callback lock and there takes no lock but the host-event queue's and allocates nothing.
*/
class PluginCore : public juce::VSTCallbackHandler, public juce::AudioProcessor, public HostEventsReceiver::Delegate
{
public:
    using juce::AudioProcessor::BusesProperties;

    /** The construction record of a core. */
    struct Settings
    {
        BusesProperties busesProperties = BusesProperties()
                                              .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                              .withOutput ("Output", juce::AudioChannelSet::stereo(), false);
        bool followHostPosition = true;
        bool undoOnGestureEnd = true;
        bool reportsLatency = false;
        int numSpilloverSlots = 4;

        Settings withFollowHostPosition (bool b) const;
        Settings withUndoOnGestureEnd (bool b) const;
        Settings withReportsLatency (bool b) const;
    };

    using StateMode = PluginStateMode;

    /** Which tempo drives the engine: the host's, the core's own, or the current setup's. */
    enum BpmSource
    {
        host = 0,
        core = 1,
        setup = 2
    };

    /** Told on the message thread, last registered first. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void bpmChanged (PluginCore&) {}
        virtual void busesLayoutChanged (PluginCore&) {}
        virtual void sampleRateChanged (PluginCore&) {}
    };

    /** How the core reaches the process-wide resources: created by the first core, asked whether they
        initialised, and freed by the last core. Until the resources exist they are always available. */
    struct ResourcesAccess
    {
        std::function<void()> create;
        std::function<bool()> isAvailable;
        std::function<void()> release;
    };

    /** Replaces how cores reach the resources and returns the previous access. Message thread. */
    static ResourcesAccess setResourcesAccess (ResourcesAccess access);
    static bool resourcesAvailable();

    explicit PluginCore (const Settings& settings);
    ~PluginCore() override;

    /** Builds a core of the product's type, completes it and returns what the host is given (caller owns). */
    template <typename CoreType>
    static juce::AudioProcessor* createFilter()
    {
        auto* core = new CoreType();
        core->setConstructionCompleted();
        return core->getAudioProcessor(); // the failed-load processor owns the core when it is returned
    }

    void setConstructionCompleted() noexcept { constructionCompleted = true; }

    /** The processor to give to a host: the core itself once construction completed with the resources
        available, otherwise a silent failed-load processor that owns the core. Decided once. */
    juce::AudioProcessor* getAudioProcessor();

    bool isRegistered() const noexcept { return registered; }
    static int getNumRegisteredCores();

    PluginSetup* getCurrentSetup() noexcept;
    const PluginSetup* getCurrentSetup() const noexcept;
    SetupPlayer* getSetupPlayer() noexcept { return setupPlayer.get(); }
    HostEventsReceiver& getHostEvents() noexcept { return hostEvents; }

    void setRestoreIntoCurrentSetup (bool b) noexcept { restoreIntoCurrentSetup = b; }
    void setLockWhileRestoring (bool b) noexcept { lockWhileRestoring = b; }
    bool isDirty() const noexcept { return dirty; }
    juce::NamedValueSet& getProperties() noexcept { return properties; }

    float getHostBpm() const noexcept { return hostBpm.load (std::memory_order_relaxed); }
    double getHostPosition() const noexcept { return hostPosition.load (std::memory_order_relaxed); }
    int getLastReportedLatency() const noexcept { return lastReportedLatency.load (std::memory_order_relaxed); }
    int getBpmSource() const noexcept { return bpmSource.load (std::memory_order_relaxed); }
    void setBpmSource (int source) noexcept { bpmSource.store (source, std::memory_order_relaxed); }
    float getCoreSampleRate() const noexcept { return sampleRate; }
    float getCoreBpm() const noexcept { return coreBpm; }
    bool followsHostPosition() const noexcept { return followHostPosition; }
    bool reportsEngineLatency() const noexcept { return reportsLatency; }
    bool pushesUndoOnGestureEnd() const noexcept { return undoOnGestureEnd; }

    using juce::AudioProcessor::addListener;
    using juce::AudioProcessor::removeListener;
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Unpacks a binary state and restores it into the current setup. */
    juce::Result setStateData (const void* data, int size, int mode);
    void getStateData (int mode, juce::MemoryBlock& block);

    void updateBusesLayout();
    void updateSampleRate();

    virtual juce::Component* createEditorContent();
    virtual bool shouldConfirmLosingChanges();
    virtual bool excludesParametersFromPresets() { return true; }
    virtual bool excludedParameterChangesSetDirty() { return ! excludesParametersFromPresets(); }
    virtual void handleMidiMessage (const juce::MidiMessage&) {}
    virtual void handleStateRestored (int) {}
    virtual void setupAboutToBeInstalled (int, PluginSetup*) {}
    virtual void setupInstalled (int, PluginSetup*, int) {}

    const juce::String getName() const override;
    void prepareToPlay (double, int maximumBlockSize) override;
    void releaseResources() override {}
    void processorLayoutsChanged() override { updateBusesLayout(); }
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    void getStateInformation (juce::MemoryBlock& block) override;
    void setStateInformation (const void* data, int size) override;

    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32, juce::pointer_sized_int, void*, float) override
    {
        return 0;
    }

    void handleHostMidiMessage (const juce::MidiMessage& message) override { handleMidiMessage (message); }
    void handleHostSetStateInformation (const void* data, int size) override;

private:
    class BpmNotifierToPluginCoreListeners;
    class BusesLayoutChangeNotifier;
    class SampleRateChangeNotifier;

    template <typename Function>
    void callListeners (Function&& f);
    void reportLatency (int numSamples);
    void readPlayHead();

    bool constructionCompleted = false;
    bool registered = false;
    bool restoreIntoCurrentSetup = true;
    bool lockWhileRestoring = true;
    bool dirty = false;

    juce::Array<Listener*> listeners;

    const bool reportsLatency;
    std::atomic<int> lastReportedLatency { 0 };
    BusesLayout busesLayout;
    float sampleRate = 0.0f;
    std::atomic<int> bpmSource { host };
    float coreBpm = 120.0f;
    std::atomic<float> hostBpm { 120.0f };
    const bool followHostPosition;
    std::atomic<double> hostPosition { 0.0 };
    const bool undoOnGestureEnd;

    HostEventsReceiver hostEvents;
    std::unique_ptr<SetupPlayer> setupPlayer;
    std::unique_ptr<BpmNotifierToPluginCoreListeners> bpmNotifier;
    std::unique_ptr<BusesLayoutChangeNotifier> busesLayoutNotifier;
    std::unique_ptr<SampleRateChangeNotifier> sampleRateNotifier;

    juce::AudioProcessor* effectiveProcessor = nullptr;
    int restoreDepth = 0;
    juce::NamedValueSet properties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginCore)
};
} // namespace vx

/** The product's setup factory (caller owns); the product also defines the toolkit's createPluginFilter. */
vx::PluginSetup* createPluginSetup();
