#include "framework/core/processor/PluginCore.h"

#include "framework/core/processor/FailedAudioProcessor.h"
#include "framework/core/utilities/DocumentLimits.h"
#include "framework/core/utilities/TextUtilities.h"

#include "framework/core/processor/PluginAutomation.h"
#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferenceIds.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/presets/database/PresetManager.h"

namespace vx
{
namespace
{
using Registry = juce::SortedSet<PluginCore*, juce::CriticalSection>;

// Built on first use. Its lock is taken around more than the set: the constructor and destructor
// hold it while they create or release the shared resources.
Registry& registry()
{
    static Registry cores;
    return cores;
}

PluginCore::ResourcesAccess& resourcesAccess()
{
    // Until setResourcesAccess is called, creating and releasing do nothing and the resources
    // count as available, so a core can run without any being set up.
    static PluginCore::ResourcesAccess access { [] {}, [] { return true; }, [] {} };
    return access;
}

PluginCore::EditorFactory& editorFactory()
{
    static PluginCore::EditorFactory factory;
    return factory;
}

PluginCore::FailedProcessorFactory& failedProcessorFactory()
{
    static PluginCore::FailedProcessorFactory factory;
    return factory;
}

/** A packed state's document; a failure when the bytes hold none. */
juce::Result unpackState (const void* data, int size, std::unique_ptr<juce::XmlElement>& xml)
{
    auto unpacked = StateDocument::unpack (data, (size_t) size, xml);
    // A success that carries no document becomes a failure here, so a caller that has checked the
    // result may dereference xml.
    if (unpacked.wasOk() && xml == nullptr)
        return juce::Result::fail ("The state holds no document");
    return unpacked;
}

/** The state's document when a setup of its own takes it whole, else the refusal. A setup's restore may refuse a
    document halfway, after the notes or some parameters have changed: trying it aside first means that the running
    setup only ever meets states it takes whole. */
juce::Result tryState (const void* data, int size, int mode, std::unique_ptr<juce::XmlElement>& state)
{
    std::unique_ptr<juce::XmlElement> xml;
    if (auto unpacked = unpackState (data, size, xml); unpacked.failed())
        return unpacked;
    // Checked on the document alone, before a whole setup is built for the trial.
    if (auto attributes = StateDocument::checkCoreAttributes (*xml, (PluginStateMode) mode); attributes.failed())
        return attributes;

    // Lives only for this call. It is never given to the player, so whatever a refused document
    // leaves half changed disappears with it.
    std::unique_ptr<PluginSetup> trial (createPluginSetup());
    if (trial == nullptr)
        return juce::Result::fail ("No setup could be built");
    if (auto tried = trial->restoreFromXml (*xml, mode); tried.failed())
        return tried;

    // Written on full success only: after any refusal above, the caller's pointer is as it was.
    state = std::move (xml);
    return juce::Result::ok();
}

/** What the user database asks of a preset's content before a document may store it: that a preset load would
    take it. */
juce::Result checkPresetContent (const juce::MemoryBlock& content)
{
    // Takes the document tryState yields and drops it; just the verdict goes back to the database.
    std::unique_ptr<juce::XmlElement> state;
    return tryState (content.getData(), (int) content.getSize(), (int) PluginStateMode::preset, state);
}
} // namespace

// Raised by readPlayHead during a block and passed on to the listeners from handleNotification. It
// carries no tempo: listeners get the core and read the value that holds by then.
class PluginCore::BpmNotifierToPluginCoreListeners : public RealtimeSafeNotifier
{
public:
    explicit BpmNotifierToPluginCoreListeners (PluginCore& c)
        : owner (c)
    {
    }
    void handleNotification() override
    {
        owner.callListeners ([this] (Listener& l) { l.bpmChanged (owner); });
    }

private:
    PluginCore& owner;
};

// Triggered by updateBusesLayout once the buffers and the current setup have the new layout, so
// listeners that ask the core see the finished change.
class PluginCore::BusesLayoutChangeNotifier : public AsapUpdater
{
public:
    explicit BusesLayoutChangeNotifier (PluginCore& c)
        : owner (c)
    {
    }
    void handleAsapUpdate() override
    {
        owner.callListeners ([this] (Listener& l) { l.busesLayoutChanged (owner); });
    }

private:
    PluginCore& owner;
};

// Triggered by updateSampleRate after the current setup's engine has been prepared for the new
// rate.
class PluginCore::SampleRateChangeNotifier : public AsapUpdater
{
public:
    explicit SampleRateChangeNotifier (PluginCore& c)
        : owner (c)
    {
    }
    void handleAsapUpdate() override
    {
        owner.callListeners ([this] (Listener& l) { l.sampleRateChanged (owner); });
    }

private:
    PluginCore& owner;
};

// Like the two below, returns a changed copy and leaves this object alone, so calls can be chained
// on a temporary.
PluginCore::Settings PluginCore::Settings::withFollowHostPosition (bool b) const
{
    auto s = *this;
    s.followHostPosition = b;
    return s;
}

PluginCore::Settings PluginCore::Settings::withUndoOnGestureEnd (bool b) const
{
    auto s = *this;
    s.undoOnGestureEnd = b;
    return s;
}

PluginCore::Settings PluginCore::Settings::withReportsLatency (bool b) const
{
    auto s = *this;
    s.reportsLatency = b;
    return s;
}

// Hands back the factory that was set before, so a caller can put it back later. The moved-from
// static is assigned at once and is not read in between.
PluginCore::EditorFactory PluginCore::setEditorFactory (EditorFactory factory)
{
    auto previous = std::move (editorFactory());
    editorFactory() = std::move (factory);
    return previous;
}

PluginCore::FailedProcessorFactory PluginCore::setFailedProcessorFactory (FailedProcessorFactory factory)
{
    auto previous = std::move (failedProcessorFactory());
    failedProcessorFactory() = std::move (factory);
    return previous;
}

PluginCore::ResourcesAccess PluginCore::setResourcesAccess (ResourcesAccess access)
{
    auto previous = resourcesAccess();
    resourcesAccess() = std::move (access);
    return previous;
}

// An access without an isAvailable function counts as unavailable, which makes the cores built
// after it inert.
bool PluginCore::resourcesAvailable()
{
    auto& access = resourcesAccess();
    return access.isAvailable != nullptr && access.isAvailable();
}

// Counts running cores: an inert one returns from its constructor before it is added.
int PluginCore::getNumRegisteredCores()
{
    return registry().size();
}

PluginCore::PluginCore (const Settings& settings)
    : juce::AudioProcessor (settings.busesProperties)
    , reportsLatency (settings.reportsLatency)
    , followHostPosition (settings.followHostPosition)
    , undoOnGestureEnd (settings.undoOnGestureEnd)
{
    {
        // Held from the size test to the add, so two cores built at once cannot both find the
        // registry empty and create the resources twice. The lock is re-entrant, which lets the
        // registry's own methods take it again on this thread.
        const juce::ScopedLock lock (registry().getLock());
        // An inert core is never added, so when the first core fails, the next one finds the
        // registry still empty and tries to create the resources again.
        if (registry().size() == 0 && resourcesAccess().create != nullptr)
            resourcesAccess().create();

        if (! resourcesAvailable())
            return; // inert: only getAudioProcessor is of use, and it yields the failed-load processor

        registry().add (this);
        registered = true;
    }

    setupPlayer = std::make_unique<SetupPlayer> (settings.numSpilloverSlots);
    // Installed directly, with no hooks, because no audio runs yet. Later installs go through the
    // function set below and pass this core as the hooks.
    setupPlayer->setPendingSetup (std::unique_ptr<PluginSetup> (createPluginSetup()), (int) StateMode::session);
    setupPlayer->installPendingSetup (nullptr);
    setupPlayer->getAudioThreadCall().setFunction ([this] { return setupPlayer->installPendingSetup (this); });

    // Needs the setup installed above, since the history's first entry is a snapshot of it.
    resetUndoHistory ("Default state");

    if (auto* resources = PluginResources::getInstance())
        if (auto* presets = resources->getUserPresetManager())
            presets->setContentCheck (checkPresetContent);

    hostEvents.setDelegate (this, this);

    bpmNotifier = std::make_unique<BpmNotifierToPluginCoreListeners> (*this);
    busesLayoutNotifier = std::make_unique<BusesLayoutChangeNotifier> (*this);
    sampleRateNotifier = std::make_unique<SampleRateChangeNotifier> (*this);
}

PluginCore::~PluginCore()
{
    if (registered)
    {
        // The player owns its setups. They go before the registry is touched, so that the last
        // core's setups are destroyed while the resources still exist.
        setupPlayer.reset();

        // Covers both the removal and the release: a core being constructed meanwhile waits, then
        // finds the registry empty and creates the resources anew.
        const juce::ScopedLock lock (registry().getLock());
        registry().removeValue (this);
        registered = false;
        if (registry().size() == 0 && resourcesAccess().release != nullptr)
            resourcesAccess().release();
    }

    // Gestures hold bare pointers to automations. The automations themselves belong to
    // juce::AudioProcessor, through addParameter, and are freed by its destructor after this body.
    gestures.clear();
    gestureKeys.clear();
    automations.clear();
    undoHistory.clear();
    hostEvents.setDelegate (nullptr, nullptr);
    bpmNotifier.reset();
    busesLayoutNotifier.reset();
    sampleRateNotifier.reset();
    listeners.clear();
}

// Decides once which processor the host gets and caches the answer, so later calls return the same
// object. It can only be asked after construction, when it is known whether the core registered.
juce::AudioProcessor* PluginCore::getAudioProcessor()
{
    if (auto* settled = effectiveProcessor.load (std::memory_order_acquire))
        return settled;

    juce::AudioProcessor* processor = this;
    if (! (constructionCompleted && registered && resourcesAvailable()))
    {
        std::unique_ptr<juce::AudioProcessor> owned (this);
        processor = failedProcessorFactory() != nullptr ? failedProcessorFactory() (std::move (owned))
                                                        : new FailedAudioProcessor (std::move (owned));
    }
    effectiveProcessor.store (processor, std::memory_order_release);
    return processor;
}

// Names the processor whose callback lock a hand-over uses: the one the host was given, or the
// core itself while getAudioProcessor has not settled that yet.
juce::AudioProcessor& PluginCore::getHandOverProcessor() noexcept
{
    auto* p = effectiveProcessor.load (std::memory_order_acquire);
    return p != nullptr ? *p : *this;
}

bool PluginCore::hasEditor() const
{
    return editorFactory() != nullptr;
}

juce::AudioProcessorEditor* PluginCore::createEditor()
{
    return editorFactory() != nullptr ? editorFactory() (*this) : nullptr;
}

// Null for an inert core. A hand-over makes another setup current and may lead to this one being
// deleted, so fetch the pointer again after a restore instead of keeping it.
PluginSetup* PluginCore::getCurrentSetup() noexcept
{
    return setupPlayer != nullptr ? setupPlayer->getCurrentSetup() : nullptr;
}

const PluginSetup* PluginCore::getCurrentSetup() const noexcept
{
    return setupPlayer != nullptr ? setupPlayer->getCurrentSetup() : nullptr;
}

void PluginCore::addListener (Listener* listener)
{
    listeners.add (listener);
}

void PluginCore::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

template <typename Function>
void PluginCore::callListeners (Function&& f)
{
    // The list walks from the last registered down and keeps its place when listeners leave meanwhile.
    listeners.call (std::forward<Function> (f));
}

// The caller takes ownership of the returned component.
juce::Component* PluginCore::createEditorContent()
{
    auto* label = new juce::Label ("editorContent", "Editor Content");
    label->setColour (juce::Label::outlineColourId, juce::Colour (0xffff0000));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff8b0000));
    label->setColour (juce::Label::textColourId, juce::Colour (0xffff0000));
    label->setJustificationType (juce::Justification::centred);
    label->setSize (300, 150);
    return label;
}

