/*
 * Ties a host's calls to a setup player, which renders the audio blocks, while MIDI and incoming
 * state are posted to the host-event queue and come back as delegate calls. The constructor enters
 * the core in a process-wide registry: the first entry creates the shared resources and the last
 * removal releases them. Without resources the core stays inert, with a null player and null
 * notifiers, and the host gets a failed-load processor instead. Bus layout, sample rate and tempo
 * are cached in the core, so the engine and the listeners are told only when a value differs.
 */
#include "framework/core/PluginCore.h"

#include "framework/gui/FailedAudioProcessor.h"
#include "framework/gui/PluginEditorComponent.h"

namespace vx
{
namespace
{
using Registry = juce::SortedSet<PluginCore*, juce::CriticalSection>;

Registry& registry()
{
    // Built on first use, so it exists however early a core is constructed.
    static Registry cores;
    return cores;
}

PluginCore::ResourcesAccess& resourcesAccess()
{
    static PluginCore::ResourcesAccess access { [] {}, [] { return true; }, [] {} };
    return access;
}

} // namespace

// Tempo changes are found on the audio thread, hence the realtime notifier here; the layout and
// sample-rate notifiers build on AsapUpdater and may call the listeners inside the trigger itself.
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

PluginCore::Settings PluginCore::Settings::withFollowHostPosition (bool b) const
{
    // Changes a copy, so calls can be chained and the original settings stay as they were.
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

PluginCore::ResourcesAccess PluginCore::setResourcesAccess (ResourcesAccess access)
{
    // Copied before the move below overwrites it, so the caller can put it back later.
    auto previous = resourcesAccess();
    resourcesAccess() = std::move (access);
    return previous;
}

bool PluginCore::resourcesAvailable()
{
    auto& access = resourcesAccess();
    // An empty function here counts as unavailable, whereas an empty create or release is merely
    // skipped.
    return access.isAvailable != nullptr && access.isAvailable();
}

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
        // The lock spans the size test, the creation and the add, so two cores built at once
        // cannot both take themselves for the first.
        const juce::ScopedLock lock (registry().getLock());
        if (registry().size() == 0 && resourcesAccess().create != nullptr)
            resourcesAccess().create();

        if (! resourcesAvailable())
            return; // inert: only getAudioProcessor is of use, and it yields the failed-load processor

        registry().add (this);
        registered = true;
    }

    setupPlayer = std::make_unique<SetupPlayer> (settings.numSpilloverSlots);
    setupPlayer->setPendingSetup (std::unique_ptr<PluginSetup> (createPluginSetup()), (int) StateMode::session);
    // The first setup is installed directly, with no core passed; later ones are installed by the
    // function set below, for the audio-thread call that processBlock serves.
    setupPlayer->installPendingSetup (nullptr);
    setupPlayer->getAudioThreadCall().setFunction ([this] { return setupPlayer->installPendingSetup (this); });

    // Comes after the player is filled, because a delivered state needs a current setup to be
    // restored into.
    hostEvents.setDelegate (this, this);

    bpmNotifier = std::make_unique<BpmNotifierToPluginCoreListeners> (*this);
    busesLayoutNotifier = std::make_unique<BusesLayoutChangeNotifier> (*this);
    sampleRateNotifier = std::make_unique<SampleRateChangeNotifier> (*this);
}

PluginCore::~PluginCore()
{
    if (registered)
    {
        // The player goes while the shared resources still exist, since the release below may free
        // them.
        setupPlayer.reset();

        const juce::ScopedLock lock (registry().getLock());
        registry().removeValue (this);
        registered = false;
        if (registry().size() == 0 && resourcesAccess().release != nullptr)
            resourcesAccess().release();
    }

    hostEvents.setDelegate (nullptr, nullptr);
    // The notifiers reach back into this core and its listeners, so they go before the list is
    // cleared.
    bpmNotifier.reset();
    busesLayoutNotifier.reset();
    sampleRateNotifier.reset();
    listeners.clear();
}

