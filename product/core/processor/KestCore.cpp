/*
 * Sets up a core from two state files, then keeps its state, its notes and its listeners in step
 * while it runs. Construction writes the fresh setup to the default file, fills a missing initial
 * file from it, loads the initial file and copies the result to the inactive A/B side, so that
 * order matters. The note operations share one path: find the current setup, bring the value
 * within its cap, stop if nothing changes, then mark the state dirty and tell the listeners. Files
 * are written in preset mode and A/B sides are held in session mode.
 */
#include "product/core/processor/KestCore.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/core/resources/UserFileGuard.h"
#include "framework/core/utilities/BuildInfo.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/core/utilities/WholeFileWriter.h"
#include "product/core/processor/KestSetup.h"

#include <cmath>

namespace
{
using vx::inQuotes;

bool onMessageThread()
{
    // Without a message manager there is no other thread to defer to, so the answer is true. It is
    // also true for another thread that holds the message manager's lock.
    return juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
           juce::MessageManager::existsAndIsLockedByCurrentThread();
}
} // namespace

// A current setup must exist at this point, since the display name and the default are read from
// it.
KestCore::Automation::Automation (KestCore& owner, const vx::ParameterKey& k)
    : vx::PluginAutomation (owner, "ka" + k.name, owner.getCurrentSetup()->getParameterDisplayName (k),
                            owner.getCurrentSetup()->getParameterDefaultNormalisedValue (k))
    , kestCore (owner)
    , key (k)
{
}

void KestCore::Automation::sendValueToHost()
{
    // The setup is looked up on every call and not kept, so the automation follows its key into
    // whichever setup is current.
    if (auto* s = kestCore.getCurrentSetup())
        setValueNotifyingHost (s->getParameterNormalisedValue (key));
}

void KestCore::Automation::actionFromHost (bool)
{
    kestCore.setParameterNormalisedValue (key, getValue(), onMessageThread(), nullptr);
}

KestCore::KestCore (const Settings& settings)
    : vx::PluginCore (settings)
{
    auto* resources = vx::PluginResources::getInstance();
    // Leaving here keeps both state files unset and the inactive A/B side empty.
    if (! isRegistered() || ! resourcesAvailable() || resources == nullptr)
        return;

    setRestoreIntoCurrentSetup (true);
    setLockWhileRestoring (false);

    const auto userFolder = resources->getUserFolder();
    defaultStateFile = userFolder.getChildFile ("default.bin");
    initialStateFile = userFolder.getChildFile ("initial.bin");

    // "default.bin" always holds the state of a freshly built setup of this version. An old one that cannot be
    // replaced is checked like "initial.bin", since restoring the Initial Preset copies it.
    if (saveStateToFile (defaultStateFile, true, initialPresetName, {}).failed())
        setAsideIfRefused (defaultStateFile);

    // A refused "initial.bin" goes aside and is made anew from "default.bin", as at a first start.
    setAsideIfRefused (initialStateFile);
    // The copy needs a default file that survived the step above; without one the core goes on
    // with the fresh setup.
    if (! initialStateFile.existsAsFile() && defaultStateFile.existsAsFile())
        (void) vx::WholeFileWriter::copy (defaultStateFile, initialStateFile, vx::UserFileGuard::stateFileLimit);

    getCurrentSetup()->setSourcePresetName ({});

    // An empty initial file is neither set aside, replaced nor loaded, so the core then starts
    // with the fresh setup.
    if (initialStateFile.existsAsFile() && initialStateFile.getSize() > 0)
        loadStateFromFile (initialStateFile, initialPresetName, {});

    // Must come after the load, or the first switch of sides would bring back the state from
    // before it.
    copyCurrentStateToOtherAB();
}

KestCore::~KestCore()
{
    kestListeners.clear();
}

void KestCore::addListener (KestCoreListener* listener)
{
    kestListeners.add (listener);
}

void KestCore::removeListener (KestCoreListener* listener)
{
    kestListeners.remove (listener);
}