bool PluginCore::shouldConfirmLosingChanges()
{
    auto* resources = PluginResources::getInstance();
    auto* preferences = resources != nullptr ? resources->getPreferences() : nullptr;
    // Without preferences the answer is yes, so changes are not dropped unasked.
    if (preferences == nullptr)
        return true;
    return (bool) preferences->getValue (PreferenceIds::confirmLosingChanges);
}

const juce::String PluginCore::getName() const
{
    return "Kest Arvel";
}

void PluginCore::updateBusesLayout()
{
    const auto layout = getBusesLayout();
    // Compared with the cached layout, which is also the one processBlock hands to the player; a
    // host that prepares again with the same buses causes no work and no notification.
    if (layout.inputBuses == busesLayout.inputBuses && layout.outputBuses == busesLayout.outputBuses)
        return;

    busesLayout = layout;
    prepareBuffers();
    if (auto* s = getCurrentSetup())
        s->setBusesLayout (busesLayout);
    if (busesLayoutNotifier != nullptr)
        busesLayoutNotifier->triggerAsapUpdate();
}

void PluginCore::updateSampleRate()
{
    const auto rate = (float) getSampleRate();
    if (rate == sampleRate)
        return;

    sampleRate = rate;
    // A setup that already runs at this rate is left alone, which spares it another prepareEngine.
    // The cached rate is updated either way, as processBlock and new setups take theirs from it.
    if (auto* s = getCurrentSetup(); s != nullptr && s->getSampleRate() != rate)
    {
        s->setSampleRate (rate);
        s->prepareEngine();
    }
    if (sampleRateNotifier != nullptr)
        sampleRateNotifier->triggerAsapUpdate();
}

