#include "framework/standalone/PluginStandaloneWindow.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/core/utilities/SafeXmlReader.h"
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
// The stored text names its byte count before the dot; a count the text cannot carry is refused before anything is
// allocated for it.
bool decodeStoredState (const juce::String& text, juce::MemoryBlock& block)
{
    const int dot = text.indexOfChar ('.');
    if (dot <= 0)
        return false;
    const auto declared = text.substring (0, dot).getLargeIntValue();
    const auto carried = (juce::int64) (text.length() - dot - 1) * 6 / 8 + 1;
    return declared > 0 && declared <= carried && block.fromBase64Encoding (text) && block.getSize() > 0;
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
    const auto settingsFile = getSettingsFile();
    // The toolkit parses the file itself, so it gets only a file the safe reader accepts; a refused one is kept
    // beside it for the user, and this run starts from defaults.
    if (settingsFile.existsAsFile() && SafeXmlReader::parseFile (settingsFile) == nullptr)
        settingsFile.moveFileTo (settingsFile.getSiblingFile ("standalone.xml.refused"));
    settings = std::make_unique<juce::PropertiesFile> (settingsFile, options);

    processor->setPlayConfigDetails (2, 2, 44100.0, 512);

    deviceManager = std::make_unique<DeviceManager>();
    deviceManager->addAudioCallback (&player);
    deviceManager->addMidiInputDeviceCallback ({}, &player);
    player.setProcessor (processor.get());

    const auto saved = settings->getXmlValue ("audioSetup");
    deviceManager->initialise (mainBusChannels (*processor, true), mainBusChannels (*processor, false), saved.get(),
                               true);

    juce::MemoryBlock state;
    if (decodeStoredState (settings->getValue ("filterState"), state))
        processor->setStateInformation (state.getData(), (int) state.getSize());

    if (auto* editor = processor->createEditorIfNeeded())
        setContentOwned (editor, true);

    addToDesktop();
    placeWindow();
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
            settings->setValue ("windowX", getX());
            settings->setValue ("windowY", getY());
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
        setBounds (keptOnScreens (
            getBounds().withPosition (settings->getIntValue ("windowX"), settings->getIntValue ("windowY"))));
    }
    else
    {
        centreWithSize (getWidth(), getHeight());
    }
}

juce::Rectangle<int> PluginStandaloneWindow::keptOnScreens (juce::Rectangle<int> bounds)
{
    const auto areas = juce::Desktop::getInstance().getDisplays().getRectangleList (true);
    if (areas.containsRectangle (bounds) || areas.isEmpty())
        return bounds;
    return constrainToArea (bounds, areas.getBounds());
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
