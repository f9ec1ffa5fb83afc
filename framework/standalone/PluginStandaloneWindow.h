#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace vx
{
/** The standalone program's one window: it creates the processor, plays it on the audio device, shows its editor,
    and keeps the window position, the device setup and the plug-in state in "standalone.xml".
    Message thread only, except the audio callback the player makes on the device's thread. */
class PluginStandaloneWindow : public juce::DocumentWindow
{
public:
    PluginStandaloneWindow (const juce::String& title, juce::Colour backgroundColour);
    ~PluginStandaloneWindow() override;

    void closeButtonPressed() override;

    /** Opens the "Audio Settings" dialog and returns at once; the dialog deletes itself when closed, and goes with
        the window, whose device manager it shows. While one is open it is brought to the front instead. */
    void showAudioSettingsDialog (juce::Component* centreAround, juce::LookAndFeel* dialogLookAndFeel);

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    juce::AudioDeviceManager* getDeviceManager() const noexcept { return deviceManager.get(); }
    juce::PropertiesFile* getSettings() const noexcept { return settings.get(); }

    /** The file that keeps the window's settings, in the user data folder. */
    static juce::File getSettingsFile();

    /** The user data folder the resources use when they are made with their default settings; known before any
        processor exists. */
    static juce::File getDefaultUserFolder();

    /** Where a window of the given bounds goes so that it lies within area; a window larger than the area keeps
        its size and goes to the area's left or top edge. */
    static juce::Rectangle<int> constrainToArea (juce::Rectangle<int> bounds, juce::Rectangle<int> area);

    juce::Colour dialogBackgroundColour;
    bool dialogResizable = false;
    int dialogWidth = 500;
    int dialogHeight = 450;

protected:
    /** Follows the content's size and keeps the window on the screens when it grows. */
    void childBoundsChanged (juce::Component* child) override;

private:
    void placeWindow();
    /** bounds when they lie on the screens with the window manager's frame, otherwise moved (at their size) onto
        them. */
    juce::Rectangle<int> keptOnScreens (juce::Rectangle<int> bounds) const;

    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    juce::AudioProcessorPlayer player { false };
    juce::Component::SafePointer<juce::Component> audioSettingsDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginStandaloneWindow)
};
} // namespace vx