juce::AudioProcessor* PluginCore::getAudioProcessor()
{
    // The first answer is kept, so repeated calls return the same processor and never build a
    // second failed-load one.
    if (effectiveProcessor == nullptr)
    {
        // A call made before setConstructionCompleted settles on the failed-load processor for
        // good, even for a registered core.
        if (constructionCompleted && registered && resourcesAvailable())
            effectiveProcessor = this;
        else
            effectiveProcessor = new FailedAudioProcessor (this);
    }
    return effectiveProcessor;
}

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
    // A listener added twice is still called once, and a single removal is enough.
    listeners.addIfNotAlreadyThere (listener);
}

void PluginCore::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

template <typename Function>
void PluginCore::callListeners (Function&& f)
{
    // Walks backwards and clamps the index after each call, because a listener may remove itself
    // or others. With three listeners, if the call at index 2 empties the list, i becomes min (2,
    // 0) = 0 and the next decrement ends the loop.
    for (int i = listeners.size(); --i >= 0;)
    {
        f (*listeners.getUnchecked (i));
        i = std::min (i, listeners.size());
    }
}

juce::AudioProcessorEditor* PluginCore::createEditor()
{
    return new PluginEditorComponent (*this);
}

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
    // Read from the resources' preferences once they exist; without a preferences set the answer is yes.
    return true;
}

const juce::String PluginCore::getName() const
{
    return "Kest Arvel";
}

void PluginCore::updateBusesLayout()
{
    const auto layout = getBusesLayout();
    if (layout.inputBuses == busesLayout.inputBuses && layout.outputBuses == busesLayout.outputBuses)
        return;

    // Stored before anyone is told, since listeners may run inside the trigger below and would
    // otherwise read the old layout. processBlock passes this same copy to the player.
    busesLayout = layout;
    if (auto* s = getCurrentSetup())
        s->setBusesLayout (busesLayout);
    // Null on an inert core, which can still be told of layout changes.
    if (busesLayoutNotifier != nullptr)
        busesLayoutNotifier->triggerAsapUpdate();
}

void PluginCore::updateSampleRate()
{
    const auto rate = (float) getSampleRate();
    if (rate == sampleRate)
        return;

    sampleRate = rate;
    // A setup already at this rate is not prepared again, but the listeners still hear that the
    // core's rate changed.
    if (auto* s = getCurrentSetup(); s != nullptr && s->getSampleRate() != rate)
    {
        s->setSampleRate (rate);
        s->prepareEngine();
    }
    if (sampleRateNotifier != nullptr)
        sampleRateNotifier->triggerAsapUpdate();
}

void PluginCore::reportLatency (int numSamples)
{
    if (! reportsLatency)
        return;
    auto* s = getCurrentSetup();
    auto* engine = s != nullptr ? s->getEngine() : nullptr;
    if (engine == nullptr)
        return;

    // Asked again for each block, so the host is told only when the figure differs from the last
    // one reported.
    const int latency = engine->getLatencySamples (numSamples);
    if (latency != lastReportedLatency.load (std::memory_order_relaxed))
    {
        lastReportedLatency.store (latency, std::memory_order_relaxed);
        setLatencySamples (latency);
    }
}

