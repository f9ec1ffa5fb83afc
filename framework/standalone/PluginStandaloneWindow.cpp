#include "framework/standalone/PluginStandaloneWindow.h"

#include "framework/core/processor/PluginCore.h"
#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/core/resources/UserFileGuard.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/core/utilities/BinaryState.h"
#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/gui/editor/FailedAudioProcessorEditor.h"
#include "framework/gui/editor/PluginEditorComponent.h"
#include "framework/gui/widgets/SmartAudioDeviceSelector.h"

namespace vx
{
namespace
{
int mainBusChannels (const juce::AudioProcessor& p, bool isInput)
{
    const auto* bus = p.getBus (isInput, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}
/** The toolkit's device types (ALSA, then JACK), or only the one that KEST_AUDIO_DEVICE_TYPE names ("ALSA" or
    "JACK"; any other text gives none), so that tests play on a JACK server of their own, or on no device at all,
    and never reach the machine's sound cards. */
class DeviceManager : public juce::AudioDeviceManager
{
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        const auto wanted = juce::SystemStats::getEnvironmentVariable ("KEST_AUDIO_DEVICE_TYPE", {});
        if (wanted.isEmpty())
            juce::AudioDeviceManager::createAudioDeviceTypes (types);
        else if (auto* type = wanted == "JACK"   ? juce::AudioIODeviceType::createAudioIODeviceType_JACK()
                              : wanted == "ALSA" ? juce::AudioIODeviceType::createAudioIODeviceType_ALSA()
                                                 : nullptr)
            types.add (type);
    }
};

// The device manager keeps no state for a device it opened by default; describe the open one in the same form so
// that the next start opens it again.
std::unique_ptr<juce::XmlElement> deviceState (const juce::AudioDeviceManager& manager)
{
    if (auto xml = manager.createStateXml())
        return xml;
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr)
        return {};
    const auto setup = manager.getAudioDeviceSetup();
    auto xml = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    xml->setAttribute ("deviceType", manager.getCurrentAudioDeviceType());
    xml->setAttribute ("audioOutputDeviceName", setup.outputDeviceName);
    xml->setAttribute ("audioInputDeviceName", setup.inputDeviceName);
    xml->setAttribute ("audioDeviceRate", device->getCurrentSampleRate());
    if (device->getDefaultBufferSize() != device->getCurrentBufferSizeSamples())
        xml->setAttribute ("audioDeviceBufferSize", device->getCurrentBufferSizeSamples());
    return xml;
}
// The window manager's frame around the window, as the peer knows it once the window is mapped; nothing before
// that, or without a window manager.
juce::BorderSize<int> frameOf (const juce::Component& window)
{
    if (auto* peer = window.getPeer())
        return peer->getFrameSize();
    return {};
}

// What is refused inside "standalone.xml" is written beside it before the defaults can replace it at the end.
void keepStoredValueAside (const juce::PropertiesFile& settings, const juce::String& key, const juce::String& what,
                           const juce::String& reason)
{
    RefusedUserFiles::keepAside (settings.getFile().getParentDirectory(), key, settings.getValue (key),
                                 what + " in " + inQuotes (settings.getFile().getFileName()), reason);
}

// The toolkit's own getXmlValue would run its parser on the stored text.
std::unique_ptr<juce::XmlElement> readAudioSetup (const juce::PropertiesFile& settings)
{
    const auto text = settings.getValue ("audioSetup");
    if (text.isEmpty())
        return {};
    juce::String error;
    auto xml = SafeXmlReader::parse (text, &error);
    if (xml == nullptr)
        keepStoredValueAside (settings, "audioSetup", "The audio device setup", error);
    return xml;
}

bool readStoredState (const juce::PropertiesFile& settings, const juce::AudioProcessor& processor,
                      juce::MemoryBlock& state)
{
    const auto text = settings.getValue ("filterState");
    if (text.isEmpty())
        return false;

    auto checked = decodeStoredState (text, state) ? juce::Result::ok()
                                                   : juce::Result::fail ("It is not a state in the stored form");
    // Only a running core can try a state; the failed-load processor neither takes it nor writes another.
    if (const auto* core = dynamic_cast<const PluginCore*> (&processor); checked.wasOk() && core != nullptr)
        checked = core->checkStateData (state.getData(), (int) state.getSize(), (int) PluginCore::StateMode::session);
    if (checked.failed())
        keepStoredValueAside (settings, "filterState", "The equalizer state", checked.getErrorMessage());
    return checked.wasOk();
}
} // namespace

