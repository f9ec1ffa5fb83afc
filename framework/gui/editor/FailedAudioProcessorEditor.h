#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** The failed-load processor's editor: says the program failed to load and shows the stored start-up error in the
    system's message box when it opens and after every click. Message thread only. */
class FailedAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::AsyncUpdater
{
public:
    explicit FailedAudioProcessorEditor (juce::AudioProcessor& processor);
    ~FailedAudioProcessorEditor() override;

    /** Makes the failed-load processor open this editor. Message thread. */
    static void installAsFailedLoadEditor();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void handleAsyncUpdate() override;
    void showError();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FailedAudioProcessorEditor)
};
} // namespace vx
