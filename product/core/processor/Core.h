#pragma once

#include "product/core/processor/KestCore.h"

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

    Core();

    /** Until the front panel exists, an empty content of the panel's size: its knob and lamp layout below the
        40-pixel toolbar. */
    juce::Component* createEditorContent() override;

    static constexpr int editorWidth = 680;
    static constexpr int editorHeight = 390;

    int getBuildNumber() const override { return 2403; }
    juce::String getSourceRevision() const override { return "20b43f960"; }
};

// createPluginFilter (declared by the toolkit) installs the product's resources and builds a Core; the host gets
// the core, or the failed-load processor in front of it when its start failed.