// Called with the maximum block size when prepared and with the actual size in each block, as the
// engine's latency may depend on it.
void PluginCore::reportLatency (int numSamples)
{
    if (! reportsLatency)
        return;
    auto* s = getCurrentSetup();
    auto* engine = s != nullptr ? s->getEngine() : nullptr;
    if (engine == nullptr)
        return;

    const int latency = engine->getLatencySamples (numSamples);
    // The host is told of changes only: if the engine answers 512 for block after block,
    // setLatencySamples runs once. Relaxed order is enough because the number publishes no other
    // data.
    if (latency != lastReportedLatency.load (std::memory_order_relaxed))
    {
        lastReportedLatency.store (latency, std::memory_order_relaxed);
        setLatencySamples (latency);
    }
}

void PluginCore::prepareBuffers()
{
    if (setupPlayer == nullptr)
        return;
    // The audio thread may already play when a host changes the layout.
    const juce::ScopedLock lock (getCallbackLock());
    // One array of channels serves as inputs and outputs, so the larger count decides: 2 inputs
    // and 6 outputs need 6 channels.
    setupPlayer->prepareBuffers (std::max (getTotalNumInputChannels(), getTotalNumOutputChannels()));
}

void PluginCore::prepareToPlay (double, int maximumBlockSize)
{
    if (! registered)
        return;
    // Done outright because updateBusesLayout returns early when the layout has not changed. The
    // rate argument is ignored: updateSampleRate asks getSampleRate. Latency comes last, when the
    // engine has its layout and rate.
    prepareBuffers();
    updateBusesLayout();
    updateSampleRate();
    reportLatency (maximumBlockSize);
}