juce::File PluginStandaloneWindow::getDefaultUserFolder()
{
    const PluginResources::Settings defaults;
    return defaults.dataRoot.getChildFile (defaults.makerName).getChildFile (defaults.productName);
}

juce::File PluginStandaloneWindow::getSettingsFile()
{
    if (auto* resources = PluginResources::getInstance())
        return resources->getUserFolder().getChildFile ("standalone.xml");
    return getDefaultUserFolder().getChildFile ("standalone.xml");
}

juce::Rectangle<int> PluginStandaloneWindow::constrainToArea (juce::Rectangle<int> b, juce::Rectangle<int> area)
{
    // The left and top edges win over the right and bottom ones, so a window larger than the area stays reachable.
    const int x = std::max (area.getX(), std::min (b.getX(), area.getRight() - b.getWidth()));
    const int y = std::max (area.getY(), std::min (b.getY(), area.getBottom() - b.getHeight()));
    return b.withPosition (x, y);
}

PluginStandaloneWindow::PluginStandaloneWindow (const juce::String& title, juce::Colour backgroundColour)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
    , dialogBackgroundColour (backgroundColour)
{
    // On the desktop only once built: switching the title bar of a window already there brings it to the front,
    // which maps an empty window on X11.
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    setUsingNativeTitleBar (true);

    PluginEditorComponent::installAsCoreEditor();
    FailedAudioProcessorEditor::installAsFailedLoadEditor();

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor.reset (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    if (processor == nullptr)
    {
        juce::JUCEApplicationBase::quit();
        addToDesktop();
        return;
    }

    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    auto settingsFile = getSettingsFile();
    // The toolkit parses the file itself, so it gets only a file the guard passes; a refused one is kept aside for
    // the user, and this run starts from defaults. One that cannot be moved is not read, nor written over: the
    // settings then go to a path below it, where nothing can be read or written.
    if (const auto refusal = UserFileGuard::checkSettingsFile (settingsFile); refusal.failed())
        if (RefusedUserFiles::moveAside (settingsFile, refusal.getErrorMessage()) == juce::File())
            settingsFile = settingsFile.getChildFile ("unsaved");
    settings = std::make_unique<juce::PropertiesFile> (settingsFile, options);

    processor->setPlayConfigDetails (2, 2, 44100.0, 512);

    deviceManager = std::make_unique<DeviceManager>();
    deviceManager->addAudioCallback (&player);
    deviceManager->addMidiInputDeviceCallback ({}, &player);
    player.setProcessor (processor.get());

    const auto saved = readAudioSetup (*settings);
    deviceManager->initialise (mainBusChannels (*processor, true), mainBusChannels (*processor, false), saved.get(),
                               true);

    juce::MemoryBlock state;
    if (readStoredState (*settings, *processor, state))
        processor->setStateInformation (state.getData(), (int) state.getSize());

    if (auto* editor = processor->createEditorIfNeeded())
        setContentOwned (editor, true);

    addToDesktop();
    placeWindow();

    // The product's editor tells of refused files in its own look once it first shows; whatever it has not told
    // (no product editor, or no editor at all) is told here, after the window has appeared.
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<juce::Component> (this)]
                                     { RefusedUserFiles::presentPending (nullptr, window.getComponent()); });
}

