#pragma once

#include "product/core/processor/KestCore.h"

#include <functional>

/** This product's processor: no host position, undo entries pushed by the widgets, the engine's latency reported,
    and one host automation per parameter. Message thread, like the core it extends. */
class Core : public KestCore
{
public:
    /** The parameter names in the order their automations are registered. */
    static const juce::StringArray& getAutomatedParameterNames();

    static Settings createSettings();

    /** Makes the cores of this process create, check and free the product's resources. Called by
        createPluginFilter before the first core is built. */
    static void useProductResources();

    /** How the product's editor content is checked and built. The editor library registers it, so the core does not
        depend on the interface above it; a process without one shows the graphic-resources error. */
    struct EditorContentFactory
    {
        /** Whether every installed graphic asset checks out. */
        std::function<bool()> verifyAssets;
        /** A new editor content for the core, called only after verifyAssets passed. */
        std::function<juce::Component*(Core&)> createContent;
    };

    /** Replaces the factory and returns the previous one. Message thread, or static initialisation. */
    static EditorContentFactory setEditorContentFactory (EditorContentFactory factory);

    /** The text shown in place of the editor when its graphic assets are missing or damaged. */
    static constexpr const char* graphicResourcesError =
        "Error loading graphic resources.\n\nTo fix the issue, please re-install\nKest Arvel ver. 1.2.5";

    Core();

    /** The front panel when every graphic asset checks out, otherwise the error label with graphicResourcesError. */
    juce::Component* createEditorContent() override;

    int getBuildNumber() const override { return 2403; }
    juce::String getSourceRevision() const override { return "20b43f960"; }

    /** 'jcaa'/'jyaa' for mono, 'jcab'/'jyab' for stereo (the second of each for AudioSuite), else the default. */
    int getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet& mainOutput,
                                        bool idForAudioSuite) const override;

private:
    static EditorContentFactory& editorContentFactory();
};

// createPluginFilter (declared by the toolkit) installs the product's resources and builds a Core; the host gets
// the core, or the failed-load processor in front of it when its start failed.