// Called from processBlock after the install has been served, so the engine fetched here belongs
// to the setup that plays this block. A host without a play head leaves tempo and position as they
// were.
void PluginCore::readPlayHead()
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;

    auto* s = getCurrentSetup();
    auto* engine = s != nullptr ? s->getEngine() : nullptr;
    if (const auto position = head->getPosition())
    {
        const auto bpm = position->getBpm();
        // A position without a tempo counts as 120, while no position at all keeps the last tempo.
        const float tempo = bpm.hasValue() ? (float) *bpm : 120.0f;
        if (tempo != hostBpm.load (std::memory_order_relaxed))
        {
            // Stored and announced whatever the tempo source is, so that a later switch to the
            // host's tempo finds the current value. The engine gets it only while the host is the
            // source.
            hostBpm.store (tempo, std::memory_order_relaxed);
            if (bpmSource.load (std::memory_order_relaxed) == host && engine != nullptr)
                engine->setTempo (tempo);
            bpmNotifier->notify();
        }
    }

    if (! followHostPosition)
        return;

    // Followed only while the transport plays or records; when it stops, the last position stays.
    if (const auto position = head->getPosition();
        position.hasValue() && (position->getIsPlaying() || position->getIsRecording()))
    {
        const auto ppq = position->getPpqPosition();
        // The host counts in quarter notes and the engine in whole notes: a PPQ position of 6
        // becomes 1.5. A missing position counts as 0.
        const double wholeNotes = ppq.hasValue() ? *ppq * 0.25 : 0.0;
        if (wholeNotes != hostPosition.load (std::memory_order_relaxed))
        {
            hostPosition.store (wholeNotes, std::memory_order_relaxed);
            if (bpmSource.load (std::memory_order_relaxed) == host && engine != nullptr)
                engine->setPlayPosition (wholeNotes);
        }
    }
}

void PluginCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (setupPlayer == nullptr)
    {
        buffer.clear();
        return;
    }

    // The hand-over is always aimed at the core itself: a failed-load processor never lets the core play.
    setupPlayer->getAudioThreadCall().serve (*this, true);
    // Read after the install has been served, so the latency and play head below reach the setup
    // that is about to play.
    const int numSamples = buffer.getNumSamples();
    reportLatency (numSamples);
    readPlayHead();

    // An empty block still serves an install and updates latency and tempo; there is just nothing
    // to play.
    if (numSamples > 0)
        setupPlayer->processBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples, busesLayout,
                                   sampleRate);

    // Posted after playing, so the audio of this block is already finished when its MIDI is handed
    // on.
    if (acceptsMidi() && ! midi.isEmpty() && ! hostEvents.postMidi (midi))
        midi.clear(); // every pooled event is in use: the block's MIDI is dropped
}

// Inputs pass through because the buffer is processed in place. No install is served here, so a
// hand-over during bypass has to wait for its timeout and the callback lock.
void PluginCore::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    // Outputs without an input of their own get a copy of channel 0: with 1 input and 2 outputs,
    // channel 1 is filled from it. With no inputs the loop starts at 0, which is skipped as it
    // would be copied onto itself.
    for (int ch = getTotalNumInputChannels(); ch < numOutputs; ++ch)
        if (ch > 0)
            buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());
}

// Takes the setup as an argument because a setup still being built must use its own tempo, not
// that of the current one. A missing setup or an unknown source gives 120.
float PluginCore::chooseBpm (const PluginSetup* forSetup) const noexcept
{
    switch (bpmSource.load (std::memory_order_relaxed))
    {
        case BpmSource::setup:
            return forSetup != nullptr ? forSetup->getBpm() : 120.0f;
        case BpmSource::core:
            return getCoreBpm();
        case BpmSource::host:
            return getHostBpm();
        default:
            return 120.0f;
    }
}