PluginStandaloneWindow::~PluginStandaloneWindow()
{
    // The dialog's selector listens to the device manager, which goes below.
    delete audioSettingsDialog.getComponent();

    if (settings != nullptr)
    {
        const bool fullScreen = isFullScreen();
        settings->setValue ("windowMaximised", fullScreen);
        if (! fullScreen)
        {
            // The frame's corner, which is what placeWindow puts back.
            const auto frame = frameOf (*this);
            settings->setValue ("windowX", getX() - frame.getLeft());
            settings->setValue ("windowY", getY() - frame.getTop());
        }
        if (deviceManager != nullptr)
            if (auto xml = deviceState (*deviceManager))
                settings->setValue ("audioSetup", xml.get());
    }

    if (deviceManager != nullptr)
    {
        deviceManager->removeMidiInputDeviceCallback ({}, &player);
        deviceManager->removeAudioCallback (&player);
        deviceManager.reset();
    }

    if (settings != nullptr && processor != nullptr)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        // A processor without state (the failed-load one) must not wipe the state a good run stored.
        if (state.getSize() > 0)
            settings->setValue ("filterState", state.toBase64Encoding());
    }

    player.setProcessor (nullptr);

    if (processor != nullptr)
    {
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
        {
            processor->editorBeingDeleted (editor);
            clearContentComponent();
        }
        processor.reset();
    }

    settings.reset();
}

void PluginStandaloneWindow::placeWindow()
{
    if (settings->containsKey ("windowX") && settings->containsKey ("windowY"))
    {
        // "windowX" and "windowY" are the corner of the window manager's frame. Before the window is mapped its
        // frame is not known, and the window manager puts the frame's corner where the window is asked to go; once
        // known, the window goes inside it.
        const auto frame = frameOf (*this);
        const juce::Point<int> corner (settings->getIntValue ("windowX"), settings->getIntValue ("windowY"));
        setBounds (keptOnScreens (getBounds().withPosition (corner.translated (frame.getLeft(), frame.getTop()))));
    }
    else
    {
        centreWithSize (getWidth(), getHeight());
    }
}

juce::Rectangle<int> PluginStandaloneWindow::keptOnScreens (juce::Rectangle<int> bounds) const
{
    // The frame too, as far as the window knows it, stays on the screens.
    const auto frame = frameOf (*this);
    const auto outer = frame.addedTo (bounds);
    const auto areas = juce::Desktop::getInstance().getDisplays().getRectangleList (true);
    if (areas.containsRectangle (outer) || areas.isEmpty())
        return bounds;
    return frame.subtractedFrom (constrainToArea (outer, areas.getBounds()));
}

void PluginStandaloneWindow::childBoundsChanged (juce::Component* child)
{
    juce::DocumentWindow::childBoundsChanged (child);

    // A content that grows, as a zoom does, must not push the window past the screens' edges.
    if (child != nullptr && child == getContentComponent() && isOnDesktop())
        setBounds (keptOnScreens (getBounds()));
}

void PluginStandaloneWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

void PluginStandaloneWindow::showAudioSettingsDialog (juce::Component* centreAround,
                                                      juce::LookAndFeel* dialogLookAndFeel)
{
    if (deviceManager == nullptr || processor == nullptr)
        return;
    if (audioSettingsDialog != nullptr)
    {
        audioSettingsDialog->toFront (true);
        return;
    }

    auto selector = std::make_unique<SmartAudioDeviceSelector> (*deviceManager, 1, 2, 1, 2, processor->acceptsMidi(),
                                                                processor->producesMidi(), false, false);
    selector->setSize (dialogWidth, dialogHeight);
    if (dialogLookAndFeel != nullptr)
        selector->setLookAndFeel (dialogLookAndFeel);
    selector->fitHeightToChildren();

    juce::Component::SafePointer<juce::Component> content (selector.get());
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Audio Settings";
    options.content.setOwned (selector.release());
    options.componentToCentreAround = centreAround;
    options.dialogBackgroundColour = dialogBackgroundColour;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = dialogResizable;
    DialogPresenter::get().launchDialogAsync (options);
    // The window the dialog made around its content; a presenter that shows none leaves the content on its own.
    if (content != nullptr && content->getTopLevelComponent() != content.getComponent())
        audioSettingsDialog = content->getTopLevelComponent();
}
} // namespace vx