template <typename Function>
void KestCore::callKestListeners (Function&& f)
{
    kestListeners.call (std::forward<Function> (f));
}

void KestCore::copyCurrentStateToOtherAB()
{
    getStateData ((int) StateMode::session, otherABState);
}

void KestCore::setABState (bool aActive, bool notify)
{
    // Asking for the side already active must do nothing, as the exchange below would swap the
    // states without changing the side.
    if (aActive == aIsActive)
        return;

    // The running state is captured before the other one overwrites it. With A running state 1 and
    // B holding state 2, a switch to B loads 2, keeps 1 as the inactive side and clears aIsActive,
    // all before the listeners hear of it.
    juce::MemoryBlock running;
    getStateData ((int) StateMode::session, running);
    setStateData (otherABState.getData(), (int) otherABState.getSize(), (int) StateMode::session);
    otherABState = std::move (running);
    aIsActive = aActive;

    if (notify)
        callKestListeners ([this] (KestCoreListener& l) { l.abStateChanged (*this); });
}

KestSetup* KestCore::getKestSetup() const noexcept
{
    // Gives null when there is no current setup or it is of another type; the note operations then
    // change nothing.
    return dynamic_cast<KestSetup*> (const_cast<KestCore*> (this)->getCurrentSetup());
}

int KestCore::addScribble (const juce::String& text, juce::Point<int> centre, float height, bool notify)
{
    auto* s = getKestSetup();
    if (s == nullptr)
        return 0;

    const int id = s->addScribble (text, centre, height);
    if (id == 0)
        return 0;
    // The state becomes dirty even when notify is false, which only keeps the note listeners from
    // being called.
    setDirty (true, notify);
    if (notify)
        callKestListeners ([this, id] (KestCoreListener& l) { l.scribbleAdded (*this, id); });
    return id;
}

bool KestCore::canAddScribble() const noexcept
{
    auto* s = getKestSetup();
    return s != nullptr && s->canAddScribble();
}

void KestCore::removeScribble (int id, bool notify)
{
    auto* s = getKestSetup();
    if (s == nullptr || ! s->removeScribble (id))
        return;

    setDirty (true, notify);
    if (notify)
        callKestListeners ([this, id] (KestCoreListener& l) { l.scribbleRemoved (*this, id); });
}

void KestCore::setScribbleText (int id, const juce::String& newText, bool notify)
{
    // Capped before the comparison, so a text that differs only beyond the cap leaves the state
    // clean.
    const auto text = KestSetup::cappedScribbleText (newText);
    auto* s = getKestSetup();
    auto* scribble = s != nullptr ? s->getScribble (id) : nullptr;
    if (scribble == nullptr || scribble->text == text)
        return;

    scribble->text = text;
    setDirty (true, notify);
    if (notify)
        callKestListeners ([this, id] (KestCoreListener& l) { l.scribbleTextChanged (*this, id); });
}

void KestCore::setScribbleHeight (int id, float newHeight, bool notify)
{
    // NaN equals nothing, not even itself, so the comparison below could not stop it.
    if (! std::isfinite (newHeight))
        return;
    const auto height = KestSetup::clampedScribbleHeight (newHeight);
    auto* s = getKestSetup();
    auto* scribble = s != nullptr ? s->getScribble (id) : nullptr;
    if (scribble == nullptr || scribble->height == height)
        return;

    scribble->height = height;
    setDirty (true, notify);
    if (notify)
        callKestListeners ([this, id] (KestCoreListener& l) { l.scribbleHeightChanged (*this, id); });
}

void KestCore::setScribblePosition (int id, juce::Point<int> newCentre, bool notify)
{
    // Clamped first, so moving a note further past a limit it already sits at counts as no change.
    const auto centre = KestSetup::clampedScribbleCentre (newCentre);
    auto* s = getKestSetup();
    auto* scribble = s != nullptr ? s->getScribble (id) : nullptr;
    if (scribble == nullptr || (scribble->x == centre.x && scribble->y == centre.y))
        return;

    scribble->x = centre.x;
    scribble->y = centre.y;
    setDirty (true, notify);
    if (notify)
        callKestListeners ([this, id] (KestCoreListener& l) { l.scribblePositionChanged (*this, id); });
}