void PluginCore::setDirty (bool value, bool notify)
{
    // An equal value tells nobody, even with notify set: after a silent change, repeating the same
    // value does not make up for the missed call.
    if (dirty == value)
        return;
    dirty = value;
    if (notify)
        callListeners ([this] (Listener& l) { l.dirtyChanged (*this); });
}

std::unique_ptr<juce::XmlElement> PluginCore::createStateXml (int mode)
{
    auto* s = getCurrentSetup();
    if (s == nullptr)
        return nullptr;

    // The setup writes its own content; the core then adds what lies outside it. The mode matters
    // only for those added attributes.
    auto xml = s->createXml();
    if (xml == nullptr)
        return nullptr;

    StateDocument::CoreAttributes attributes;
    attributes.dirty = dirty;
    attributes.sourceBankName = s->getSourceBankName();
    attributes.sourcePresetName = s->getSourcePresetName();
    attributes.sourcePresetId = s->getSourcePresetId();
    attributes.coreBpm = (double) getCoreBpm();
    attributes.bpmSource = bpmSource.load (std::memory_order_relaxed);
    StateDocument::addCoreAttributes (*xml, (StateMode) mode, attributes);
    return xml;
}

void PluginCore::getStateData (int mode, juce::MemoryBlock& block)
{
    // Emptied first, so a core without a setup yields an empty block and not the caller's old
    // bytes.
    block.reset();
    if (auto xml = createStateXml (mode))
        StateDocument::pack (*xml, block);
}

juce::Result PluginCore::setStateData (const void* data, int size, int mode)
{
    // Empty data succeeds and changes nothing. The return is also needed below, as
    // readAcceptedState accepts empty data without producing a document.
    if (size <= 0)
        return juce::Result::ok();

    std::unique_ptr<juce::XmlElement> xml;
    if (auto accepted = readAcceptedState (data, size, mode, xml); accepted.failed())
        return accepted;
    return restoreStateFromXml (*xml, mode);
}

// Runs the same trial as a real load and discards the document, so it builds a setup each time but
// leaves the running one untouched.
juce::Result PluginCore::checkStateData (const void* data, int size, int mode) const
{
    std::unique_ptr<juce::XmlElement> xml;
    return readAcceptedState (data, size, mode, xml);
}

juce::Result PluginCore::readAcceptedState (const void* data, int size, int mode,
                                            std::unique_ptr<juce::XmlElement>& state) const
{
    // A success with a null state means there was nothing to read, so callers test the size
    // beforehand or the pointer afterwards.
    state.reset();
    if (size <= 0)
        return juce::Result::ok();
    if (! registered)
        return juce::Result::fail ("The core is not running");

    return tryState (data, size, mode, state);
}

juce::Result PluginCore::restoreIntoNewSetup (const juce::XmlElement& state, int mode)
{
    std::unique_ptr<PluginSetup> incoming (createPluginSetup());
    if (incoming == nullptr)
        return juce::Result::fail ("No setup could be built");

    // Layout and rate come first, so the engine is prepared before it gets a tempo and position.
    // Until the hand-over the audio thread does not know this setup, which is why nothing here
    // takes the callback lock.
    incoming->setBusesLayout (busesLayout);
    if (sampleRate != incoming->getSampleRate())
    {
        incoming->setSampleRate (sampleRate);
        incoming->prepareEngine();
    }

    auto* engine = incoming->getEngine();
    if (engine != nullptr)
    {
        engine->setTempo (chooseBpm (incoming.get()));
        if (followHostPosition && bpmSource.load (std::memory_order_relaxed) == host)
            engine->setPlayPosition (getHostPosition());
    }

    // The running state goes in first as a base, so that the document is applied on top of the
    // present values and not on those of a fresh setup.
    if (auto* current = getCurrentSetup())
        if (auto running = current->createXml())
            incoming->restoreFromXml (*running, (int) StateMode::session);

    auto result = incoming->restoreFromXml (state, mode);

    // Chosen again because the restores may have changed the setup's own tempo. If that is the
    // source and the document brings 90, the engine moves to 90 here.
    if (engine != nullptr)
        engine->setTempo (chooseBpm (incoming.get()));

    setupPlayer->handOver (std::move (incoming), mode, getHandOverProcessor());
    return result;
}

void PluginCore::applyCoreAttributes (const juce::XmlElement& state, int mode)
{
    // After an undo or redo the state counts as changed, whatever flag the document carries.
    if (mode == (int) StateMode::undoRedo)
        setDirty (true, true);

    const auto attributes = StateDocument::readCoreAttributes (state);

    // A session brings its own dirty flag and source names. A preset gets neither here;
    // applyLoadedState and its callers supply them.
    if (mode == (int) StateMode::session)
    {
        setDirty (attributes.dirty, true);
        if (auto* s = getCurrentSetup())
            s->setSource (attributes.sourceBankName, attributes.sourcePresetName, attributes.sourcePresetId);
        resetUndoHistory ("State loaded from host");
    }

    // Loading a preset leaves the core's tempo and tempo source as they are; a session, undo or
    // redo brings them back.
    if (mode == (int) StateMode::session || mode == (int) StateMode::undoRedo)
    {
        setCoreBpm ((float) attributes.coreBpm);
        setBpmSource (attributes.bpmSource);
    }
}

