#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vx
{
class PluginCore;

/** The editor the core hands to its host: it holds the core's editor content and keeps its own size equal to the
    content's transformed bounds, so the content decides the window size. Message thread only. */
class PluginEditorComponent : public juce::AudioProcessorEditor, private juce::ComponentListener
{
public:
    explicit PluginEditorComponent (PluginCore& core);
    ~PluginEditorComponent() override;

    /** Makes every core hand out this editor shell. Message thread. */
    static void installAsCoreEditor();

    juce::Component* getContent() const noexcept { return content.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void takeContentSize();

    juce::Colour backgroundColour { 0xff000000 };
    std::unique_ptr<juce::Component> content;
    int resizeGuard = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorComponent)
};
} // namespace vx
