#pragma once

#include "product/editor/toolbar/PresetManagerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The opaque 500 × 400 frame the toolbar shows under its presets button in bank mode: the restyled preset browser
    inside a one-pixel black border, and a hidden component in the product's alert look that the browser's dialogs
    are associated with, so they are drawn in that look. Message thread only. */
class BanksAndPresetsPanel : public juce::Component
{
public:
    explicit BanksAndPresetsPanel (vx::PluginCore& core);

    PresetManagerComponent& getPresetManagerComponent() noexcept { return presetManagerComponent; }
    juce::Component& getDialogParent() noexcept { return dialogParent; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    PresetManagerComponent presetManagerComponent;
    juce::Component dialogParent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BanksAndPresetsPanel)
};
