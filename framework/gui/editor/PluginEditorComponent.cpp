/*
 * Wraps the component that the core creates as its editor content and takes its own size from it.
 * The constructor sizes the editor once before listening; later changes of the content arrive
 * through componentMovedOrResized. resizeGuard marks a size taken from the content, so resized
 * does not push it back down.
 */
#include "framework/gui/editor/PluginEditorComponent.h"

#include "framework/core/processor/PluginCore.h"
#include "framework/core/ui/GuiUtilities.h"

namespace vx
{
PluginEditorComponent::PluginEditorComponent (PluginCore& core)
    : juce::AudioProcessorEditor (*core.getAudioProcessor())
{
    exitAllModalStates (0);
    content.reset (core.createEditorContent());
    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        takeContentSize();
        content->addComponentListener (this);
    }
}

void PluginEditorComponent::installAsCoreEditor()
{
    PluginCore::setEditorFactory ([] (PluginCore& core) -> juce::AudioProcessorEditor*
                                  { return new PluginEditorComponent (core); });
}

PluginEditorComponent::~PluginEditorComponent()
{
    // The listener must go while the content still exists; content.reset() below deletes it.
    if (content != nullptr)
        content->removeComponentListener (this);
    exitAllModalStates (0);
    content.reset();
}

void PluginEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void PluginEditorComponent::resized()
{
    // Only a resize from outside goes down to the content; one that follows the content must not push back.
    if (resizeGuard++ == 0 && content != nullptr)
        content->setBounds (content->getLocalArea (this, getLocalBounds()));
    --resizeGuard;
}

void PluginEditorComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    takeContentSize();
}

void PluginEditorComponent::takeContentSize()
{
    ++resizeGuard;
    // Goes through the content's position and transform: 400 x 300 at the origin under a 1.5 scale
    // gives an editor of 600 x 450.
    const auto r = getLocalArea (content.get(), content->getLocalBounds());
    setSize (r.getRight(), r.getBottom());
    --resizeGuard;
}
} // namespace vx
