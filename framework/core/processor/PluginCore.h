#pragma once

#include "framework/core/parameters/ParameterKey.h"
#include "framework/core/playback/HostEventsReceiver.h"
#include "framework/core/playback/SetupPlayer.h"
#include "framework/core/processor/PluginSetup.h"
#include "framework/core/processor/UndoHistory.h"
#include "framework/core/state/StateDocument.h"
#include "framework/core/threads/AsapUpdater.h"
#include "framework/core/threads/RealtimeSafeNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace vx
{
class PluginAutomation;
class PresetManager;

/** The framework's audio processor: plays setups through the setup player, carries host events to the message
    thread and keeps the host's tempo and position.

    Built, changed, restored and destroyed on the message thread (listeners, gestures and the undo history are not
    locked); processBlock runs on the audio thread inside the processor's callback lock and there takes no lock but
    the host-event queue's and allocates nothing.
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

    /** Told on the message thread, last registered first; a listener may remove itself or another meanwhile. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void bpmChanged (PluginCore&) {}
        virtual void busesLayoutChanged (PluginCore&) {}
        virtual void sampleRateChanged (PluginCore&) {}
        virtual void undoHistoryChanged (PluginCore&) {}
        virtual void stateRestored (PluginCore&, int /*mode*/) {}
        /** False before the outermost restore, true after it. */
        virtual void restoringState (PluginCore&, bool /*finished*/) {}
        virtual void sourceChanged (PluginCore&) {}
        virtual void dirtyChanged (PluginCore&) {}
        virtual void parameterChanged (PluginCore&, const ParameterKey&) {}
        virtual void parameterChanged (PluginCore& core, const ParameterKey& key, void* /*sender*/)
        {
            parameterChanged (core, key);
        }
        /** Never sent by the core; the widget carers answer it. */
        virtual void parameterRefreshRequested (PluginCore&, const ParameterKey&) {}
        virtual void parameterRefreshRequested (PluginCore& core, const ParameterKey& key, void* /*context*/)
        {
            parameterRefreshRequested (core, key);
        }
        virtual void parameterGestureBegan (PluginCore&, const ParameterKey&) {}
        virtual void parameterGestureEnded (PluginCore&, const ParameterKey&) {}
    };

    using UndoHistory = vx::UndoHistory;

    /** How the core reaches the process-wide resources: created by the first core, asked whether they
        initialised, and freed by the last core. Until the resources exist they are always available. */
    struct ResourcesAccess
    {
        std::function<void()> create;
        std::function<bool()> isAvailable;
        std::function<void()> release;
    };

    /** Builds the editor the host shows for a core; installed by the layer that owns the editor shell. */
    using EditorFactory = std::function<juce::AudioProcessorEditor*(PluginCore&)>;
    /** Builds the processor put in front of a core that cannot run; it takes ownership of the core (which may be
        inert). Installed by the layer that owns the failed-load processor. */
    using FailedProcessorFactory = std::function<juce::AudioProcessor*(std::unique_ptr<juce::AudioProcessor> core)>;

    /** Each returns the previous factory. An empty editor factory means no editor; an empty failed-processor
        factory means the built-in silent one. Message thread. */
    static EditorFactory setEditorFactory (EditorFactory factory);
    static FailedProcessorFactory setFailedProcessorFactory (FailedProcessorFactory factory);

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

    /** The processor the host was given; null until getAudioProcessor settled it. Any thread. */
    juce::AudioProcessor* getEffectiveProcessor() const noexcept
    {
        return effectiveProcessor.load (std::memory_order_acquire);
    }

    void setRestoreIntoCurrentSetup (bool b) noexcept { restoreIntoCurrentSetup = b; }
    void setLockWhileRestoring (bool b) noexcept { lockWhileRestoring = b; }
    bool isDirty() const noexcept { return dirty; }
    /** Nothing when unchanged; with notify every listener gets dirtyChanged. */
    void setDirty (bool value, bool notify);
    bool isRestoringState() const noexcept { return restoreDepth > 0; }
    juce::NamedValueSet& getProperties() noexcept { return properties; }

    float getHostBpm() const noexcept { return hostBpm.load (std::memory_order_relaxed); }
    double getHostPosition() const noexcept { return hostPosition.load (std::memory_order_relaxed); }
    int getLastReportedLatency() const noexcept { return lastReportedLatency.load (std::memory_order_relaxed); }
    int getBpmSource() const noexcept { return bpmSource.load (std::memory_order_relaxed); }
    void setBpmSource (int source) noexcept { bpmSource.store (source, std::memory_order_relaxed); }
    float getCoreSampleRate() const noexcept { return sampleRate; }
    float getCoreBpm() const noexcept { return coreBpm.load (std::memory_order_relaxed); }
    void setCoreBpm (float bpm) noexcept { coreBpm.store (bpm, std::memory_order_relaxed); }
    /** The tempo the bpm source picks: the setup's own, the core's, the host's, else 120. */
    float chooseBpm (const PluginSetup* forSetup) const noexcept;
    bool followsHostPosition() const noexcept { return followHostPosition; }
    bool reportsEngineLatency() const noexcept { return reportsLatency; }
    bool pushesUndoOnGestureEnd() const noexcept { return undoOnGestureEnd; }

    using juce::AudioProcessor::addListener;
    using juce::AudioProcessor::removeListener;
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The current setup's document with the core's attributes of the mode. */
    std::unique_ptr<juce::XmlElement> createStateXml (int mode);
    /** createStateXml packed as a binary state. */
    void getStateData (int mode, juce::MemoryBlock& block);
    /** No bytes restore nothing and succeed. Otherwise the state is checked as checkStateData checks it before
        anything is applied: a refused state changes nothing and its reason is returned. */
    juce::Result setStateData (const void* data, int size, int mode);
    /** Whether setStateData, loadPreset or loadStateFromFile would accept the bytes as a state of the mode, and if
        not why: they are unpacked within the caps and restored into a fresh setup of their own, so nothing of the
        core changes. No bytes are accepted (as no state). */
    [[nodiscard]] juce::Result checkStateData (const void* data, int size, int mode) const;
    /** Applies a state in place or through a new setup, then the core attributes of the mode, the listeners and
        the host automation; returns the setup's result. The state is not checked first: outside states come in
        through setStateData, loadPreset or loadStateFromFile. */
    juce::Result restoreStateFromXml (const juce::XmlElement& state, int mode);

    /** Stores where the state came from in the current setup; sourceChanged when any part changed and notify. */
    void setSource (const juce::String& bankName, const juce::String& presetName, const juce::String& presetId,
                    bool notify);

    /** Loads a slot (an empty one gives a fresh setup's state), names the source after it, clears the dirty flag
        and restarts the undo history. A content that cannot be read or that checkStateData refuses fails and
        changes nothing. */
    juce::Result loadPreset (PresetManager& manager, int bankIndex, int presetIndex);
    /** Writes the preset-mode state and the name into the slot; on success the state is clean with the slot as
        its source. A refused write is returned and leaves dirty flag, source and undo history as they were. */
    juce::Result savePreset (PresetManager& manager, int bankIndex, int presetIndex, const juce::String& name);
    /** Loads a state file as loadPreset loads a slot, naming the source presetName; a file that cannot be read or
        whose state checkStateData refuses fails and changes nothing. */
    juce::Result loadStateFromFile (const juce::File& file, const juce::String& presetName,
                                    const juce::String& presetId);

    /** The parameter setters: apply to the current setup (which pushes to the engine), mark dirty, tell the
        automations of an open gesture and, with notify, the listeners. */
    void setParameterNormalisedValue (const ParameterKey& key, float value, bool notify, void* sender);
    void setParameterBoolValue (const ParameterKey& key, bool value, bool notify, void* sender);
    void setParameterIndex (const ParameterKey& key, int index, bool notify, void* sender);

    void beginParameterGesture (const ParameterKey& key, bool notify);
    void endParameterGesture (const ParameterKey& key, bool notify);
    bool isInGesture (const ParameterKey& key) const { return gestures.count (key) > 0; }

    UndoHistory& getUndoHistory() noexcept { return undoHistory; }
    const UndoHistory& getUndoHistory() const noexcept { return undoHistory; }
    /** Restarts the history with the current state as its one entry. */
    void resetUndoHistory (const juce::String& name);
    /** Pushes the current undoRedo-mode state under name and tells the listeners. */
    void pushUndoState (const juce::String& name);
    void sendUndoHistoryChanged();

    /** The processor takes ownership; the core keeps it in registration order. */
    void addAutomation (PluginAutomation* automation);
    const juce::Array<PluginAutomation*>& getAutomations() const noexcept { return automations; }

    void updateBusesLayout();
    /** Sizes the setup player's buffers for the processor's channels, so that no block needs them to grow. */
    void prepareBuffers();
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
    bool hasEditor() const override;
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
    /** The state of the bytes when checkStateData accepts them (null for no bytes), else the refusal. */
    juce::Result readAcceptedState (const void* data, int size, int mode,
                                    std::unique_ptr<juce::XmlElement>& state) const;
    /** Applies an accepted state of a preset slot or file, then names its source, cleans and restarts the history. */
    juce::Result applyLoadedState (const juce::XmlElement* state, const juce::String& bankName,
                                   const juce::String& presetName, const juce::String& presetId);
    juce::Result restoreIntoNewSetup (const juce::XmlElement& state, int mode);
    void applyCoreAttributes (const juce::XmlElement& state, int mode);
    template <typename Setter>
    void setParameterValue (const ParameterKey& key, bool notify, void* sender, Setter&& set);
    void tellGestureAutomations (const ParameterKey& key, bool changed);
    juce::AudioProcessor& getHandOverProcessor() noexcept;

    bool constructionCompleted = false;
    bool registered = false;
    bool restoreIntoCurrentSetup = true;
    bool lockWhileRestoring = true;
    bool dirty = false;

    juce::ListenerList<Listener> listeners;

    const bool reportsLatency;
    std::atomic<int> lastReportedLatency { 0 };
    BusesLayout busesLayout;
    float sampleRate = 0.0f;
    std::atomic<int> bpmSource { host };
    std::atomic<float> coreBpm { 120.0f };
    std::atomic<float> hostBpm { 120.0f };
    const bool followHostPosition;
    std::atomic<double> hostPosition { 0.0 };
    const bool undoOnGestureEnd;

    UndoHistory undoHistory;
    std::map<ParameterKey, std::unique_ptr<std::set<PluginAutomation*>>> gestures;
    juce::Array<ParameterKey> gestureKeys;
    juce::Array<PluginAutomation*> automations;

    HostEventsReceiver hostEvents;
    std::unique_ptr<SetupPlayer> setupPlayer;
    std::unique_ptr<BpmNotifierToPluginCoreListeners> bpmNotifier;
    std::unique_ptr<BusesLayoutChangeNotifier> busesLayoutNotifier;
    std::unique_ptr<SampleRateChangeNotifier> sampleRateNotifier;

    std::atomic<juce::AudioProcessor*> effectiveProcessor { nullptr };
    int restoreDepth = 0;
    juce::NamedValueSet properties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginCore)
};
} // namespace vx

/** The product's setup factory (caller owns); the product also defines the toolkit's createPluginFilter. */
vx::PluginSetup* createPluginSetup();