juce::Result PluginCore::restoreStateFromXml (const juce::XmlElement& state, int mode)
{
    if (! registered)
        return juce::Result::fail ("The core is not running");

    // Restores may nest, for instance when a listener starts another. Only the outermost one
    // announces the start (false) and, at the end, the finish (true).
    if (++restoreDepth == 1)
        callListeners ([this] (Listener& l) { l.restoringState (*this, false); });

    juce::Result result = juce::Result::ok();
    // Undo and redo always work on the current setup, so stepping through the history hands over
    // no setup and leaves no spillover ringing.
    if (restoreIntoCurrentSetup || mode == (int) StateMode::undoRedo)
    {
        auto* s = getCurrentSetup();
        if (lockWhileRestoring)
        {
            // Keeps the audio thread out of the setup while its values change.
            const juce::ScopedLock lock (getCallbackLock());
            result = s->restoreFromXml (state, mode);
        }
        else
        {
            result = s->restoreFromXml (state, mode);
        }
    }
    else
    {
        result = restoreIntoNewSetup (state, mode);
    }

    // Has to follow the restore: after a hand-over, the source names of a session belong to the
    // new current setup.
    applyCoreAttributes (state, mode);

    handleStateRestored (mode);
    callListeners ([this, mode] (Listener& l) { l.stateRestored (*this, mode); });

    // Each value goes out inside a host gesture of its own. This happens before the closing call
    // below, so when listeners hear that the restore is over the automations have been sent.
    for (auto* automation : automations)
    {
        automation->beginChangeGesture();
        automation->sendValueToHost();
        automation->endChangeGesture();
    }

    if (--restoreDepth == 0)
        callListeners ([this] (Listener& l) { l.restoringState (*this, true); });

    return result;
}

void PluginCore::setSource (const juce::String& bankName, const juce::String& presetName, const juce::String& presetId,
                            bool notify)
{
    auto* s = getCurrentSetup();
    // Notify is tested last, so the source is set even when nobody is to be told. Listeners hear
    // only of a real change.
    if (s != nullptr && s->setSource (bankName, presetName, presetId) && notify)
        callListeners ([this] (Listener& l) { l.sourceChanged (*this); });
}

juce::Result PluginCore::loadPreset (PresetManager& manager, int bankIndex, int presetIndex)
{
    juce::MemoryBlock content;
    const auto presetName = manager.getPresetName (bankIndex, presetIndex);

    // Naming the source and cleaning the state after any failure below would pass the old state off as the preset.
    if (manager.isPresetEmpty (bankIndex, presetIndex))
    {
        // An empty preset loads as the state of a fresh setup. It is packed so that it takes the
        // same checked path as stored content.
        std::unique_ptr<PluginSetup> fresh (createPluginSetup());
        if (fresh != nullptr)
            if (auto xml = fresh->createXml())
                StateDocument::pack (*xml, content);
    }
    else if (! manager.getPresetContent (bankIndex, presetIndex, content) || content.isEmpty())
    {
        return juce::Result::fail ("The preset \"" + presetName + "\" cannot be read from " +
                                   inQuotes (manager.getDatabaseFile()));
    }

    std::unique_ptr<juce::XmlElement> state;
    if (auto accepted = readAcceptedState (content.getData(), (int) content.getSize(), (int) StateMode::preset, state);
        accepted.failed())
        return accepted;

    return applyLoadedState (state.get(), manager.getBankName (bankIndex), presetName,
                             juce::String (manager.getPresetId (bankIndex, presetIndex)));
}

// Shared end of preset and file loads. A null state restores nothing and counts as success.
juce::Result PluginCore::applyLoadedState (const juce::XmlElement* state, const juce::String& bankName,
                                           const juce::String& presetName, const juce::String& presetId)
{
    const auto result = state != nullptr ? restoreStateFromXml (*state, (int) StateMode::preset) : juce::Result::ok();
    setSource (bankName, presetName, presetId, true);
    setDirty (false, true);
    // Comes last because the new first entry is made by createStateXml, which reads the source and
    // dirty flag set just above.
    resetUndoHistory (presetName);
    return result;
}