void PluginCore::prepareToPlay (double, int maximumBlockSize)
{
    if (! registered)
        return;
    // The rate argument goes unread: updateSampleRate uses getSampleRate, which must be set by
    // now. Latency comes last because preparing the engine may alter it.
    updateBusesLayout();
    updateSampleRate();
    reportLatency (maximumBlockSize);
}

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
        // A position without a tempo counts as 120 bpm.
        const float tempo = bpm.hasValue() ? (float) *bpm : 120.0f;
        if (tempo != hostBpm.load (std::memory_order_relaxed))
        {
            // The host's tempo is kept and announced whatever the source is; only the push to the
            // engine depends on the host being the source.
            hostBpm.store (tempo, std::memory_order_relaxed);
            if (bpmSource.load (std::memory_order_relaxed) == host && engine != nullptr)
                engine->setTempo (tempo);
            bpmNotifier->notify();
        }
    }

    if (! followHostPosition)
        return;

    // While the transport stands still, the last position is kept.
    if (const auto position = head->getPosition();
        position.hasValue() && (position->getIsPlaying() || position->getIsRecording()))
    {
        const auto ppq = position->getPpqPosition();
        // Turns quarter notes into whole notes, so a ppq of 6.0 gives 1.5. A running host that
        // gives no ppq counts as position 0.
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
    // An inert core has no player and puts out silence.
    if (setupPlayer == nullptr)
    {
        buffer.clear();
        return;
    }

    // The hand-over is always aimed at the core itself: a failed-load processor never lets the core play.
    setupPlayer->getAudioThreadCall().serve (*this, true);
    // From here on the hand-over is done, so latency, tempo and audio all concern the setup that
    // plays this block.
    const int numSamples = buffer.getNumSamples();
    reportLatency (numSamples);
    readPlayHead();

    // An empty block skips only the rendering; the hand-over, the play head and the MIDI are still
    // dealt with.
    if (numSamples > 0)
        setupPlayer->processBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples, busesLayout,
                                   sampleRate);

    if (acceptsMidi() && ! midi.isEmpty() && ! hostEvents.postMidi (midi))
        midi.clear(); // every pooled event is in use: the block's MIDI is dropped
}

void PluginCore::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    // Input channels pass through untouched and the outputs beyond them get channel 0. With one
    // input and two outputs, channel 1 becomes a copy of channel 0.
    for (int ch = getTotalNumInputChannels(); ch < numOutputs; ++ch)
        if (ch > 0)
            buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());
}

void PluginCore::getStateData (int mode, juce::MemoryBlock& block)
{
    // Emptied first, so a missing setup or missing XML yields an empty block rather than old
    // content.
    block.reset();
    if (auto* s = getCurrentSetup())
        if (auto xml = s->createXml())
        {
            juce::ignoreUnused (mode);
            StateDocument::pack (*xml, block);
        }
}

juce::Result PluginCore::setStateData (const void* data, int size, int mode)
{
    // An empty state, such as getStateData gives without a setup, is accepted and changes nothing.
    if (size <= 0)
        return juce::Result::ok();

    std::unique_ptr<juce::XmlElement> xml;
    auto unpacked = StateDocument::unpack (data, (size_t) size, xml);
    if (unpacked.failed())
        return unpacked;
    if (xml == nullptr)
        return juce::Result::fail ("The state holds no document");

    auto* s = getCurrentSetup();
    if (s == nullptr)
        return juce::Result::fail ("The core has no setup");

    if (lockWhileRestoring)
    {
        // Unpacking is finished by now, so the lock that holds off processBlock covers the restore
        // alone.
        const juce::ScopedLock lock (getCallbackLock());
        return s->restoreFromXml (*xml, mode);
    }
    return s->restoreFromXml (*xml, mode);
}

void PluginCore::getStateInformation (juce::MemoryBlock& block)
{
    getStateData ((int) StateMode::session, block);
}

void PluginCore::setStateInformation (const void* data, int size)
{
    // Posted rather than restored here, so the work does not happen on whichever thread the host
    // calls from; the blob comes back through handleHostSetStateInformation.
    if (registered)
        hostEvents.postState (data, size); // when all pooled state events are in use the blob is ignored
}

void PluginCore::handleHostSetStateInformation (const void* data, int size)
{
    // A blob that fails to unpack leaves the setup as it was. The result ends here, since the
    // host's call returns nothing.
    setStateData (data, size, (int) StateMode::session);
}
} // namespace vx