void KestCore::setAsideIfRefused (const juce::File& stateFile)
{
    if (! stateFile.existsAsFile() || stateFile.getSize() == 0)
        return;

    juce::MemoryBlock bytes;
    auto checked = vx::UserFileGuard::readStateFile (stateFile, bytes);
    // The content is checked only once the file has been read, in the same mode that
    // saveStateToFile writes.
    if (checked.wasOk())
        checked = checkStateData (bytes.getData(), (int) bytes.getSize(), (int) StateMode::preset);
    if (checked.failed())
        vx::RefusedUserFiles::moveAside (stateFile, checked.getErrorMessage());
}

juce::Result KestCore::saveStateToFile (const juce::File& file, bool makeCurrent, const juce::String& presetName,
                                        const juce::String& presetId)
{
    if (file.isDirectory())
        return juce::Result::fail (inQuotes (file) + " already exists and is a directory");

    juce::MemoryBlock block;
    getStateData ((int) StateMode::preset, block);

    // A failed write returns before the dirty flag, the source and the undo history are touched,
    // so the state still counts as unsaved.
    if (auto written = vx::WholeFileWriter::write (file, block); written.failed())
        return written;

    if (makeCurrent)
    {
        setDirty (false, true);
        setSource ({}, presetName, presetId, true);
        resetUndoHistory (presetName);
    }
    return juce::Result::ok();
}

juce::String KestCore::getWrapperName (int wrapperType)
{
    static const char* const names[] = { "Undefined", "VST2", "VST3", "AU", "Unknown", "AAX", "App" };
    // The value indexes the table, so its order is fixed: 5 gives "AAX", while -1 and 7 fall
    // outside and give "Unknown".
    return wrapperType >= 0 && wrapperType < (int) std::size (names) ? names[wrapperType] : "Unknown";
}

juce::String KestCore::getVersionString (bool withRevision) const
{
    // The wrapper type comes from the effective processor if there is one, otherwise from this
    // core.
    const auto* processor = getEffectiveProcessor();
    const int wrapper = (int) (processor != nullptr ? processor : this)->wrapperType;

    juce::String line (vx::build::productVersion);
    line << " (" << getWrapperName (wrapper) << ", Intel 64-bit";
    // A build number of 0 and an empty revision, the base class's values, are left out. With
    // wrapper 6, build 2403 and no revision asked for, the line ends in "(App, Intel 64-bit,
    // #2403)".
    if (getBuildNumber() > 0)
        line << ", #" << getBuildNumber();
    if (withRevision && getSourceRevision().isNotEmpty())
        line << ", " << getSourceRevision();
    return line << ")";
}

std::unique_ptr<juce::Label> KestCore::createErrorLabel (const juce::String& message)
{
    constexpr int border = 40;
    const juce::Font font (20.0f, juce::Font::bold);

    auto label = std::make_unique<juce::Label> ("error message", message);
    label->setFont (font);
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff8b0000));
    label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label->setBorderSize ({ border, border, border, border });
    label->setJustificationType (juce::Justification::centredLeft);

    float width = 0.0f, height = 0.0f;
    // Blank lines count towards the height too: a message of four lines, one of them blank, is 4 *
    // 20 + 2 * 40 = 160 pixels high.
    for (const auto& line : juce::StringArray::fromLines (message))
    {
        width = std::max (width, font.getStringWidthFloat (line));
        height += font.getHeight();
    }
    // Rounded up so that a fractional width does not cut into the text: 200.3 becomes 201, plus 80
    // of border.
    label->setSize ((int) std::ceil (width) + 2 * border, (int) std::ceil (height) + 2 * border);
    return label;
}