juce::Result PluginCore::savePreset (PresetManager& manager, int bankIndex, int presetIndex, const juce::String& name)
{
    juce::MemoryBlock block;
    getStateData ((int) StateMode::preset, block);

    // Each failure returns before the core's flag, source and history change, so the state still
    // counts as unsaved. When only the renaming fails, the new content is already stored.
    if (! manager.setPresetContent (bankIndex, presetIndex, block, true))
        return juce::Result::fail ("The preset \"" + name + "\" could not be saved to " +
                                   inQuotes (manager.getDatabaseFile()));
    if (! manager.renamePreset (bankIndex, presetIndex, name, true))
        return juce::Result::fail ("The preset \"" + name + "\" was saved but could not be renamed in " +
                                   inQuotes (manager.getDatabaseFile()));

    const auto presetId = juce::String (manager.getPresetId (bankIndex, presetIndex));
    const auto bankName = manager.getBankName (bankIndex);

    setDirty (false, true);
    setSource (bankName, name, presetId, true);
    resetUndoHistory (name);
    return juce::Result::ok();
}

juce::Result PluginCore::loadStateFromFile (const juce::File& file, const juce::String& presetName,
                                            const juce::String& presetId)
{
    if (file.isDirectory())
        return juce::Result::fail ("Cannot load from " + inQuotes (file) + " because it is a directory");
    if (! file.exists())
        return juce::Result::fail ("Cannot load from " + inQuotes (file) + " because it does not exist");

    // A state's packing adds 9 bytes to its text; a larger file is refused before it is read.
    constexpr juce::int64 packing = 9;
    // Clamped at 0 because a file under 9 bytes would give a negative size, which turns huge when
    // made unsigned: 5 bytes count as 0, 109 bytes as 100.
    if (const auto checked =
            DocumentLimits::checkStateSize ((juce::uint64) std::max<juce::int64> (0, file.getSize() - packing));
        checked.failed())
        return juce::Result::fail ("Cannot load from " + inQuotes (file) + ". " + checked.getErrorMessage());

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return juce::Result::fail ("Unable to read from " + inQuotes (file));

    // Read through the cap rather than by the size the file reports: a file that grows meanwhile reports too little.
    juce::MemoryBlock bytes;
    // Reads up to one byte past the cap, so a file that is too large ends up longer than allowed
    // and is not cut to a length that would fit.
    in.readIntoMemoryBlock (bytes, (ssize_t) (DocumentLimits::maximumStateBytes + packing + 1));
    if (bytes.isEmpty())
        return juce::Result::fail ("Cannot load from " + inQuotes (file) + " because it is empty");

    std::unique_ptr<juce::XmlElement> state;
    if (auto accepted = readAcceptedState (bytes.getData(), (int) bytes.getSize(), (int) StateMode::preset, state);
        accepted.failed())
        return accepted;

    // A file belongs to no bank, so the bank name is empty.
    return applyLoadedState (state.get(), {}, presetName, presetId);
}

// Common path of the three setters below, which differ only in the lambda that writes the value.
// That lambda must return whether the value changed, as everything after it depends on the answer.
template <typename Setter>
void PluginCore::setParameterValue (const ParameterKey& key, bool notify, void* sender, Setter&& set)
{
    auto* s = getCurrentSetup();
    auto* parameter = s != nullptr ? s->getParameter (key) : nullptr;
    if (parameter == nullptr)
        return; // callers pass only the effect's own keys

    const bool changed = set (*parameter);
    int changeFlags = 0;
    // 256 marks a change that may make the state dirty and is set for persistent parameters: a
    // change gives 257 for these and 1 for others.
    if (changed)
        changeFlags = parameter->isPersistent() ? 1 + 256 : 1;

    // Runs for an unchanged value too, with flags 0. The setup returns the flags that count from
    // here on, so it has a say in whether the dirty test below passes.
    changeFlags = s->applyParameterChange (key, changeFlags);
    // Comes before the early return because an automation may want values that did not change.
    tellGestureAutomations (key, changed);

    if (! changed)
        return;

    if ((changeFlags & 256) != 0 && (! parameter->isExcluded() || excludedParameterChangesSetDirty()))
        setDirty (true, notify);

    if (notify)
        callListeners ([this, &key, sender] (Listener& l) { l.parameterChanged (*this, key, sender); });
}

void PluginCore::setParameterNormalisedValue (const ParameterKey& key, float value, bool notify, void* sender)
{
    setParameterValue (key, notify, sender, [value] (Parameter& p) { return p.setNormalisedValue (value); });
}

void PluginCore::setParameterBoolValue (const ParameterKey& key, bool value, bool notify, void* sender)
{
    setParameterValue (key, notify, sender, [value] (Parameter& p) { return p.setBoolValue (value); });
}

void PluginCore::setParameterIndex (const ParameterKey& key, int index, bool notify, void* sender)
{
    setParameterValue (key, notify, sender, [index] (Parameter& p) { return p.setIndex (index); });
}

void PluginCore::tellGestureAutomations (const ParameterKey& key, bool changed)
{
    // Outside a gesture no automation is told, so a plain value change does not reach the host
    // this way.
    const auto found = gestures.find (key);
    if (found == gestures.end())
        return;

    // Copied: an automation that sends its value to the host may end up ending the gesture meanwhile.
    const std::vector<PluginAutomation*> inGesture (found->second->begin(), found->second->end());
    for (auto* automation : inGesture)
        if (changed || ! automation->skipsUnchangedParameterSets())
            automation->parameterValueSet (key, changed);
}

void PluginCore::beginParameterGesture (const ParameterKey& key, bool notify)
{
    // The links are collected when the gesture begins, so values set during it go to these
    // automations without searching again.
    auto linked = std::make_unique<std::set<PluginAutomation*>>();
    for (auto* automation : automations)
        if (automation->isLinkedTo (key))
            linked->insert (automation);

    if (! linked->empty())
    {
        for (auto* automation : *linked)
        {
            // One automation may be linked to several keys. Its host gesture opens on the step
            // from 0 to 1; a second key raises the count to 2 without another begin.
            const int count = automation->getGestureCount();
            if (count == 0)
                automation->beginChangeGesture();
            automation->setGestureCount (count + 1);
        }
        gestures[key] = std::move (linked); // a set already stored for the key is freed here
        // One entry for each begin, duplicates included: two overlapping gestures on a key leave
        // two entries, and endParameterGesture removes one at a time.
        gestureKeys.add (key);
    }

    if (notify)
        callListeners ([this, &key] (Listener& l) { l.parameterGestureBegan (*this, key); });
}

void PluginCore::endParameterGesture (const ParameterKey& key, bool notify)
{
    // Gestures on one key may overlap (two controls of one parameter): the set stays until the last one ends,
    // so that every end counts down and the host hears the final one.
    gestureKeys.removeFirstMatchingValue (key);
    std::unique_ptr<std::set<PluginAutomation*>> taken;
    std::set<PluginAutomation*>* inGesture = nullptr;
    if (const auto found = gestures.find (key); found != gestures.end())
    {
        if (gestureKeys.contains (key))
            inGesture = found->second.get();
        else
        {
            // Taken out of the map before the automations are called, so the loop below walks a
            // set that no longer depends on the map.
            taken = std::move (found->second);
            inGesture = taken.get();
            gestures.erase (found);
        }
    }

    if (inGesture != nullptr)
        for (auto* automation : *inGesture)
        {
            // Mirrors the begin: with two overlapping gestures the first end goes from 2 to 1
            // silently, and the second goes to 0 and closes the gesture at the host.
            const int count = automation->getGestureCount();
            automation->setGestureCount (std::max (0, count - 1));
            if (count <= 1)
            {
                automation->endChangeGesture();
                automation->setForceNextValue();
            }
        }

    // The snapshot is taken when the gesture ends, so a drag through many values becomes one undo
    // step, named after the parameter.
    if (undoOnGestureEnd)
    {
        auto* s = getCurrentSetup();
        pushUndoState (s != nullptr ? s->getParameterDisplayName (key) : juce::String());
    }

    if (notify)
        callListeners ([this, &key] (Listener& l) { l.parameterGestureEnded (*this, key); });
}

// Leaves the present state as the only entry, the base that later steps return to. Setup, source
// and dirty flag must therefore be in place before the call.
void PluginCore::resetUndoHistory (const juce::String& name)
{
    undoHistory.clear();
    undoHistory.push (createStateXml ((int) StateMode::undoRedo), name);
    sendUndoHistoryChanged();
}

void PluginCore::pushUndoState (const juce::String& name)
{
    undoHistory.push (createStateXml ((int) StateMode::undoRedo), name);
    sendUndoHistoryChanged();
}

void PluginCore::sendUndoHistoryChanged()
{
    callListeners ([this] (Listener& l) { l.undoHistoryChanged (*this); });
}

void PluginCore::addAutomation (PluginAutomation* automation)
{
    // Passes ownership to juce::AudioProcessor, so the automation must come from new and must not
    // be deleted elsewhere. The core's own list serves gestures and restores, and addedToCore runs
    // once both know the automation.
    addParameter (automation);
    automations.add (automation);
    automation->addedToCore();
}

void PluginCore::getStateInformation (juce::MemoryBlock& block)
{
    getStateData ((int) StateMode::session, block);
}

void PluginCore::setStateInformation (const void* data, int size)
{
    // Only posts the bytes; the restore happens in handleHostSetStateInformation. An inert core
    // ignores them.
    if (registered)
        hostEvents.postState (data, size); // when all pooled state events are in use the blob is ignored
}

void PluginCore::handleHostSetStateInformation (const void* data, int size)
{
    // The host's call returns nothing, so a refusal goes unreported; the trial in setStateData has
    // then left the running setup as it was.
    setStateData (data, size, (int) StateMode::session);
}
} // namespace vx
